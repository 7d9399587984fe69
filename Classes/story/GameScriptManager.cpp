/*
 * Prepares the shared script objects when a scene opens and passes frames and text completion on
 * to GameDialogue. Only InitMainScene loads a dialogue, so Update and CompleteText depend on that
 * setup. Each of the four setups ends by calling Clean on GameSave before handing it the new
 * scene.
 */
#include "GameScriptManager.h"

#include <cstdio>
#include <memory>

#include "GameButton.h"
#include "GameControl.h"
#include "GameData.h"
#include "GameDialogue.h"
#include "GameEvent.h"
#include "GameEventWindow.h"
#include "GameProperty.h"
#include "GameSave.h"

namespace {
std::unique_ptr<GameScriptManager> g_manager;
}

GameScriptManager* GameScriptManager::Share() {
    if (!g_manager) g_manager = std::make_unique<GameScriptManager>();
    return g_manager.get();
}

void GameScriptManager::Destroy() { g_manager.reset(); }

void GameScriptManager::InitMainScene(GameScene* scene) {
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameControl::Share()->InitGameControl("Select.xml", "Select", scene);
    // Only the first such call builds the vectors; later scenes get an immediate return.
    GameProperty::Share()->InitGameProperty("Property.xml", "Property");
    char file[64];
    // The chapter is read from the save record at this moment, so the record must be current
    // before the setup starts; chapter 3 gives Chapter3.xml. Even the longest int makes only 22
    // characters.
    std::snprintf(file, sizeof file, "Chapter%d.xml", GameData::SharedGameData()->record()->chapter);
    GameDialogue::Share()->InitDialogue(file, "Text", scene);
    GameSave::Share()->Clean();
    GameSave::Share()->InitData(scene);
}

void GameScriptManager::InitHomeScene(GameScene* scene) {
    GameEventWindow::Share()->InitGameEventWindow(scene);
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameButton::Share()->InitGameButton("Button.xml", "Button");
    GameProperty::Share()->InitGameProperty("Property.xml", "Property");
    GameSave::Share()->Clean();
    GameSave::Share()->InitData(scene);
}

// Unlike the home and map scenes, this one sets up no GameButton.
void GameScriptManager::InitClassScene(GameScene* scene) {
    GameEventWindow::Share()->InitGameEventWindow(scene);
    GameProperty::Share()->InitGameProperty("Property.xml", "Property");
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameSave::Share()->Clean();
    GameSave::Share()->InitData(scene);
}

void GameScriptManager::InitMapScene(GameScene* scene) {
    GameEventWindow::Share()->InitGameEventWindow(scene);
    GameProperty::Share()->InitGameProperty("Property.xml", "Property");
    GameEvent::Share()->InitGameEvent("Event.xml", "Event");
    GameButton::Share()->InitGameButton("Button.xml", "Button");
    GameSave::Share()->Clean();
    // The map scene takes only the message box from GameSave, where the other three call InitData.
    GameSave::Share()->InitMessageBox(scene);
}

void GameScriptManager::Update(float dt) { GameDialogue::Share()->Update(dt); }

void GameScriptManager::CompleteText() { GameDialogue::Share()->CompleteText(); }
