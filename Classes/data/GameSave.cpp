#include "GameSave.h"

#include <memory>

#include "Log.h"

namespace {
std::unique_ptr<GameSave> g_save;
}

GameSave* GameSave::Share() {
    if (!g_save) g_save = std::make_unique<GameSave>();
    return g_save.get();
}

void GameSave::Destroy() { g_save.reset(); }

// The photo function hides the interface before a full-window shot; nothing is hidden yet.
void GameSave::ScreenShotEnd() {}

void GameSave::SetMessageBox(int id) {
    messageId = id;
    engine::log("messagebox %d", id);
}
