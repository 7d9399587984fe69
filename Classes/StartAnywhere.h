#pragma once
// The authors' ways into the game: a new game at any chapter and line, a start from any save
// file, the scripts read again while the game runs, and the story fast-forwarded.
#include <string>

namespace StartAnywhere {

// Instead of the title's new game at chapter 199: chapter `chapter`, line `line` (1-based).
// False, with the reason, when the chapter file is missing or has no such line.
bool StartAtChapter(int chapter, int line, std::string& error);

enum class SaveKind { Quick, Slot, CarryOver };
// The record in `path` (a quick save, the slot file of `slot`, or a carry-over file) read the
// way the game reads that kind, then the game goes where the title's continue, the save
// screen's load or the new playthrough would take it. The file must be where `path` says; the
// writable folder's own saves are not touched.
bool StartFromSave(const std::string& path, SaveKind kind, int slot, std::string& error);

// Every script document held in memory is dropped, so each is read from its file when next
// needed.
void ReloadScripts();
// The story's current line again, from a fresh read of its chapter, with the stage and music
// the record holds. The line replayed (1-based), 0 when no story is running.
int ReplayLine();

// One step of fast-forwarding: a typing text completes, a finished one goes on to the next
// line, in the story and in an event window over home, class or map. Nothing happens while a
// choice, the save screen or a message box waits for the player. True when it stepped.
bool FastForward();

}  // namespace StartAnywhere
