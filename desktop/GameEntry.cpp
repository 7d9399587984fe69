// The game behind the `lumen` runner: the application, the state dump, the desktop host's
// inbound calls and the teardown between runs.
#include "GameEntry.h"

#include "ExplorerProbe.h"
#include "GameApplication.h"
#include "GameData.h"
#include "GameSingletons.h"
#include "HostInbound.h"
#include "RemoteSwitches.h"
#include "StateDump.h"

runner::GameHooks lumenGameHooks() {
    runner::GameHooks hooks;
    hooks.createApplication = [] { return std::make_unique<GameApplication>(); };
    hooks.seedRandom = [](unsigned seed) { GameData::SharedGameData()->SeedRandom(seed); };
    hooks.applySwitches = [](const std::string& page) {
        RemoteSwitches::Apply(page, *GameData::SharedGameData()->switches());
    };
    hooks.setSwitchAddress = [](const std::string& url) { RemoteSwitches::SetAddress(url); };
    hooks.offerChapterSelect = [] { GameData::SharedGameData()->settings()->menuFlag = 1; };
    hooks.dumpState = [] { return DumpGameState(); };
    hooks.explorerProbe = [] { return ExplorerProbe(); };
    hooks.hostCall = [](const std::vector<std::string>& args, std::string& error) {
        return host::CallInbound(args, error);
    };
    hooks.shutdown = [] { ResetGameSingletons(); };
    return hooks;
}
