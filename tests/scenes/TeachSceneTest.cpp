// The guided tour on a 480 x 320 phone window: where each step puts the arrow and which mock-up
// it shows, the one-second pauses that swallow taps and hold the typing, a shorter text ending
// the tour after its last line, and the ways in from home.
#include <map>
#include <string>

#include "GameEventWindow.h"
#include "HomeScene.h"
#include "SceneTestEnv.h"
#include "TeachScene.h"

namespace {

// Fixture for the guided tour: WriteTour supplies a text of a chosen length, Enter starts the tour
// and ReadOn takes it forward one line at a time. The current line and its typing belong to the
// shared GameEventWindow, the pause, arrow and pictures to the TeachScene, so the tests read both.
class TeachTest : public SceneTest {
protected:
    void SetUp() override {
        // The base SetUp selects screen 3, so it has to run before the call that selects screen 4.
        SceneTest::SetUp();
        SetScreen(4, 480, 320);  // a phone: no wide-screen offset, no tablet doubling
        Record()->homeHelpShown = 0;
    }

    static GameEventWindow* Window() { return GameEventWindow::Share(); }

    // Keys count from Teach1 but lineIndex counts from 0, so Teach4 is the text at index 3 and a
    // tour of 30 lines ends at index 29. Call this before Enter, so the file is there when the
    // tour starts.
    void WriteTour(int lines) {
        std::string body = "<GameDefaultRoot>";
        for (int i = 1; i <= lines; ++i)
            body += "<Teach" + std::to_string(i) + ">'|小光'|第" + std::to_string(i) + "句</Teach" +
                    std::to_string(i) + ">";
        WriteText("Teach.xml", body + "</GameDefaultRoot>");
    }

    TeachScene* Enter() {
        EXPECT_TRUE(SceneManager::SharedSceneManager()->Replace<TeachScene>());
        RunFrames(1);
        return Running<TeachScene>();
    }

    // Waits out a pause, then finishes the line's typing and moves to the next; returns the
    // index shown, or -1 when the tour has ended.
    int ReadOn(TeachScene* teach) {
        // The bound of 120 frames is twice the expected one-second pause; it keeps a pause that
        // never ends from hanging the test.
        for (int i = 0; i < 120 && teach->stepPaused; ++i) RunFrames(1);
        EXPECT_FALSE(teach->stepPaused) << "the pause outlasts two seconds";
        GameEventWindow* w = Window();
        const int line = w->lineIndex;
        // One call may only finish the typing and the next one move on, so up to three are made.
        // The loop stops as soon as the index changes or the window leaves mode 3, so no line is
        // skipped.
        for (int i = 0; i < 3 && w->mode == 3 && w->lineIndex == line; ++i) w->CompleteText();
        return w->mode == 3 ? w->lineIndex : -1;
    }

    // The map is tested first and wins if several pictures are visible; an empty string means that
    // none of the three is.
    static std::string Screen(TeachScene* t) {
        if (t->mapPicture->isVisible()) return "map";
        if (t->schoolPicture->isVisible()) return "school";
        if (t->homePicture->isVisible()) return "home";
        return "";
    }

