/*
 * Delivers each OutboundCall to a static void method of the host's Java class. send() filters the
 * signature, gets the calling thread's JNIEnv, then resolves the class and the method id, which
 * are kept for later calls, and passes the matching argument. A failure at one of these steps
 * drops the call, and Java exceptions raised by them are cleared here.
 */
#include "JniBridge.h"

#include "JniText.h"
#include "Log.h"

namespace host {

namespace {
constexpr const char* kIntSig = "(I)V";
constexpr const char* kVoidSig = "()V";
constexpr const char* kTextSig = "(Ljava/lang/String;)V";

bool Supported(const std::string& sig) { return sig == kIntSig || sig == kVoidSig || sig == kTextSig; }
}  // namespace

JniBridge::JniBridge(JavaVM* vm, JNIEnv* env) : vm_(vm) {
    // On Android, FindClass from a natively attached thread searches the system class loader,
    // which does not know the app's classes, so the lookup is tried early with the caller's env.
    if (env) hostClass(env);
}

JNIEnv* JniBridge::currentEnv() const {
    JNIEnv* env = nullptr;
    jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // A thread the VM does not know; as a daemon it never holds the VM up at shutdown.
    if (got == JNI_EDETACHED && vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return nullptr;
}

jclass JniBridge::hostClass(JNIEnv* env) {
    if (hostClass_) return hostClass_;
    jclass local = env->FindClass(kHostClass);
    if (!local) {
        env->ExceptionClear();
        if (!classMissingLogged_) engine::log("host: no class %s; outbound calls are dropped", kHostClass);
        classMissingLogged_ = true;
        return nullptr;
    }
    // A local reference is valid only on this thread and until its native call returns; the global
    // one can serve later sends from other threads.
    hostClass_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return hostClass_;
}

jmethodID JniBridge::method(JNIEnv* env, const OutboundCall& call) {
    const std::string key = call.method + call.signature;
    auto it = methods_.find(key);
    if (it != methods_.end()) return it->second;
    jmethodID id = env->GetStaticMethodID(hostClass_, call.method.c_str(), call.signature.c_str());
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError, or the class failed to initialise
        engine::log("host: %s%s is not in the host; skipped", call.method.c_str(), call.signature.c_str());
    }
    // A null id is stored too, so a missing method is looked up and logged once, not at every
    // send.
    methods_.emplace(key, id);
    return id;
}

void JniBridge::send(const OutboundCall& call) {
    if (!Supported(call.signature)) {
        engine::log("host: %s has an unsupported signature %s", call.method.c_str(), call.signature.c_str());
        return;
    }
    JNIEnv* env = currentEnv();
    // A pending exception belongs to whoever raised it; no JNI call may be made over it.
    if (!env || env->ExceptionCheck()) return;
    jclass cls = hostClass(env);
    if (!cls) return;
    jmethodID id = method(env, call);
    if (!id) return;

    if (call.signature == kIntSig) {
        env->CallStaticVoidMethod(cls, id, static_cast<jint>(call.intArg));
    } else if (call.signature == kVoidSig) {
        env->CallStaticVoidMethod(cls, id);
    } else {
        jstring text = jni::NewJavaString(env, call.textArg);
        if (!text) {
            env->ExceptionClear();
            return;
        }
        env->CallStaticVoidMethod(cls, id, text);
        env->DeleteLocalRef(text);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::log("host: %s threw; ignored", call.describe().c_str());
    }
}

void JniBridge::release(JNIEnv* env) {
    if (hostClass_ && env) env->DeleteGlobalRef(hostClass_);
    hostClass_ = nullptr;
    // Method ids hold only while their class stays loaded, so they go together with the reference
    // that kept it loaded.
    methods_.clear();
}

}  // namespace host
