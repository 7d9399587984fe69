#include <cstdio>

#include "ClassScene.h"
#include "DumpJson.h"
#include "GameMenu.h"
#include "Label.h"
#include "SceneDumps.h"
#include "SceneManager.h"

// The class scene while it is the current layer: the lesson playing, the stat display, the
// date and the buttons.
void DumpClass(DumpJson& j) {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    auto* school = manager ? dynamic_cast<ClassScene*>(manager->currentLayer) : nullptr;
    if (!school) return;
    auto shown = [](const engine::Node* n) { return n && n->isVisible() ? 1 : 0; };
    j.key("class");
    j.open('{');
    j.field("actionType", school->actionType);
    j.field("actionDone", school->actionDone ? 1 : 0);
    j.field("actionShown", shown(school->actionSprite));
    j.field("actionPicture", school->actionSprite ? school->actionSprite->pictureName().c_str() : "");
    j.field("highlighted", school->highlightedStat);
    j.field("flushIndex", school->flushIndex);
    j.field("date", school->dateLabel ? school->dateLabel->string().c_str() : "");
    j.field("panelShown", shown(school->StatPanel()));
    j.field("menuShown", shown(school->MainMenu()));
    j.field("settingsOpen", school->SettingsOpen() ? 1 : 0);
    j.key("stats");  // stats[s - 1] is stat s
    j.open('[');
    for (int stat = 1; stat <= 8; ++stat) {
        engine::Label* label = school->StatLabel(stat);
        auto* arrow = label ? dynamic_cast<engine::Sprite*>(label->getChildByTag(ClassScene::kArrowTag)) : nullptr;
        char colour[16] = "";
        if (label)
            std::snprintf(colour, sizeof colour, "%d,%d,%d", label->color().r, label->color().g, label->color().b);
        j.open('{');
        j.field("text", label ? label->string().c_str() : "");
        j.field("color", colour);
        j.field("arrow", shown(arrow));
        j.field("arrowPicture", arrow ? arrow->pictureName().c_str() : "");
        j.close('}');
    }
    j.close(']');
    struct Named { const char* name; int tag; };
    const Named items[] = {{"language", ClassScene::kLanguage}, {"science", ClassScene::kScience},
                           {"art", ClassScene::kArt},           {"mystery", ClassScene::kMystery},
                           {"sport", ClassScene::kSport},       {"save", ClassScene::kSave},
                           {"load", ClassScene::kLoad},         {"title", ClassScene::kTitle},
                           {"settings", ClassScene::kSettings}};
    j.key("menu");
    j.open('{');
    for (const Named& n : items) {
        engine::MenuItem* it = school->Item(n.tag);
        j.key(n.name);
        j.open('{');
        j.field("visible", shown(it));
        j.field("enabled", it && it->isEnabled() ? 1 : 0);
        j.close('}');
    }
    j.close('}');
    j.close('}');
}
