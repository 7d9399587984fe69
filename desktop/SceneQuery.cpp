/*
 * Answers questions about a scene tree by walking it in draw order. `effectiveScene` first sees
 * through fades to the scene that counts, and `layerClassName` names what it shows. The searches
 * share one walk, `visit`, which calls a matcher on the visible nodes from back to front and
 * remembers the last match, so the result is the topmost one. `pressables` uses the same walk to
 * collect instead of to search. Nodes are returned as plain pointers into the tree, valid as long
 * as the tree keeps them.
 */
#include "SceneQuery.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Label.h"
#include "Sprite.h"

namespace runner {

// `__cxa_demangle` allocates its result with malloc, hence `std::free` as the deleter. When it
// fails, the raw type name is returned.
std::string demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

engine::Scene* effectiveScene(engine::Scene* running) {
    // A fade may hold another fade as its incoming scene.
    for (int guard = 0; running && guard < 8; ++guard) {
        // At most eight fades are unwrapped, so the loop ends even if fades were to refer to each
        // other. A fade without an incoming scene gives null.
        auto* fade = dynamic_cast<engine::TransitionFade*>(running);
        if (!fade) break;
        running = fade->incoming();
    }
    return running;
}

std::string layerClassName(engine::Scene* running) {
    engine::Scene* scene = effectiveScene(running);
    if (!scene) return "";
    // `typeid` on the dereferenced pointer gives the object's own class, not the static type
    // `Scene` or `Node`.
    if (scene->childCount() == 0) return demangle(typeid(*scene));
    engine::Node* layer = scene->children().front().get();
    return demangle(typeid(*layer));
}

bool classNameMatches(const std::string& seen, const std::string& wanted) {
    if (seen == wanted) return true;
    // For "game::HomeScene" (15 characters) and "HomeScene" (9) the tail matches and "::" sits at
    // position 4. "MyHomeScene" is refused for want of the "::". The size test comes first, as it
    // keeps both subtractions from wrapping below zero.
    return seen.size() > wanted.size() + 2 && seen.compare(seen.size() - wanted.size(), wanted.size(), wanted) == 0 &&
           seen.compare(seen.size() - wanted.size() - 2, 2, "::") == 0;
}

namespace {

// The node's children in the order they are drawn: by z-order, ties by arrival.
std::vector<engine::Node*> drawOrder(engine::Node* node) {
    std::vector<engine::Node*> kids;
    kids.reserve(node->childCount());
    for (const auto& c : node->children()) kids.push_back(c.get());
    std::stable_sort(kids.begin(), kids.end(), [](engine::Node* a, engine::Node* b) {
        if (a->zOrder() != b->zOrder()) return a->zOrder() < b->zOrder();
        return a->orderOfArrival() < b->orderOfArrival();
    });
    return kids;
}

// An invisible node returns before its children are looked at. Children with a negative z-order
// lie behind their parent and go first, then the node itself, then the rest; each match overwrites
// `last`.
void visit(engine::Node* node, const std::function<bool(engine::Node*)>& match, engine::Node*& last) {
    if (!node->isVisible()) return;
    std::vector<engine::Node*> kids = drawOrder(node);
    // The list is sorted by z-order, so one split point separates the two groups.
    auto firstAbove = std::find_if(kids.begin(), kids.end(), [](engine::Node* k) { return k->zOrder() >= 0; });
    for (auto it = kids.begin(); it != firstAbove; ++it) visit(*it, match, last);
    if (match(node)) last = node;
    for (auto it = firstAbove; it != kids.end(); ++it) visit(*it, match, last);
}

}  // namespace

engine::Node* findTopmost(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
    engine::Node* last = nullptr;
    if (root) visit(root, match, last);
    return last;
}

engine::Node* findPicture(engine::Node* root, const std::string& pictureName) {
    return findTopmost(root, [&](engine::Node* n) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        return s && s->pictureName() == pictureName;
    });
}

engine::Node* findText(engine::Node* root, const std::string& text) {
    return findTopmost(root, [&](engine::Node* n) {
        auto* l = dynamic_cast<engine::Label*>(n);
        return l && l->string() == text;
    });
}

engine::Vec2 worldCentre(const engine::Node* node) {
    // The centre is taken in the node's own space, (50, 20) for a size of 100 by 40, and then
    // converted, so the transforms of its parents count.
    engine::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

namespace {

// Depth first in child order, not draw order; a label with empty text is passed over and its
// children are still tried.
std::string firstText(engine::Node* node) {
    if (!node->isVisible()) return "";
    if (auto* l = dynamic_cast<engine::Label*>(node); l && !l->string().empty()) return l->string();
    for (const auto& c : node->children()) {
        std::string t = firstText(c.get());
        if (!t.empty()) return t;
    }
    return "";
}

std::string itemName(engine::MenuItem* item, int x, int y) {
    std::string text = firstText(item);
    if (!text.empty()) return text;
    if (auto* s = dynamic_cast<engine::MenuItemSprite*>(item)) {
        if (auto* picture = dynamic_cast<engine::Sprite*>(s->normalImage()); picture && !picture->pictureName().empty())
            return picture->pictureName();
    }
    return "item@" + std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

std::vector<Pressable> pressables(engine::Node* root, engine::Size screen, size_t* textHash) {
    std::vector<Pressable> found;
    size_t hash = 0;
    // The matcher answers false throughout, so the search has no result: it serves to visit the
    // visible nodes in draw order, and the lists are filled on the way.
    findTopmost(root, [&](engine::Node* n) {
        if (auto* l = dynamic_cast<engine::Label*>(n)) {
            // Multiplying before mixing makes the order count, so two labels that swap their texts
            // change the hash as a rule.
            hash = hash * 1000003u ^ std::hash<std::string>{}(l->string());
            return false;
        }
        auto* item = dynamic_cast<engine::MenuItem*>(n);
        if (!item) return false;
        auto* menu = dynamic_cast<engine::Menu*>(item->parent());
        if (!menu || !menu->isRunning()) return false;
        engine::Vec2 c = worldCentre(item);
        // Rounds to the nearest whole point: 119.5 becomes 120.
        int x = static_cast<int>(c.x + 0.5f), y = static_cast<int>(c.y + 0.5f);
        if (x < 0 || y < 0 || x > screen.width || y > screen.height) return false;
        // A disabled item is listed too, with `enabled` false; both the item and its menu must be
        // enabled for true.
        found.push_back(Pressable{item, x, y, itemName(item, x, y), item->isEnabled() && menu->isEnabled()});
        return false;
    });
    if (textHash) *textHash = hash;
    return found;
}

}  // namespace runner
