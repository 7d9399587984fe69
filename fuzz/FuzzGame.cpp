#include "FuzzGame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Audio.h"
#include "Clock.h"
#include "Director.h"
#include "FileUtils.h"
#include "Fonts.h"
#include "GameData.h"
#include "GamePic.h"
#include "GameSingletons.h"
#include "Headless.h"
#include "HostBridge.h"
#include "Log.h"
#include "SceneManager.h"
#include "ScriptText.h"
#include "View.h"

namespace fuzzgame {

namespace {

// The frame and the layer are never freed: at exit the engine's caches may already be gone,
// and the director, which never goes, still holds the scene.
constexpr int kFrameWidth = 120, kFrameHeight = 80;
constexpr const char* kRootPrefix = "lumen-fuzz-";

std::filesystem::path g_root;
engine::HeadlessFrame* g_frame = nullptr;
size_t g_keptFonts = 0;
engine::Ptr<FuzzLayer>& Layer() {
    static auto* layer = new engine::Ptr<FuzzLayer>;
    return *layer;
}

void WritePicture(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) __builtin_trap();
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 80, 40, 255));
    if (IMG_SavePNG(s, (g_root / "res" / name).c_str()) != 0) __builtin_trap();
    SDL_FreeSurface(s);
}

void WriteFile(const std::string& name, const std::string& body) {
    FILE* f = std::fopen((g_root / "res" / name).c_str(), "wb");
    if (!f) __builtin_trap();
    std::fputs(body.c_str(), f);
    std::fclose(f);
}

void RemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

// A crash or a timeout ends the process without exit handlers: folders of processes that are
// gone are removed by the next one.
void RemoveStaleRoots(const std::filesystem::path& tmp) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kRootPrefix, 0) != 0) continue;
        const std::string pid = name.substr(std::strlen(kRootPrefix));
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (kill(pid_t(std::stol(pid)), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

void Start() {
    if (!g_root.empty()) return;
    engine::logbuf::setEcho(false);
    engine::initMediaLibraries();
    engine::Clock::get().reset(engine::Clock::Mode::Virtual);
    engine::View::get().reset();
    // The platform whose wide-screen and tablet offsets are 0: design points stay as written.
    // A quarter-size frame: the 480 x 320 design is still laid out, drawing costs a sixteenth.
    engine::View::get().setTargetPlatform(4);
    engine::View::get().setFrameSize({kFrameWidth, kFrameHeight});

    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    RemoveStaleRoots(tmp);
    g_root = tmp / (kRootPrefix + std::to_string(getpid()));
    std::filesystem::remove_all(g_root);
    std::filesystem::create_directories(g_root / "res");
    std::atexit(RemoveRoot);

    // Small pictures: decoding them again after each cache purge stays cheap.
    WritePicture("DialogueFrame.png", 48, 12);
    WritePicture("Cursor.png", 4, 4);
    WritePicture("MainFadeFrame.png", 8, 6);
    for (const char* name : {"A", "B", "C"}) WritePicture(std::string("Scene") + name + ".png", 48, 32);
    for (const char* name : {"A", "B"}) WritePicture(std::string("Role") + name + ".png", 10, 20);
    WritePicture("PlaceTipA.png", 12, 4);
    // The recording audio backend only asks whether a sound file exists. The long name is as
    // long as a sound item may be.
    for (const char* name : {"MusicA.ogg", "MusicB.ogg", "SoundA.ogg", "SoundB.ogg", "SoundC.ogg",
                             "SoundThunderAndRainAtNight01.ogg"})
        WriteFile(name, "");
    WriteFile("ChapterFuzz.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n"
              "<Scene>A</Scene><Text1>一</Text1><Text2>二</Text2><Text3>三</Text3>\n"
              "</GameDefaultRoot>\n");

    engine::FileUtils::get().reset();
    engine::FileUtils::get().setSearchPaths({(g_root / "res").string()});
    engine::FileUtils::get().setWritablePath((g_root / "data").string());
    g_frame = new engine::HeadlessFrame(kFrameWidth, kFrameHeight);
    if (!g_frame->ok()) __builtin_trap();
    engine::Director::get().setRenderer(g_frame->renderer());
}

void Finish() {
    SceneManager::DestroySharedSceneManager();
    engine::Director::get().reset();
    Layer().reset();
    ResetGameSingletons();
    engine::logbuf::clear();
    engine::clearMessageBoxes();
    engine::resetAudio();
    host::resetBridge();
    // Fonts opened by an input hold the sizes and glyphs it asked for. Left open, nearly every
    // input ends with more allocations than frees, and libFuzzer runs it again to look for a leak.
    engine::fonts::closeAllBut(g_keptFonts);
    // Saves made by one input (a scene switch quick-saves) must not reach the next.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_root / "data", ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void KeepFonts() { g_keptFonts = engine::fonts::openCount(); }

FuzzLayer* Fresh() {
    Start();
    Finish();
    // Elapsed time restarts at 0, so sums of whole-millisecond frames stay exact.
    engine::Clock::get().reset(engine::Clock::Mode::Virtual);

    GameData::SharedGameData()->SeedRandom(1);
    engine::Ptr<FuzzLayer>& layer = Layer();
    layer = engine::make<FuzzLayer>();
    if (!layer->init()) __builtin_trap();
    // Nothing runs yet, so the layer's scene enters at once.
    SceneManager::SharedSceneManager()->GoLayer(layer);
    return layer.get();
}

void RunFrames(int n, double dt) {
    // Drawing costs more than the rest of a frame: only the last of a run is drawn.
    engine::Director& director = engine::Director::get();
    for (int i = 0; i < n; ++i) {
        director.setRenderer(i + 1 == n ? g_frame->renderer() : nullptr);
        director.mainLoop(dt);
    }
    director.setRenderer(g_frame->renderer());
}

bool SwitchedScene() {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    return !manager || manager->currentLayer != Layer().get() || manager->scenePushed;
}

namespace {
template <size_t N>
bool Terminated(const char (&field)[N]) {
    return strnlen(field, N) < N;
}
}  // namespace

bool RecordTextTerminated(const Data_Base& r) {
    return Terminated(r.rolePicture) && Terminated(r.backgroundPicture) && Terminated(r.musicFile) &&
           Terminated(r.playerName);
}

bool FlagsAreBits(const Data_Base& r) {
    for (int i = 0; i < 40; ++i)
        if ((r.flagsA[i] != 0 && r.flagsA[i] != 1) || (r.photoFlags[i] != 0 && r.photoFlags[i] != 1)) return false;
    return true;
}

bool InTree(const engine::Node* root, const void* node) {
    if (!root) return false;
    if (root == node) return true;
    for (const engine::Ptr<engine::Node>& child : root->children())
        if (InTree(child.get(), node)) return true;
    return false;
}

bool WaitCanEnd(const GamePic& pic, const engine::Node* root) {
    if (!pic.busy) return true;
    if (!pic.resumeNode || !InTree(root, pic.resumeNode)) return false;
    return pic.resumeNode->numberOfRunningActions() > 0;
}

std::string ScriptLine(const uint8_t* data, size_t size, size_t maxBytes) {
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\0'));
    return CutText(line, maxBytes);
}

}  // namespace fuzzgame
