/*
 * Reads the town map's button entries from a script once, then answers for a button number,
 * counted from 1, by passing the entry's event list to GameEvent and returning its answer.
 * InitGameButton has to fill the list before ShowButton can answer anything but 0.
 */
#include "GameButton.h"

#include <cstdlib>
#include <memory>

#include "GameEvent.h"
#include "ScriptText.h"

namespace {
std::unique_ptr<GameButton> g_button;
constexpr size_t kEntryBytes = 511;
constexpr size_t kNumberBytes = 31;
constexpr size_t kListBytes = 255;
}  // namespace

GameButton* GameButton::Share() {
    if (!g_button) g_button = std::make_unique<GameButton>();
    return g_button.get();
}

void GameButton::Destroy() { g_button.reset(); }

void GameButton::InitGameButton(const char* file, const char* prefix) {
    if (!buttons.empty()) return;
    LoadScript(file);
    buttons = ReadNumberedList(prefix, kEntryBytes).strings();
}

int GameButton::ShowButton(int n) {
    if (n < 1 || n > static_cast<int>(buttons.size())) return 0;
    const std::string& entry = buttons[n - 1];
    if (entry.empty()) return 0;
    std::string number;
    if (!FindBlock(entry, "CB", number, kNumberBytes) || std::atoi(number.c_str()) == 0) return 0;
    std::string list;
    // "NE" goes before "DE": an entry with both leaves the second unread.
    if (FindBlock(entry, "NE", list, kListBytes)) return GameEvent::Share()->CheckEvent(false, list.c_str());
    if (FindBlock(entry, "DE", list, kListBytes)) return GameEvent::Share()->CheckEvent(true, list.c_str());
    return 0;
}
