#pragma once
// A headless game for the fuzz targets that need scenes: the engine and a small resource folder
// are set up once per process, and each input starts from a fresh game on a running layer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data_Base.h"
#include "GameScene.h"

class GamePic;

// The layer the game attaches to: forwards each frame to the target and keeps the script
// codes the event window hands back.
class FuzzLayer : public GameScene {
public:
    void update(float dt) override {
        if (onFrame) onFrame(dt);
    }
    void ScriptMessageCall(int code) override { scriptCodes.push_back(code); }

    std::function<void(float)> onFrame;
    std::vector<int> scriptCodes;
};

namespace fuzzgame {

// Once per process: media libraries, virtual clock, an off-screen frame, and a temporary resource
// folder with small pictures (SceneA..C, RoleA..B, PlaceTipA, the dialogue box), sound files
// (MusicA..B, SoundA..C, SoundThunderAndRainAtNight01) and the chapter "ChapterFuzz.xml"
// (Text1..Text3), removed at exit (or by a later process, after a crash).
void Start();

// Before each input: scenes, caches and every game singleton dropped and made again, a fixed
// random seed, and a new running FuzzLayer with no children.
FuzzLayer* Fresh();

// After each input: the same teardown, so that an input frees what it made (libFuzzer takes an
// input whose allocations outlive it for a leak, and checks it again at length).
void Finish();

// The fonts open now stay open from input to input (Finish closes the ones opened later):
// opening a font again costs an ordinary input more than most of the rest of it.
void KeepFonts();

// Frames of `dt` seconds each; the last one is drawn into the off-screen frame. Whole
// milliseconds keep the game's millisecond clock readings the same from run to run (the
// virtual clock starts at the wall time, so its sub-millisecond phase differs).
constexpr double kFrame = 0.016;
void RunFrames(int n, double dt = kFrame);

// The game asked for another scene (a replace or a push) since Fresh().
bool SwitchedScene();

// Every text field of the record still ends inside its bytes.
bool RecordTextTerminated(const Data_Base& r);
// Every flag of both flag sets is 0 or 1.
bool FlagsAreBits(const Data_Base& r);

// Whether `node` is `root` or one of its descendants. Compares addresses only, so a node that
// has been freed can be asked about.
bool InTree(const engine::Node* root, const void* node);

// The stage is waiting on a node that can still end the wait: it is on stage and has an action
// running (the completion is the last step of that action). True when nothing waits.
bool WaitCanEnd(const GamePic& pic, const engine::Node* root);

// Script texts come out of XML: no NUL inside, cut to `maxBytes`.
std::string ScriptLine(const uint8_t* data, size_t size, size_t maxBytes);

}  // namespace fuzzgame
