// Typing: one character (one UTF-8 sequence) per 50 ms on the engine clock, the break before
// the character that makes a line wider than 440 points, the tap that completes a line, and
// the bobbing cursor.
#include "StoryTest.h"

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// UTF-8 characters of a text.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0x80 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

class Typing : public StoryTest {
protected:
    // The label's text after each frame until the line is typed.
    std::vector<std::string> Steps() {
        std::vector<std::string> seen;
        for (int i = 0; i < 600 && !Typed(); ++i) {
            RunFrames(1);
            const std::string& now = Dialogue()->textLabel->string();
            if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
        }
        return seen;
    }

    // The index of the first character whose prefix is wider than 440 points, or -1.
    int FirstTooWide(const std::vector<std::string>& chars) {
        std::string prefix;
        for (size_t i = 0; i < chars.size(); ++i) {
            prefix += chars[i];
            if (DefaultWidth(prefix) > 440) return int(i);
        }
        return -1;
    }
};

TEST_F(Typing, OneCharacterEveryFiftyMilliseconds) {
    Play({"ABCD"});
    std::vector<int> frames;
    std::string last;
    for (int frame = 1; frame <= 40; ++frame) {
        RunFrames(1);
        const std::string& now = Dialogue()->textLabel->string();
        if (now != last) {
            frames.push_back(frame);
            last = now;
        }
    }
    EXPECT_EQ(last, "ABCD");
    ASSERT_EQ(frames.size(), 4u);
    // 50 ms is exactly three frames of 1/60 s.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 3) << "step " << i;
}

