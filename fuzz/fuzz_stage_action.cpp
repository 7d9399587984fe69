// Feeds arbitrary bytes to the stage as an action spec (M_target-T_type-C_parameters, ...) over
// a stage with two backgrounds and two characters, then lets time pass so the completions fire.
// While the stage waits, the node it waits on must still be acting; once it is done waiting,
// the set-aside pictures are gone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Director.h"
#include "FuzzGame.h"
#include "GameData.h"
#include "GamePic.h"

namespace {

constexpr size_t kSpecBytes = 63;

void Check(const GamePic& pic) {
    if (!fuzzgame::WaitCanEnd(pic, engine::Director::get().runningScene())) __builtin_trap();
    if (!pic.busy && (!pic.oldBackgrounds.empty() || !pic.oldCharacters.empty())) __builtin_trap();
    const Data_Base& r = *GameData::SharedGameData()->record();
    if (!fuzzgame::RecordTextTerminated(r)) __builtin_trap();
}

void Run(const uint8_t* data, size_t size) {
    FuzzLayer* layer = fuzzgame::Fresh();
    GamePic* pic = GamePic::Share();
    pic->InitGamePic("", "", layer);
    // B is prepared to replace A, so cross-fades find both an old and a new picture.
    pic->ChangeBG("A");
    pic->PreChangeBG("B(5_5)");
    pic->ChangeRole("A(100_0),B(300_0)");
    if (pic->backgrounds.size() != 1 || pic->oldBackgrounds.size() != 1 || pic->characters.size() != 2)
        __builtin_trap();

    const std::string spec = fuzzgame::ScriptLine(data, size, kSpecBytes);
    pic->PlayAction(spec.c_str());
    Check(*pic);
    // A couple of frames at the frame rate, then whole seconds so fades of a few seconds end.
    for (int i = 0; i < 3; ++i) {
        fuzzgame::RunFrames(1);
        Check(*pic);
    }
    for (int i = 0; i < 8; ++i) {
        fuzzgame::RunFrames(1, 1.0);
        Check(*pic);
    }
    if (fuzzgame::SwitchedScene()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size);
    fuzzgame::Finish();
    return 0;
}
