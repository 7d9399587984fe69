#pragma once
// Outbound calls into the Java host class: each call becomes a static method call of the same
// name and signature. What the host lacks is skipped; what the host throws stays in the host.
#include <jni.h>

#include <string>
#include <unordered_map>

#include "HostBridge.h"

namespace host {

class JniBridge : public Bridge {
public:
    // env belongs to the thread that loads the library; the host class is looked up there,
    // where the class loader that knows it is in reach.
    JniBridge(JavaVM* vm, JNIEnv* env);
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;
    // The global reference stays: at process exit the VM may be gone already. release() drops it.
    ~JniBridge() override = default;

    void send(const OutboundCall& call) override;
    void release(JNIEnv* env);  // the library is being unloaded
    bool hasHostClass() const { return hostClass_ != nullptr; }

private:
    JNIEnv* currentEnv() const;
    jclass hostClass(JNIEnv* env);
    jmethodID method(JNIEnv* env, const OutboundCall& call);

    JavaVM* vm_;
    jclass hostClass_ = nullptr;  // global reference
    bool classMissingLogged_ = false;
    // name + signature -> method; null when the host has no such method.
    std::unordered_map<std::string, jmethodID> methods_;
};

}  // namespace host
