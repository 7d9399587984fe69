#pragma once
// Looking into the running scene the way a player sees it: which layer is showing, and where
// the topmost visible picture or text is.
#include <functional>
#include <string>
#include <typeinfo>

#include <vector>

#include "Menu.h"
#include "Node.h"
#include "Scene.h"

namespace runner {

std::string demangle(const std::type_info& type);

// The scene that counts while a fade runs: its incoming scene; otherwise the scene itself.
engine::Scene* effectiveScene(engine::Scene* running);

// The C++ class of the scene's first child (the layer), or of the scene itself when it has no
// children; "" when there is no scene.
std::string layerClassName(engine::Scene* running);

// True when `seen` names `wanted`, either fully ("game::HomeScene") or without namespaces.
bool classNameMatches(const std::string& seen, const std::string& wanted);

// The last matching node in draw order among the visible nodes under root (an invisible node
// hides its subtree); null when none matches.
engine::Node* findTopmost(engine::Node* root, const std::function<bool(engine::Node*)>& match);
engine::Node* findPicture(engine::Node* root, const std::string& pictureName);
engine::Node* findText(engine::Node* root, const std::string& text);

// The centre of the node's content rectangle in world (design) points.
engine::Vec2 worldCentre(const engine::Node* node);

// A menu item a player sees: the point a tap on it would hit, and what it shows.
struct Pressable {
    engine::MenuItem* item = nullptr;
    int x = 0, y = 0;      // whole design points, so that a replayed tap hits the same spot
    std::string name;      // its label's text, else its picture, else its place
    bool enabled = false;  // the item and its menu take touches
};

// What a player could press in the scene: each visible menu item (its menu running, its centre
// on the screen of the given size), in draw order. `textHash` mixes every visible label's text,
// so that a caller can tell that something on screen has changed.
std::vector<Pressable> pressables(engine::Node* root, engine::Size screen, size_t* textHash = nullptr);

}  // namespace runner