    // A hidden arrow and a removed one both count as not visible, so the tests look up the tag
    // themselves where the difference matters.
    static int VisibleArrows(TeachScene* t, std::initializer_list<int> tags) {
        int n = 0;
        for (int tag : tags)
            if (engine::Node* a = t->getChildByTag(tag); a && a->isVisible()) ++n;
        return n;
    }
};

TEST_F(TeachTest, EachStepShowsItsMockUpAndPointsAtItsButton) {
    // Phone figures: a bottom-row button is 75 wide (half 37), a corner button 50 (half 25); the
    // corner column stands at 425, its row at 310; a map icon is 84 x 40.
    struct Row { std::string screen; float x, y, rotation; bool flipped; };
    // Keyed by the window's zero-based line index. A map arrow stands half an icon, 42, in from
    // the icon's left edge.
    const std::map<int, Row> steps = {
        {3, {"home", 42, 65, 0, false}},      // play
        {6, {"home", 121, 65, 0, false}},     // dress
        {9, {"home", 437, 65, 0, false}},     // work
        {18, {"home", 200, 65, 0, false}},    // sleep
        {20, {"home", 358, 65, 0, false}},    // phone
        {23, {"home", 395, 165, -90, false}},  // photo album, from the left
        {25, {"home", 330, 230, 0, true}},    // save, from below
        {26, {"home", 390, 230, 0, true}},    // load
        {28, {"home", 395, 65, -90, false}},  // shop
        {29, {"home", 270, 230, 0, true}},    // title
        {31, {"home", 395, 225, -90, false}},  // tutorial
        {32, {"home", 279, 65, 0, false}},    // leave
        {55, {"map", 332, 300, 0, false}},    // school
        {61, {"map", 162, 220, 0, false}},    // girl
        {63, {"map", 102, 260, 0, false}},    // home
    };
    WriteTour(66);
    TeachScene* teach = Enter();
    ASSERT_NE(teach, nullptr);
    EXPECT_EQ(Window()->mode, 3);
    EXPECT_EQ(Screen(teach), "") << "the guide alone on the first lines";
    EXPECT_TRUE(teach->guidePicture->isVisible());
    EXPECT_FALSE(teach->guideArrow->isVisible());

    int pointed = 0;
    for (int line = ReadOn(teach); line != -1; line = ReadOn(teach)) {
        SCOPED_TRACE(line);
        const std::string expected = line >= 54 ? "map" : line >= 35 ? "school" : line >= 2 ? "home" : "";
        EXPECT_EQ(Screen(teach), expected);
        EXPECT_EQ(teach->guidePicture->isVisible(), line < 2);
        auto it = steps.find(line);
        if (it != steps.end()) {
            const Row& r = it->second;
            ++pointed;
            EXPECT_TRUE(teach->stepPaused);
            EXPECT_TRUE(teach->guideArrow->isVisible());
            // ReadOn runs no frame after reaching a new line, so the arrow is still at its
            // starting point and the bob has not moved it.
            EXPECT_FLOAT_EQ(teach->guideArrow->position().x, r.x);
            EXPECT_FLOAT_EQ(teach->guideArrow->position().y, r.y);
            EXPECT_FLOAT_EQ(teach->guideArrow->rotation(), r.rotation);
            EXPECT_EQ(teach->guideArrow->flipY(), r.flipped);
            EXPECT_FALSE(Window()->frameSprite->isVisible()) << "the window steps aside for the arrow";
        } else if (line != 38 && line != 57) {
            EXPECT_FALSE(teach->stepPaused);
            EXPECT_FALSE(teach->guideArrow->isVisible());
        }
        if (line == 38) {
            EXPECT_TRUE(teach->stepPaused);
            EXPECT_EQ(VisibleArrows(teach, {102, 104, 106, 108, 110}), 5);
            // One frame more than a second at 60 frames a second.
            RunFrames(61);
            EXPECT_EQ(VisibleArrows(teach, {102, 104, 106, 108, 110}), 0) << "hidden after a second";
            EXPECT_NE(teach->getChildByTag(102), nullptr) << "hidden, not yet removed";
        }
        if (line == 54) {
            // Hiding is not enough once the map is up: every node tagged 101 to 110 has to be gone
            // from the scene.
            for (int tag = 101; tag <= 110; ++tag) EXPECT_EQ(teach->getChildByTag(tag), nullptr) << tag;
        }
        if (line == 57) {
            EXPECT_TRUE(teach->stepPaused);
            EXPECT_FALSE(teach->guideArrow->isVisible());
            EXPECT_EQ(VisibleArrows(teach, {154, 156, 158, 160}), 4);
            const engine::Vec2 park = teach->getChildByTag(156)->position();
            // Half the icon's width of 84 and its full height of 40 are added to (310, 40), giving
            // (352, 80).
            EXPECT_FLOAT_EQ(park.x, 310 + 42);
            EXPECT_FLOAT_EQ(park.y, 40 + 40);
        }
        if (line == 61) {
            for (int tag : {154, 156, 158, 160}) EXPECT_EQ(teach->getChildByTag(tag), nullptr) << tag;
        }
    }
    // Falls short if the tour ends early or ReadOn passes over a pointing line, which the checks
    // inside the loop would not notice.
    EXPECT_EQ(pointed, int(steps.size())) << "every pointing step ran once";
}

TEST_F(TeachTest, TheArrowBobsForASecondWhileTapsAndTypingWait) {
    // Index 3 is the first pointing step; six lines leave some after it to read on to.
    WriteTour(6);
    TeachScene* teach = Enter();
    ASSERT_NE(teach, nullptr);
    while (Window()->lineIndex < 3) ASSERT_NE(ReadOn(teach), -1);
    ASSERT_TRUE(teach->stepPaused);
    RunFrames(24);  // 0.4 s: the bottom of the bob
    // The arrow starts at y 65 and dips by 8, and only its height changes.
    EXPECT_NEAR(teach->guideArrow->position().y, 57, 0.5);
    EXPECT_NEAR(teach->guideArrow->position().x, 42, 0.01);
    // Each tap also runs a frame, so the pause has used 24 + 3 + 20 = 47 of its 60 frames at the
    // next check, and 63 after the 16 that follow.
    for (int i = 0; i < 3; ++i) Tap({240, 160});
    RunFrames(20);
    ASSERT_TRUE(teach->stepPaused);
    EXPECT_EQ(Window()->lineIndex, 3) << "taps in the pause skip nothing";
    EXPECT_EQ(Window()->textLabel->string(), "") << "the line waits to be typed";
    RunFrames(16);  // past the second
    EXPECT_FALSE(teach->stepPaused);
    EXPECT_FALSE(teach->guideArrow->isVisible());
    EXPECT_TRUE(Window()->frameSprite->isVisible());
    RunFrames(30);
    EXPECT_NE(Window()->textLabel->string(), "") << "typed once the window is back";
    EXPECT_EQ(Window()->lineIndex, 3);
    Tap({240, 160});
    Tap({240, 160});
    EXPECT_EQ(Window()->lineIndex, 4) << "taps read on again";
}

TEST_F(TeachTest, AShorterTextEndsTheTourAfterItsLastLineAndFadesHome) {
    // A message file without entries, for the home scene this test ends in.
    WriteText("MessageControl.xml", "<GameDefaultRoot></GameDefaultRoot>");
    Record()->day = 10, Record()->weekday = 2;
    WriteTour(30);  // stops short of the school and the map
    TeachScene* teach = Enter();
    ASSERT_NE(teach, nullptr);
    int last = 0;
    bool schoolSeen = false;
    for (int line = ReadOn(teach); line != -1; line = ReadOn(teach)) {
        last = line;
        // Kept once set, so a school picture shown on one line and hidden on a later one is still
        // noticed.
        schoolSeen = schoolSeen || teach->schoolPicture->isVisible();
        EXPECT_EQ(Record()->homeHelpShown, 0) << "not before the end";
    }
    EXPECT_EQ(last, 29);
    EXPECT_FALSE(schoolSeen);
    EXPECT_EQ(Record()->homeHelpShown, 1);
    RunFrames(1);
    // Checked on the scene itself, because RunUntil looks through a fade and would find home with
    // or without one.
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::get().runningScene());
    ASSERT_NE(fade, nullptr) << "home is reached through a fade";
    EXPECT_NE(RunUntil<HomeScene>(120), nullptr);
}

