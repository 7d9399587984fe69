#include "SceneQuery.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Label.h"
#include "Sprite.h"

namespace runner {

std::string demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

engine::Scene* effectiveScene(engine::Scene* running) {
    // A fade may hold another fade as its incoming scene.
    for (int guard = 0; running && guard < 8; ++guard) {
        auto* fade = dynamic_cast<engine::TransitionFade*>(running);
        if (!fade) break;
        running = fade->incoming();
    }
    return running;
}

std::string layerClassName(engine::Scene* running) {
    engine::Scene* scene = effectiveScene(running);
    if (!scene) return "";
    if (scene->childCount() == 0) return demangle(typeid(*scene));
    engine::Node* layer = scene->children().front().get();
    return demangle(typeid(*layer));
}

bool classNameMatches(const std::string& seen, const std::string& wanted) {
    if (seen == wanted) return true;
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

void visit(engine::Node* node, const std::function<bool(engine::Node*)>& match, engine::Node*& last) {
    if (!node->isVisible()) return;
    std::vector<engine::Node*> kids = drawOrder(node);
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
    engine::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

}  // namespace runner
