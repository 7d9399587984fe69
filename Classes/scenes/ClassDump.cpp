/*
 * Writes the state of the school scene into a JSON dump as one object named class. The scene is
 * found as the scene manager's current layer; its fields and lookups supply the values, and the
 * dump helpers write the stat labels and the menu items.
 */
#include "ClassScene.h"
#include "DayDumpParts.h"
#include "GameMenu.h"
#include "SceneDumps.h"
#include "SceneManager.h"

// The class scene while it is the current layer: the lesson playing, the stat display, the
// date and the buttons.
void DumpClass(DumpJson& j) {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    auto* school = manager ? dynamic_cast<ClassScene*>(manager->currentLayer) : nullptr;
    // The key is written after this test, so with no manager or with another kind of layer in
    // front nothing at all is added to the dump.
    if (!school) return;
    j.key("class");
    j.open('{');
    j.field("actionType", school->actionType);
    j.field("actionDone", school->actionDone ? 1 : 0);
    j.field("actionShown", DumpShown(school->actionSprite));
    j.field("actionPicture", school->actionSprite ? school->actionSprite->pictureName().c_str() : "");
    j.field("highlighted", school->highlightedStat);
    j.field("flushIndex", school->flushIndex);
    j.field("date", school->dateLabel ? school->dateLabel->string().c_str() : "");
    j.field("panelShown", DumpShown(school->StatPanel()));
    j.field("menuShown", DumpShown(school->MainMenu()));
    j.field("settingsOpen", school->SettingsOpen() ? 1 : 0);
    DumpStatLabels(j, *school);
    struct Named { const char* name; int tag; };
    const Named items[] = {{"language", ClassScene::kLanguage}, {"science", ClassScene::kScience},
                           {"art", ClassScene::kArt},           {"mystery", ClassScene::kMystery},
                           {"sport", ClassScene::kSport},       {"save", ClassScene::kSave},
                           {"load", ClassScene::kLoad},         {"title", ClassScene::kTitle},
                           {"settings", ClassScene::kSettings}};
    j.key("menu");
    j.open('{');
    // Each name is paired with the tag its button has in the menu: title, for one, is looked up as
    // 104.
    for (const Named& n : items) DumpMenuItem(j, n.name, school->Item(n.tag));
    j.close('}');
    j.close('}');
}
