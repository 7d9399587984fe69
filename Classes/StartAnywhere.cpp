#include "StartAnywhere.h"

#include <cstdio>
#include <filesystem>

#include "ClassScene.h"
#include "FileUtils.h"
#include "GameButton.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GameEventWindow.h"
#include "GameMusic.h"
#include "GamePic.h"
#include "GameSave.h"
#include "GameXml.h"
#include "HomeScene.h"
#include "MainScene.h"
#include "MapScene.h"
#include "SceneManager.h"
#include "ScriptText.h"

namespace StartAnywhere {

namespace {

constexpr size_t kLineBytes = 511;  // a chapter line's buffer, as the dialogue keeps it

std::string ChapterFile(int chapter) {
    char name[32];
    std::snprintf(name, sizeof name, "Chapter%d.xml", chapter);
    return name;
}

// The game reads its saves from the writable folder under fixed names; for the one read the
// folder is the file's own, then the writable folder again, so nothing is written beside it.
template <class Read>
void ReadFromFolderOf(const std::string& path, Read read) {
    engine::FileUtils& files = engine::FileUtils::get();
    const std::string writable = files.writablePath();
    std::error_code ec;
    files.setWritablePath(std::filesystem::absolute(path, ec).parent_path().string());
    read();
    files.setWritablePath(writable);
}

// Where a loaded record leads, as the save screen routes it.
void RouteLoaded(bool fromQuickSave) { GameSave::Share()->RouteLoaded(fromQuickSave); }

bool StoryRunning() {
    GameDialogue* dialogue = GameDialogue::Existing();
    SceneManager* manager = SceneManager::ExistingSceneManager();
    return dialogue && dialogue->scene && manager && dynamic_cast<MainScene*>(manager->currentLayer) &&
           dialogue->scene == manager->currentLayer;
}

}  // namespace

bool StartAtChapter(int chapter, int line, std::string& error) {
    const std::string file = ChapterFile(chapter);
    if (!engine::FileUtils::get().exists(file)) {
        error = file + " is not in the resources";
        return false;
    }
    // Counted before the switch, so a wrong line leaves the game as it was.
    LoadScript(file.c_str());
    const size_t lines = ReadNumberedList("Text", kLineBytes).size();
    if (line < 1 || static_cast<size_t>(line) > lines) {
        error = file + " has " + std::to_string(lines) + " lines, no line " + std::to_string(line);
        return false;
    }
    // The new game of the title, at another chapter; its first line sets the stage.
    GameData* data = GameData::SharedGameData();
    data->CleanData();
    data->fadeNextSwitch = 0;
    data->record()->chapter = chapter;
    SceneManager::SharedSceneManager()->GoMain();
    if (line > 1) GameDialogue::Share()->GotoText(line);
    return true;
}

bool StartFromSave(const std::string& path, SaveKind kind, int slot, std::string& error) {
    if (!std::filesystem::is_regular_file(path)) {
        error = path + " is not a file that can be read";
        return false;
    }
    // The game reads each kind under its own name, so the file must carry that name.
    const std::string name = kind == SaveKind::Slot    ? GameData::SlotFileName(slot)
                             : kind == SaveKind::Quick ? GameData::QuickFileName()
                                                       : GameData::TurnFileName();
    if (std::filesystem::path(path).filename() != name) {
        error = path + " is not named " + name;
        return false;
    }
    GameData* data = GameData::SharedGameData();
    SceneManager* manager = SceneManager::SharedSceneManager();
    switch (kind) {
    case SaveKind::Quick:
        ReadFromFolderOf(path, [&] { data->QuickLoad(); });
        data->restoring = 1;
        RouteLoaded(true);
        data->restoring = 0;
        return true;
    case SaveKind::Slot:
        if (slot < 1 || slot > 20) {
            error = "slot " + std::to_string(slot) + " is not one of 1 to 20";
            return false;
        }
        data->slot = slot;
        ReadFromFolderOf(path, [&] { data->LoadData(); });
        RouteLoaded(false);
        return true;
    case SaveKind::CarryOver:
        // The new playthrough, answered yes at once.
        ReadFromFolderOf(path, [&] { data->TurnLoad(); });
        data->record()->chapter = 199;
        data->fadeNextSwitch = 0;
        manager->GoMain();
        return true;
    }
    return false;
}

void ReloadScripts() {
    GameXml::purgeSharedGameXml();
    // The choices are read again when the next story scene is set up; the events and the
    // script buttons at once, since the running scene may ask for them any time.
    if (GameControl* control = GameControl::Existing()) control->choices.clear();
    GameEvent::Share()->eventLines.clear();
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameButton::Share()->buttons.clear();
    GameButton::Share()->InitGameButton("Button.xml", "Button");
    if (GameEventWindow* window = GameEventWindow::Existing()) window->ReloadDataFiles();
}

int ReplayLine() {
    if (!StoryRunning()) return 0;
    GameData* data = GameData::SharedGameData();
    const int line = GameDialogue::Share()->lineIndex + 1;
    data->record()->textLine = line;
    data->fadeNextSwitch = 0;
    data->restoring = 1;
    RouteLoaded(true);
    data->restoring = 0;
    return line;
}

bool FastForward() {
    if (GameSave* save = GameSave::Existing(); save && save->IsShowData()) return false;
    if (StoryRunning()) {
        GameDialogue* dialogue = GameDialogue::Share();
        if (dialogue->choicePending) return false;
        if (GamePic* pic = GamePic::Existing(); pic && pic->busy) return false;
        dialogue->CompleteText();
        return true;
    }
    // An event window's text over home, class or map goes on as a touch on the scene does; not
    // while a scene is pushed over them, nor on the tour, whose steps wait on their own.
    SceneManager* manager = SceneManager::ExistingSceneManager();
    GameEventWindow* window = GameEventWindow::Existing();
    GameScene* layer = manager ? manager->currentLayer : nullptr;
    if (!layer || !window || manager->scenePushed || window->scene != layer) return false;
    if (!dynamic_cast<HomeScene*>(layer) && !dynamic_cast<ClassScene*>(layer) && !dynamic_cast<MapScene*>(layer))
        return false;
    if (!window->frameSprite || !window->frameSprite->isVisible()) return false;
    window->CompleteText();
    return true;
}

}  // namespace StartAnywhere
