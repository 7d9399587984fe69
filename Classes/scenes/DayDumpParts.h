#pragma once
// Pieces of the dump that the day's scenes (home, class) share: a node's visibility, a menu
// item, and the stat panel's eight labels with their arrows.
#include <cstdio>

#include "DumpJson.h"
#include "Label.h"
#include "Menu.h"
#include "Sprite.h"

inline int DumpShown(const engine::Node* n) { return n && n->isVisible() ? 1 : 0; }

inline void DumpMenuItem(DumpJson& j, const char* name, const engine::MenuItem* item) {
    j.key(name);
    j.open('{');
    j.field("visible", DumpShown(item));
    j.field("enabled", item && item->isEnabled() ? 1 : 0);
    j.close('}');
}

// stats[s - 1] is stat s: its text, colour "r,g,b", and whether its arrow shows.
template <class Scene>
void DumpStatLabels(DumpJson& j, const Scene& scene) {
    j.key("stats");
    j.open('[');
    for (int stat = 1; stat <= 8; ++stat) {
        engine::Label* label = scene.StatLabel(stat);
        auto* arrow = label ? dynamic_cast<engine::Sprite*>(label->getChildByTag(Scene::kArrowTag)) : nullptr;
        char colour[16] = "";
        if (label) std::snprintf(colour, sizeof colour, "%d,%d,%d", label->color().r, label->color().g, label->color().b);
        j.open('{');
        j.field("text", label ? label->string().c_str() : "");
        j.field("color", colour);
        j.field("arrow", DumpShown(arrow));
        j.field("arrowPicture", arrow ? arrow->pictureName().c_str() : "");
        j.close('}');
    }
    j.close(']');
}
