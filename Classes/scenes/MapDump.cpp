#include "DayDumpParts.h"
#include "GameMenu.h"
#include "Label.h"
#include "MapScene.h"
#include "SceneDumps.h"
#include "SceneManager.h"

// The town map while it is the current layer: whether the visit's choice is made, the date,
// where the map has been panned to, and the places on it.
void DumpMap(DumpJson& j) {
    SceneManager* manager = SceneManager::ExistingSceneManager();
    auto* map = manager ? dynamic_cast<MapScene*>(manager->currentLayer) : nullptr;
    if (!map) return;
    j.key("map");
    j.open('{');
    j.field("placePressed", map->placePressed ? 1 : 0);
    j.field("date", map->dateLabel ? map->dateLabel->string().c_str() : "");
    j.field("x", map->background ? map->background->position().x : 0.0f);
    j.field("y", map->background ? map->background->position().y : 0.0f);
    j.field("backShown", DumpShown(map->BackItem()));
    j.key("places");  // places[t - 1] is the place tagged t
    j.open('[');
    for (int tag = MapScene::kHome; tag <= MapScene::kPark; ++tag) {
        engine::MenuItem* item = map->PlaceItem(tag);
        auto* picture = item ? dynamic_cast<engine::MenuItemSprite*>(item) : nullptr;
        auto* normal = picture ? dynamic_cast<engine::Sprite*>(picture->normalImage()) : nullptr;
        j.open('{');
        j.field("picture", normal ? normal->pictureName().c_str() : "");
        j.field("visible", DumpShown(item));
        j.close('}');
    }
    j.close(']');
    j.close('}');
}
