// Natives of kbx.lumenCH.LumenHarness: lets a Java test run the game headless inside its VM,
// set up the way the desktop runner sets it up, and look at what the game did. Tests only.
#include <cxxabi.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Audio.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameData.h"
#include "GameSave.h"
#include "Headless.h"
#include "HostBridge.h"
#include "JniGuard.h"
#include "JniText.h"
#include "Log.h"
#include "SceneManager.h"
#include "SpriteFrame.h"
#include "StateDump.h"
#include "Texture.h"
#include "Touch.h"
#include "View.h"

namespace {

constexpr int kFrameWidth = 480, kFrameHeight = 320, kPlatform = 3;
// Every frame is given the same step, however long it really takes to run.
constexpr double kFrameSeconds = 1.0 / 60;

// Null until a start gets as far as building the game, and again after Stop(); frames uses it to
// tell whether there is a game to run.
std::unique_ptr<GameApplication> g_app;

// The off-screen frame lives as long as the process: a game singleton that stop() does not
// know of may still hold textures of its renderer until static destruction.
engine::HeadlessFrame* Frame() {
    static engine::HeadlessFrame* frame = new engine::HeadlessFrame(kFrameWidth, kFrameHeight);
    return frame;
}

// Takes the game down to the state a fresh start expects. Start() calls it first, so it must also
// work when nothing is running. The director is reset before the application and the shared
// managers go and once more after them, so whatever their teardown leaves with it is dropped
// before the caches are emptied and the renderer is detached.
void Stop() {
    engine::Director& director = engine::Director::get();
    director.reset();
    g_app.reset();
    SceneManager::DestroySharedSceneManager();
    GameData::DestroySharedGameData();
    GameSave::Destroy();
    director.reset();
    engine::TextureCache::get().reset();
    engine::SpriteFrameCache::get().reset();
    // Only detaches the renderer; the frame that owns it stays, and the next Start() hands the
    // same one back.
    director.setRenderer(nullptr);
    engine::resetAudio();
    engine::TouchDispatcher::get().reset();
    engine::View::get().reset();
    engine::FileUtils::get().reset();
    engine::Clock::get().reset(engine::Clock::Mode::Wall);
}

// Gives false at the first step that fails and leaves the earlier settings in place; the Stop() at
// the top of the next start clears them. Log and message boxes are emptied after that Stop(), so
// what a test finds there does not come from the teardown of the game before.
bool Start(const std::string& resources, const std::string& writable) {
    Stop();
    engine::initMediaLibraries();
    engine::logbuf::clear();
    engine::clearMessageBoxes();
    // Also refuses a path that is a plain file. Errors other than a missing path are thrown and
    // end in the caller's guard as false.
    if (!std::filesystem::is_directory(resources)) {
        engine::log("harness: resource folder %s does not exist", resources.c_str());
        return false;
    }
    engine::FileUtils::get().setSearchPaths({resources});
    engine::FileUtils::get().setWritablePath(writable);
    // The folder is made on the first write; refuse only one that can never be used.
    const std::string why = engine::FileUtils::folderProblem(writable);
    if (!why.empty()) {
        engine::log("harness: cannot use the writable folder %s (%s)", writable.c_str(), why.c_str());
        return false;
    }
    // View, clock, audio and renderer are all in place before the application is built, because
    // its constructor and launch may already use them.
    engine::View::get().setFrameSize({float(kFrameWidth), float(kFrameHeight)});
    engine::View::get().setTargetPlatform(kPlatform);
    // Must precede the launch, or the game would start on the wall clock that Stop() put back.
    engine::Clock::get().reset(engine::Clock::Mode::Virtual);
    engine::setAudioEngine(std::make_unique<engine::RecordingAudio>());
    if (!Frame()->ok()) {
        engine::log("harness: no off-screen frame");
        return false;
    }
    engine::Director::get().setRenderer(Frame()->renderer());
    g_app = std::make_unique<GameApplication>();
    // When the launch reports failure g_app stays set, so frames would still drive this game until
    // the next stop.
    return g_app->applicationDidFinishLaunching();
}

// Empty when there is no scene manager or no current layer. The name comes from the object, not
// from the pointer's declared type, so for a polymorphic layer it is the derived class.
std::string LayerClass() {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    if (!manager || !manager->currentLayer) return {};
    const char* mangled = typeid(*manager->currentLayer).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. The text is copied here because plain
    // is a malloc'ed buffer, freed on the next line; freeing null is harmless.
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// Null when no box was shown. The pointer leads into the list of records, so use it before that
// list can change; both callers copy their text at once.
const engine::MessageBoxRecord* LastMessageBox() {
    const auto& shown = engine::shownMessageBoxes();
    return shown.empty() ? nullptr : &shown.back();
}

jstring Text(JNIEnv* env, const std::string& s) { return host::jni::NewJavaString(env, s); }

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_kbx_lumenCH_LumenHarness_start(JNIEnv* env, jclass, jstring resources,
                                                               jstring writable) {
    std::string res = host::jni::JavaStringText(env, resources);
    std::string dir = host::jni::JavaStringText(env, writable);
    // An exception during the start is logged and reads as false, just like a refused folder.
    return host::jni::Guarded("harness start", false, [&] { return Start(res, dir); }) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_kbx_lumenCH_LumenHarness_stop(JNIEnv*, jclass) {
    host::jni::Guarded("harness stop", [] { Stop(); });
}

// Runs up to n frames and stops early once the game has asked to quit; returns the frames run.
JNIEXPORT jint JNICALL Java_kbx_lumenCH_LumenHarness_frames(JNIEnv*, jclass, jint n) {
    // Gives 0 without a game, for n of zero or less, and also when a frame throws, even if earlier
    // frames of the same call did run.
    return host::jni::Guarded("harness frames", 0, [&] {
        if (!g_app) return 0;
        engine::Director& director = engine::Director::get();
        int run = 0;
        // The end is tested before each frame, so the frame that asks to quit is counted: with n =
        // 10 and a quit in the third frame the result is 3.
        for (; run < n && !director.hasEnded(); ++run) director.mainLoop(kFrameSeconds);
        return run;
    });
}

JNIEXPORT jboolean JNICALL Java_kbx_lumenCH_LumenHarness_ended(JNIEnv*, jclass) {
    return engine::Director::get().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_kbx_lumenCH_LumenHarness_stateJson(JNIEnv* env, jclass) {
    // If the dump throws, the fallback makes the result an empty Java string, not null.
    return Text(env, host::jni::Guarded("harness stateJson", std::string(), [] { return DumpGameState(); }));
}

JNIEXPORT jstring JNICALL Java_kbx_lumenCH_LumenHarness_layerClass(JNIEnv* env, jclass) {
    return Text(env, LayerClass());
}

JNIEXPORT jboolean JNICALL Java_kbx_lumenCH_LumenHarness_fileExists(JNIEnv* env, jclass, jstring name) {
    std::string path = engine::FileUtils::get().writableFile(host::jni::JavaStringText(env, name));
    // An empty path counts as a file that is not there.
    return !path.empty() && engine::FileUtils::fileExists(path) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_kbx_lumenCH_LumenHarness_lastMessageBox(JNIEnv* env, jclass) {
    const engine::MessageBoxRecord* box = LastMessageBox();
    // No box and a box without text both come back as "", so a test cannot tell them apart by this
    // alone.
    return Text(env, box ? box->text : std::string());
}

JNIEXPORT jstring JNICALL Java_kbx_lumenCH_LumenHarness_lastMessageBoxTitle(JNIEnv* env, jclass) {
    const engine::MessageBoxRecord* box = LastMessageBox();
    return Text(env, box ? box->title : std::string());
}

JNIEXPORT jboolean JNICALL Java_kbx_lumenCH_LumenHarness_logContains(JNIEnv* env, jclass, jstring text) {
    // Start() empties the log, so a match cannot stem from an earlier game.
    return engine::logbuf::contains(host::jni::JavaStringText(env, text)) ? JNI_TRUE : JNI_FALSE;
}

// An outbound call straight into the bridge, for the calls no scene makes on its own.
JNIEXPORT void JNICALL Java_kbx_lumenCH_LumenHarness_send(JNIEnv* env, jclass, jstring method, jstring signature,
                                                          jint intArg, jstring textArg) {
    // A null Java argument becomes "" here, so the bridge sees an empty text and not a missing
    // one.
    host::OutboundCall call{host::jni::JavaStringText(env, method), host::jni::JavaStringText(env, signature),
                            intArg, host::jni::JavaStringText(env, textArg)};
    host::jni::Guarded("harness send", [&] { host::bridge().send(call); });
}

// The Java string the bridge makes of these bytes.
JNIEXPORT jstring JNICALL Java_kbx_lumenCH_LumenHarness_javaStringOf(JNIEnv* env, jclass, jbyteArray bytes) {
    std::string utf8;
    if (bytes) {
        // Sized first because GetByteArrayRegion copies into memory the caller provides. A null
        // array skips this and gives the empty string.
        utf8.resize(static_cast<size_t>(env->GetArrayLength(bytes)));
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()), reinterpret_cast<jbyte*>(utf8.data()));
    }
    return Text(env, utf8);
}

}  // extern "C"