TEST_F(Typing, EachStepCoversOneWholeCharacter) {
    struct Case { std::string text; std::vector<std::string> steps; };
    const Case cases[] = {
        {"中文", {"中", "中文"}},
        {"a𠀀b", {"a", "a𠀀", "a𠀀b"}},            // a four-byte character in one step
        {"é中", {"é", "é中"}},                     // two bytes
        {"你好。", {"你", "你好", "你好。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DropSingletons();
        Play({c.text});
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_EQ(Dialogue()->text, c.text);
    }
}

TEST_F(Typing, ALineIsBrokenBeforeTheCharacterThatMakesItTooWide) {
    // Both while typing and when a tap completes the line at once, with the same result.
    const std::string line = Repeat("一二三四五六七八九十", 4);
    std::vector<std::string> chars = Characters(line);
    int breakAt = FirstTooWide(chars);
    ASSERT_GT(breakAt, 23);  // the touch layout measures from the 24th character on
    std::string before, after;
    for (int i = 0; i < int(chars.size()); ++i) (i < breakAt ? before : after) += chars[i];
    ASSERT_LE(DefaultWidth(after), 440);  // one break is enough
    const std::string expected = before + "\n" + after;

    for (bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "tap" : "typed");
        DropSingletons();
        Play({line});
        if (tap) {
            RunFrames(5);  // a few characters typed, the rest laid out by the tap
            ASSERT_FALSE(Typed());
            Tap();
        } else {
            TypeAll();
        }
        EXPECT_EQ(Dialogue()->text, expected);
        EXPECT_EQ(Dialogue()->textLabel->string(), expected);
        EXPECT_LE(Dialogue()->textLabel->contentSize().width, 440);
    }
}

TEST_F(Typing, ShortLinesAreNotMeasuredByTheTapLayout) {
    // At 30 points 23 characters are far wider than 440, yet the tap leaves them on one line;
    // typing breaks them.
    data->fontSize = 30;
    const std::string line = Repeat("字", 23);
    ASSERT_GT(DefaultWidth(line), 440);

    Play({line});
    Tap();
    EXPECT_EQ(Dialogue()->text, line);

    DropSingletons();
    Play({line});
    TypeAll();
    EXPECT_NE(Dialogue()->text.find('\n'), std::string::npos);
}

TEST_F(Typing, TheTapLayoutCountsOnAcrossTheTextsOwnBreaks) {
    // At 30 points about 14 characters fill a line. The count of characters since the last
    // inserted break runs on over a break written in the script, so the middle piece is
    // measured early; after an inserted break, and in the last piece, it starts again and the
    // first 23 characters go unmeasured.
    data->fontSize = 30;
    const std::string first = Repeat("字", 10);
    const std::string middle = Repeat("中", 30);
    const std::string last = Repeat("文", 30);
    const int breakAt = FirstTooWide(Characters(middle));
    ASSERT_GE(breakAt, 12);
    ASSERT_LT(breakAt, 23);
    Play({first + "\\n" + middle + "\\n" + last});
    Tap();
    const std::string expected = first + "\n" + Repeat("中", breakAt) + "\n" + Repeat("中", 30 - breakAt) + "\n" +
                                 Repeat("文", 23) + "\n" + Repeat("文", 7);
    EXPECT_EQ(Dialogue()->text, expected);
}

TEST_F(Typing, ATapCompletesTheLineAndTheNextGoesOn) {
    Play({"第一句话很长很长", "第二句"});
    RunFrames(4);
    ASSERT_FALSE(Typed());
    Tap();
    GameDialogue* d = Dialogue();
    EXPECT_TRUE(Typed());
    EXPECT_EQ(d->textLabel->string(), "第一句话很长很长");
    EXPECT_TRUE(d->cursorSprite->isVisible());
    EXPECT_EQ(d->lineIndex, 0);

    Tap();
    EXPECT_EQ(d->lineIndex, 1);
    EXPECT_EQ(d->text, "第二句");
    EXPECT_EQ(d->textLabel->string(), "");
    EXPECT_FALSE(d->cursorSprite->isVisible());
    EXPECT_EQ(data->record()->textLine, 2);
    // The tap restarts the clock: the first character comes 50 ms later.
    RunFrames(2);
    EXPECT_EQ(d->textLabel->string(), "");
    RunFrames(1);
    EXPECT_EQ(d->textLabel->string(), "第");
}

TEST_F(Typing, TheCursorBobsAtTheCornerOnceTheLineIsShown) {
    Play({"好"});
    GameDialogue* d = Dialogue();
    EXPECT_FALSE(d->cursorSprite->isVisible());
    TypeAll();
    RunFrames(1);
    ASSERT_TRUE(d->cursorSprite->isVisible());
    EXPECT_EQ(d->cursorSprite->position(), (engine::Vec2{450, 20}));
    EXPECT_EQ(d->cursorSprite->numberOfRunningActions(), 1u);
    RunFrames(18);  // 0.3 s: the first half of the bob
    EXPECT_NEAR(d->cursorSprite->position().y, 25, 0.01);
    RunFrames(18);
    EXPECT_NEAR(d->cursorSprite->position().y, 20, 0.01);
}

TEST_F(Typing, TheBoxIsLaidOutInTheScene) {
    Play({"好"});
    GameDialogue* d = Dialogue();
    ASSERT_TRUE(d->frameSprite && d->textLabel && d->nameLabel && d->cursorSprite);
    EXPECT_EQ(scene->getChildByTag(1), d->frameSprite);
    EXPECT_EQ(scene->getChildByTag(2), d->textLabel);
    EXPECT_EQ(scene->getChildByTag(3), d->cursorSprite);
    EXPECT_EQ(d->frameSprite->anchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(d->frameSprite->position(), (engine::Vec2{0, 0}));
    EXPECT_EQ(d->nameLabel->parent(), d->frameSprite);
    EXPECT_EQ(d->nameLabel->position(), (engine::Vec2{82, 110}));
    EXPECT_EQ(d->textLabel->anchorPoint(), (engine::Vec2{0, 1}));
    EXPECT_EQ(d->textLabel->position(), (engine::Vec2{20, 85}));
    EXPECT_EQ(d->textLabel->zOrder(), 10);
    EXPECT_FLOAT_EQ(d->textLabel->fontSize(), 18);
}