TEST_F(TeachTest, HomesTutorialButtonAsksFirst) {
    WriteText("MessageControl.xml", "<GameDefaultRoot></GameDefaultRoot>");
    Record()->day = 10, Record()->weekday = 2;
    // The value a finished tour leaves behind, so the tour is entered here by the button.
    Record()->homeHelpShown = 1;
    ASSERT_TRUE(SceneManager::SharedSceneManager()->Replace<HomeScene>());
    HomeScene* home = RunUntil<HomeScene>(5);
    ASSERT_NE(home, nullptr);
    RunFrames(62);
    TapNode(home->Item(HomeScene::kSettings));
    RunFrames(20);
    // NO has to come first: it leaves the same home scene running, so the button can be pressed
    // again, while YES replaces home and ends the use of this pointer.
    for (const char* answer : {"Message_NO.png", "Message_YES.png"}) {
        SCOPED_TRACE(answer);
        ASSERT_EQ(Running<HomeScene>(), home);
        TapNode(home->Item(HomeScene::kTeach));
        ASSERT_EQ(GameSave::Share()->messageId, 4);
        engine::Node* button = FindPicture(engine::Director::get().runningScene(), answer);
        ASSERT_NE(button, nullptr);
        TapNode(button);
        RunFrames(2);
    }
    ASSERT_NE(Running<TeachScene>(), nullptr) << "yes opens the tour";
    EXPECT_EQ(Window()->mode, 3);
    EXPECT_EQ(Window()->lineIndex, 0);
}

}  // namespace
