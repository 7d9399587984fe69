// Library load and unload: outbound calls go to the Java host from the moment the VM loads us.
#include <jni.h>

#include <memory>

#include "HostBridge.h"
#include "JniBridge.h"
#include "JniGuard.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    bool ok = host::jni::Guarded("JNI_OnLoad", false, [&] {
        host::setBridge(std::make_unique<host::JniBridge>(vm, env));
        return true;
    });
    return ok ? JNI_VERSION_1_6 : JNI_ERR;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) env = nullptr;
    host::jni::Guarded("JNI_OnUnload", [&] {
        if (auto* jni = dynamic_cast<host::JniBridge*>(&host::bridge())) jni->release(env);
        host::resetBridge();
    });
}
