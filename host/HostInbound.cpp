/*
 * Runs calls arriving from the host, either directly or by name through CallInbound(), which
 * checks the argument count and the numbers before it dispatches. Purchases, wall rewards and the
 * closing of the more-games page go to the scene manager's current layer and are dropped while
 * there is none. A wall reward also changes the record and saves it before the layer hears of it.
 */
#include "HostInbound.h"

#include <cstdio>
#include <cstdlib>

#include "Director.h"
#include "GameData.h"
#include "GameScene.h"
#include "Log.h"
#include "SceneManager.h"

namespace host {

namespace {
GameScene* CurrentLayer() { return SceneManager::SharedSceneManager()->currentLayer; }

// strtol stops at the first character it cannot use, so "12x" leaves end on 'x' and is refused, as
// is a lone "-". The range check matters where long is wider than int: 2147483648 parses but does
// not fit. out is written only on success.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

void setPackageName(const std::string& name) { engine::log("packageName: %s", name.c_str()); }

void SetSaveBuy(int pack) {
    if (GameScene* layer = CurrentLayer()) layer->RecordTransaction(true, pack);
}

void SetSaveWall(int wall, int gold) {
    GameScene* layer = CurrentLayer();
    if (!layer) return;
    char text[64];
    std::snprintf(text, sizeof text, "获得%d金币!", gold);
    engine::showMessageBox("积分墙提示", text);
    GameData* data = GameData::SharedGameData();
    const Data_Base* r = data->record();
    // On the very first day the record in memory may be fresher than nothing: take the quick save.
    if (r->year == 15 && r->month == 4 && r->day == 9) data->QuickLoad();
    // Added after the possible load, which could otherwise replace the sum, and before the save,
    // so that the save includes it. An unlisted wall number is still paid; it just reaches no
    // layer method.
    data->record()->gold() += static_cast<float>(gold);
    data->QuickSave();
    switch (wall) {
        case 301: layer->WPGetScore(gold); break;
        case 302: layer->YMGetScore(gold); break;
        case 303: layer->YSGetScore(gold); break;
        case 304: layer->DLGetScore(gold); break;
        default: break;
    }
}

// May come from the host's own thread: it only starts the download (the game thread applies
// the page), and it never makes the scene manager there.
void ReceiveBackData() {
    if (SceneManager* manager = SceneManager::ExistingSceneManager()) manager->ReceiveBackData();
}

void CloseAndroidMore() {
    if (GameScene* layer = CurrentLayer()) layer->CloseMoreGame();
}

void exitApp() { engine::Director::get().end(); }

bool CallInbound(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "host: missing call name";
        return false;
    }
    const std::string& call = args[0];
    // n leaves out the call name in args[0]: "SetSaveWall", "301", "500" is three entries and
    // passes want(2).
    auto want = [&](size_t n) {
        if (args.size() == n + 1) return true;
        error = "host " + call + ": expects " + std::to_string(n) + " argument(s)";
        return false;
    };
    int a = 0, b = 0;
    if (call == "setPackageName") {
        if (!want(1)) return false;
        setPackageName(args[1]);
    } else if (call == "SetSaveBuy") {
        if (!want(1)) return false;
        if (!ParseInt(args[1], a)) return error = "host SetSaveBuy: not a number: " + args[1], false;
        SetSaveBuy(a);
    } else if (call == "SetSaveWall") {
        if (!want(2)) return false;
        if (!ParseInt(args[1], a) || !ParseInt(args[2], b)) return error = "host SetSaveWall: not a number", false;
        SetSaveWall(a, b);
    } else if (call == "ReceiveBackData") {
        if (!want(0)) return false;
        ReceiveBackData();
    } else if (call == "CloseAndroidMore") {
        if (!want(0)) return false;
        CloseAndroidMore();
    } else if (call == "exitApp") {
        if (!want(0)) return false;
        exitApp();
    } else {
        error = "host: unknown call " + call;
        return false;
    }
    return true;
}

}  // namespace host
