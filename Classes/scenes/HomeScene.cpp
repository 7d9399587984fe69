#include "HomeScene.h"

#include "GameData.h"
#include "GameEventWindow.h"
#include "GameMenu.h"
#include "GameSave.h"
#include "GameScriptManager.h"

namespace {
constexpr int kSaveTag = 101, kLoadTag = 102, kTitleTag = 104;
constexpr int kMenuTag = 33;
}  // namespace

bool HomeScene::init() {
    if (!PlaceholderScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    Data_Base* r = data->record();
    r->chapter = -2;
    r->textLine = -1;
    GameScriptManager::Share()->InitHomeScene(this);

    engine::Ptr<GameMenu> menu = GameMenu::node(0);
    struct Button { const char* text; int tag; void (*press)(); };
    const Button buttons[] = {
        {"存档", kSaveTag, [] { GameSave::Share()->SaveGame(); }},
        {"读档", kLoadTag, [] { GameSave::Share()->LoadGame(); }},
        {"返回标题", kTitleTag, [] { GameSave::Share()->OpenBackMenuTip(); }},
    };
    float x = winSize.width / 4;
    for (const Button& b : buttons) {
        auto press = b.press;
        menu->SetMenuItemFont(data->fontName, data->CountDevicePos(20.0f), b.text,
                              [press](engine::MenuItem*) {
                                  if (!GameSave::Share()->IsShowData()) press();
                              },
                              {x, data->CountDevicePos(40.0f)}, {0.5f, 0.5f}, b.tag);
        x += winSize.width / 4;
    }
    if (engine::Node* backdrop = getChildByTag(1)) backdrop->addChild(menu, 2, kMenuTag);
    else addChild(menu, 2, kMenuTag);
    return true;
}

void HomeScene::update(float dt) { GameEventWindow::Share()->Update(dt); }

void HomeScene::onTouchesEnded(const std::vector<engine::Touch*>&) { GameEventWindow::Share()->CompleteText(); }
