// The game behind the `lumen` runner: the application, the state dump, the desktop host's
// inbound calls and the teardown between runs.
#include "GameEntry.h"

#include "ExplorerProbe.h"
#include "GameApplication.h"
#include "GameData.h"
#include "GameSingletons.h"
#include "HostInbound.h"
#include "Log.h"
#include "RemoteSwitches.h"
#include "StartAnywhere.h"
#include "StateDump.h"

// A change to the record's size stops the build here until the constant agrees, instead of making
// --load judge files by an old length.
static_assert(sizeof(Data_Base) == runner::kSaveRecordBytes, "--load checks save files against the record");

// The hooks capture nothing: what they work on lives in the game's singletons and static
// functions, which is why shutdown has to reset those between runs.
runner::GameHooks lumenGameHooks() {
    runner::GameHooks hooks;
    hooks.createApplication = [] { return std::make_unique<GameApplication>(); };
    hooks.seedRandom = [](unsigned seed) { GameData::SharedGameData()->SeedRandom(seed); };
    hooks.applySwitches = [](const std::string& page) {
        RemoteSwitches::Apply(page, *GameData::SharedGameData()->switches());
    };
    hooks.setSwitchAddress = [](const std::string& url) { RemoteSwitches::SetAddress(url); };
    hooks.offerChapterSelect = [] { GameData::SharedGameData()->settings()->menuFlag = 1; };
    hooks.startAtChapter = [](int chapter, int line, std::string& error) {
        return StartAnywhere::StartAtChapter(chapter, line, error);
    };
    hooks.startFromSave = [](const std::string& file, runner::SaveKind kind, int slot, std::string& error) {
        // The runner and the game have separate enums, translated here by name. Whatever is
        // neither Slot nor CarryOver becomes Quick, so a kind added to the runner's enum needs its
        // own branch.
        const StartAnywhere::SaveKind game = kind == runner::SaveKind::Slot        ? StartAnywhere::SaveKind::Slot
                                             : kind == runner::SaveKind::CarryOver ? StartAnywhere::SaveKind::CarryOver
                                                                                   : StartAnywhere::SaveKind::Quick;
        return StartAnywhere::StartFromSave(file, game, slot, error);
    };
    hooks.reloadScripts = [] {
        StartAnywhere::ReloadScripts();
        if (const int line = StartAnywhere::ReplayLine())
            engine::log("lumen: scripts read again; line %d of Chapter%d.xml replayed", line,
                        GameData::SharedGameData()->record()->chapter);
        else
            engine::log("lumen: scripts read again");
    };
    hooks.fastForward = [] { StartAnywhere::FastForward(); };
    hooks.dumpState = [] { return DumpGameState(); };
    hooks.explorerProbe = [] { return ExplorerProbe(); };
    hooks.hostCall = [](const std::vector<std::string>& args, std::string& error) {
        return host::CallInbound(args, error);
    };
    hooks.shutdown = [] {
        ResetGameSingletons();
        RemoteSwitches::ResetSettings();  // --switch-page's address goes with the run
    };
    return hooks;
}
