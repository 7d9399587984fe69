// The native methods of the host class kbx.lumenCH.SMSTest. The host calls them on the game
// thread, except ReceiveBackData, which may come from any thread (its download runs beside the
// game); each hands over to the inbound entry point of the same name.
#include <jni.h>

#include "HostInbound.h"
#include "JniGuard.h"
#include "JniText.h"

extern "C" {

JNIEXPORT void JNICALL Java_kbx_lumenCH_SMSTest_setPackageName(JNIEnv* env, jclass, jstring name) {
    host::jni::Guarded("setPackageName", [&] { host::setPackageName(host::jni::JavaStringText(env, name)); });
}

JNIEXPORT void JNICALL Java_kbx_lumenCH_SMSTest_SetSaveBuy(JNIEnv*, jclass, jint pack) {
    host::jni::Guarded("SetSaveBuy", [&] { host::SetSaveBuy(pack); });
}

JNIEXPORT void JNICALL Java_kbx_lumenCH_SMSTest_SetSaveWall(JNIEnv*, jclass, jint wall, jint gold) {
    host::jni::Guarded("SetSaveWall", [&] { host::SetSaveWall(wall, gold); });
}

JNIEXPORT void JNICALL Java_kbx_lumenCH_SMSTest_ReceiveBackData(JNIEnv*, jclass) {
    host::jni::Guarded("ReceiveBackData", [] { host::ReceiveBackData(); });
}

JNIEXPORT void JNICALL Java_kbx_lumenCH_SMSTest_CloseAndroidMore(JNIEnv*, jclass) {
    host::jni::Guarded("CloseAndroidMore", [] { host::CloseAndroidMore(); });
}

JNIEXPORT void JNICALL Java_kbx_lumenCH_SMSTest_exitApp(JNIEnv*, jclass) {
    host::jni::Guarded("exitApp", [] { host::exitApp(); });
}

}  // extern "C"
