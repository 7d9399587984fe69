/*
 * Builds small node trees by hand and asks the `runner` queries which picture or label is on top,
 * where its centre lies in the world and which layer class a scene shows. Expected results follow
 * from drawing order: z order first, then order of adding, with whatever is drawn last counting as
 * topmost. The fixture starts the media libraries before each tree is built and resets the
 * director afterwards. The class name matching at the end works on plain strings and needs no
 * fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Director.h"
#include "Headless.h"
#include "Label.h"
#include "Log.h"
#include "Scene.h"
#include "SceneQuery.h"
#include "Sprite.h"

using engine::Node;
using engine::Ptr;

namespace {

// The layer types are empty because only their class names matter. Both sit in the unnamed
// namespace, so the expected names begin with `(anonymous namespace)::`.
struct TitleLayer : engine::Layer {};
namespace inner {
struct HomeLayer : engine::Layer {};
}  // namespace inner

// Makes a sprite with its name and size set directly, so the tests can work out positions from
// known numbers.
Ptr<engine::Sprite> picture(const std::string& name, engine::Vec2 pos, engine::Size size = {20, 10}) {
    auto s = engine::make<engine::Sprite>();
    s->setPictureName(name);
    s->setContentSize(size);
    s->setPosition(pos);
    return s;
}

class SceneQuery : public ::testing::Test {
protected:
    void SetUp() override { engine::initMediaLibraries(); }
    // The director is shared by the whole process, so it is reset before the next test uses it.
    void TearDown() override { engine::Director::get().reset(); }
};

}  // namespace

// `low` is added after `high` but has z -1, so order of adding alone does not decide. Among the
// two nodes at z 5 it does.
TEST_F(SceneQuery, TheTopmostVisiblePictureIsTheOneDrawnLast) {
    auto root = Node::create();
    auto low = picture("Button.png", {1, 0});
    auto high = picture("Button.png", {2, 0});
    auto middle = picture("Button.png", {3, 0});
    root->addChild(high, 5);
    root->addChild(low, -1);
    root->addChild(middle, 5);  // same z as `high`, added later: drawn after it
    EXPECT_EQ(runner::findPicture(root, "Button.png"), middle.get());

    middle->setVisible(false);
    EXPECT_EQ(runner::findPicture(root, "Button.png"), high.get());

    // A visible node under an invisible parent is not seen either.
    auto hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    hiddenParent->addChild(picture("Button.png", {4, 0}));
    // At z 9 this branch would win if only the node's own visibility were looked at.
    root->addChild(hiddenParent, 9);
    EXPECT_EQ(runner::findPicture(root, "Button.png"), high.get());

    EXPECT_EQ(runner::findPicture(root, "Other.png"), nullptr);
    // A missing root is allowed and finds nothing.
    EXPECT_EQ(runner::findPicture(nullptr, "Button.png"), nullptr);
}

// The child at z -2 is drawn before its parent, so the parent is on top of it. The child at z 0 is
// drawn after the parent and takes over.
TEST_F(SceneQuery, ANodeIsDrawnAfterItsNegativeChildrenAndBeforeTheOthers) {
    auto parent = picture("P.png", {0, 0});
    parent->addChild(picture("P.png", {1, 0}), -2);
    EXPECT_EQ(runner::findPicture(parent, "P.png"), parent.get());
    auto above = picture("P.png", {2, 0});
    parent->addChild(above, 0);
    EXPECT_EQ(runner::findPicture(parent, "P.png"), above.get());
}

TEST_F(SceneQuery, LabelsAreFoundByTheirText) {
    auto root = Node::create();
    auto label = engine::Label::create("开始", "default", 20);
    root->addChild(label);
    // This label begins with the wanted text and is drawn later, so a search for parts of a text
    // would return it instead.
    root->addChild(engine::Label::create("开始游戏", "default", 20));
    EXPECT_EQ(runner::findText(root, "开始"), label.get());  // whole text, not a part
    EXPECT_EQ(runner::findText(root, "结束"), nullptr);
}

TEST_F(SceneQuery, TheCentreIsInWorldPoints) {
    auto root = Node::create();
    root->setPosition(100, 50);
    auto s = picture("A.png", {10, 20}, {40, 30});
    s->setAnchorPoint({0.5f, 0.5f});  // position is the centre
    s->setScale(2);
    root->addChild(s);
    // The root's offset plus the position gives 100 + 10 = 110 and 50 + 20 = 70. Scaling by 2
    // works around the anchor, which is the centre here, so it moves nothing.
    engine::Vec2 c = runner::worldCentre(s);
    EXPECT_FLOAT_EQ(c.x, 110);
    EXPECT_FLOAT_EQ(c.y, 70);

    auto corner = picture("B.png", {0, 0}, {40, 30});
    corner->setAnchorPoint({0, 0});  // position is the lower-left corner
    root->addChild(corner);
    // With the anchor in the corner, half the size is added to the root's offset: 100 + 40 / 2 =
    // 120 and 50 + 30 / 2 = 65.
    c = runner::worldCentre(corner);
    EXPECT_FLOAT_EQ(c.x, 120);
    EXPECT_FLOAT_EQ(c.y, 65);
}

TEST_F(SceneQuery, TheLayerClassIsTheFirstChildsOrTheFadesIncoming) {
    EXPECT_EQ(runner::layerClassName(nullptr), "");
    auto title = engine::Scene::create();
    title->addChild(engine::make<TitleLayer>());
    title->addChild(engine::make<inner::HomeLayer>());
    // The second layer is drawn over the first, yet the first child gives the name.
    EXPECT_EQ(runner::layerClassName(title), "(anonymous namespace)::TitleLayer");

    auto home = engine::Scene::create();
    home->addChild(engine::make<inner::HomeLayer>());
    // The fade wraps `home`, and both queries look through it to the scene coming in.
    auto fade = engine::TransitionFade::create(1.2, home);
    EXPECT_EQ(runner::effectiveScene(fade), home.get());
    EXPECT_EQ(runner::layerClassName(fade), "(anonymous namespace)::inner::HomeLayer");

    EXPECT_EQ(runner::layerClassName(engine::Scene::create()), "engine::Scene");  // no layer yet
}

TEST(SceneClassName, MatchesWholeOrWithoutNamespaces) {
    struct Case { const char* seen; const char* wanted; bool match; };
    // A shorter name matches only if it is everything after a `::`. So `Scene` does not match
    // `game::HomeScene`, and a wanted name with a namespace is not met by a bare one.
    const Case cases[] = {
        {"HomeScene", "HomeScene", true},
        {"game::HomeScene", "HomeScene", true},
        {"game::HomeScene", "game::HomeScene", true},
        {"MyHomeScene", "HomeScene", false},
        {"game::HomeScene", "Scene", false},
        {"HomeScene", "game::HomeScene", false},
        {"", "HomeScene", false},
    };
    for (const Case& c : cases) EXPECT_EQ(runner::classNameMatches(c.seen, c.wanted), c.match) << c.seen << " / " << c.wanted;
}
