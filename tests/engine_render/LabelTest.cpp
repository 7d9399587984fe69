// Text measured and set in the real CJK font: widths, line breaking, alignment and drawing.
#include "Label.h"
#include "RenderTestEnv.h"

using namespace engine;
using rt::kBlack;

namespace {

// Expected widths are measured through this same name instead of being written as numbers, so they
// follow whatever face the machine resolves it to.
const char* kFont = "TimesNewRomanPSMT";

// The base fixture is set up first, then the whole case is skipped when the font has no file.
// Without the skip, the measurements below would fail for want of a font rather than for a fault
// in layout.
class LabelTest : public rt::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (fonts::fileFor(kFont).empty()) GTEST_SKIP() << "the CJK font is not installed";
    }

    // Columns and rows of the frame that hold any ink, as [first, last] (-1 when none).
    struct Ink { int left = -1, right = -1, top = -1, bottom = -1; };
    // Rows are scanned from the top, so the first inked row fixes top once and each later one
    // overwrites bottom. Columns restart at 0 on each row, so left and right have to be kept as a
    // running minimum and maximum.
    static Ink inkOf(const HeadlessFrame& frame) {
        Ink ink;
        SDL_Surface* s = frame.surface();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Color4B c = frame.pixel(x, y);
                // Faint antialiased edges do not count as ink: a grey of 60 sums to 180 and is
                // skipped, a grey of 70 sums to 210 and counts.
                if (c.r + c.g + c.b < 200) continue;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
        return ink;
    }
};

TEST_F(LabelTest, EveryGameFontNameHasAFile) {
    for (const char* name : {"TimesNewRomanPSMT", "Verdana", "Verdana-Bold", "Arial", "Arial-BoldMT", "Helvetica",
                             "Helvetica-Bold", "MarkerFelt-Thin", "STHeitiSC-Medium", "FZCuYuan-M03S", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fonts::fileFor(name).empty());
        EXPECT_NE(fonts::open(name, 16), nullptr);
    }
    // An unknown name falls back to the default font.
    EXPECT_EQ(fonts::fileFor("NoSuchFace"), fonts::fileFor(""));
    // The fallback is silent: neither the listed names nor the unknown one may leave a log line.
    EXPECT_TRUE(logbuf::lines().empty());
}

// A harness keeps the fonts every case uses and closes the ones a case opened.
TEST_F(LabelTest, ClosingAllButTheFirstFontsKeepsThoseOpen) {
    // The open counts below are absolute, so the case has to start from no open fonts, whatever
    // ran before it.
    fonts::closeAll();
    // This one must be opened before the measurement, because closeAllBut(1) keeps fonts by the
    // order they were opened.
    auto* kept = fonts::open(kFont, fonts::pixelSizeFor(16));
    ASSERT_NE(kept, nullptr);
    const float width = fonts::measureWidth(kFont, 8, "开始游戏");  // another size
    EXPECT_GT(width, 0);
    EXPECT_EQ(fonts::openCount(), 2u);

    fonts::closeAllBut(1);
    EXPECT_EQ(fonts::openCount(), 1u);
    // The same pointer with the count still at 1 shows that the font stayed open, so a caller may
    // go on using a font among those kept.
    EXPECT_EQ(fonts::open(kFont, fonts::pixelSizeFor(16)), kept);
    EXPECT_EQ(fonts::openCount(), 1u);
    EXPECT_FLOAT_EQ(fonts::measureWidth(kFont, 8, "开始游戏"), width);
    EXPECT_EQ(fonts::openCount(), 2u);  // the other size opened again
}

TEST_F(LabelTest, ChineseIsWiderThanLatinOfTheSameLength) {
    // Both strings are four characters long, so the difference comes from the glyphs and not from
    // the count.
    EXPECT_GT(fonts::measureWidth(kFont, 18, "开始游戏"), fonts::measureWidth(kFont, 18, "Play"));
    EXPECT_GT(fonts::measureWidth(kFont, 18, "你好"), 0);
    EXPECT_EQ(fonts::measureWidth(kFont, 18, ""), 0);
}

TEST_F(LabelTest, WidthGrowsWithSize) {
    // Starting from 0 makes the first comparison check that even size 8 has a width.
    float previous = 0;
    for (float size : {8.f, 12.f, 16.f, 24.f, 36.f}) {
        float w = fonts::measureWidth(kFont, size, "第一章 Start");
        EXPECT_GT(w, previous) << "size " << size;
        previous = w;
    }
}

TEST_F(LabelTest, MeasuresInDesignPoints) {
    float atOne = fonts::measureWidth(kFont, 16, "设置");
    View::get().setContentScaleFactor(2);
    // The text is now measured with a font of twice the pixel size and brought back to points.
    // Glyph widths may round differently at the two sizes, hence the tolerance of one point.
    EXPECT_NEAR(fonts::measureWidth(kFont, 16, "设置"), atOne, 1.0f);
    EXPECT_EQ(fonts::pixelSizeFor(16), 32);
}

TEST_F(LabelTest, ContentSizeIsTheMeasuredText) {
    Ptr<Label> l = Label::create("存档读档", kFont, 18);
    EXPECT_EQ(l->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(l->contentSize().width, fonts::measureWidth(kFont, 18, "存档读档"));
    EXPECT_FLOAT_EQ(l->contentSize().height, fonts::lineHeight(kFont, 18));
    ASSERT_EQ(l->lines().size(), 1u);
    // An empty label has no size and a null texture, so code that uses renderedTexture() has to
    // allow for null.
    Ptr<Label> empty = Label::create("", kFont, 18);
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    EXPECT_EQ(empty->renderedTexture(), nullptr);
}

TEST_F(LabelTest, NewlinesBreakLines) {
    Ptr<Label> one = Label::create("第一行", kFont, 16);
    Ptr<Label> two = Label::create("第一行\n第二行", kFont, 16);
    // The two newlines in a row keep an empty line between them: 上, nothing, 下 makes three.
    Ptr<Label> blank = Label::create("上\n\n下", kFont, 16);
    EXPECT_EQ(two->lines(), (std::vector<std::string>{"第一行", "第二行"}));
    EXPECT_FLOAT_EQ(two->contentSize().height, 2 * one->contentSize().height);
    // The width is that of the widest line, not a sum. Both lines hold three full-width
    // characters, so it equals the width of one.
    EXPECT_FLOAT_EQ(two->contentSize().width, one->contentSize().width);
    EXPECT_EQ(blank->lines().size(), 3u);
}

TEST_F(LabelTest, WrapsInsideItsDimensions) {
    const std::string text = "今天是开学的第一天，我终于来到了这所学校。";
    Ptr<Label> free = Label::create(text, kFont, 16);
    // A height of 0 leaves the height open: the width stays at 100 and the height grows by one
    // line height for each line.
    Ptr<Label> boxed = Label::create(text, kFont, 16, Size(100, 0));
    EXPECT_EQ(free->lines().size(), 1u);
    EXPECT_GT(boxed->lines().size(), 2u);
    EXPECT_EQ(boxed->contentSize().width, 100);
    EXPECT_FLOAT_EQ(boxed->contentSize().height, boxed->lines().size() * fonts::lineHeight(kFont, 16));
    std::string joined;
    for (const std::string& line : boxed->lines()) {
        EXPECT_LE(fonts::measureWidth(kFont, 16, line), 100) << line;
        // rfind with position 0 can only match at the very start, so a result of 0 means that the
        // line begins with the mark.
        EXPECT_NE(line.rfind("，", 0), 0u) << "a line starts with a comma: " << line;
        EXPECT_NE(line.rfind("。", 0), 0u) << "a line starts with a full stop: " << line;
        joined += line;
    }
    EXPECT_EQ(joined, text);  // CJK lines break between characters, nothing lost
    // With both dimensions given, the content size is the box itself, however much room the text
    // takes.
    Ptr<Label> fixed = Label::create(text, kFont, 16, Size(100, 200));
    EXPECT_EQ(fixed->contentSize(), Size(100, 200));
}

TEST_F(LabelTest, ClosingPunctuationNeverStartsALine) {
    // The extra point keeps rounding from pushing the sixth character out of a line meant to hold
    // exactly six.
    float sixChars = fonts::measureWidth(kFont, 16, "今天是开学的") + 1;
    auto lines = fonts::wrapLines(kFont, 16, "今天是开学的，第一天。", sixChars);
    ASSERT_EQ(lines.size(), 2u);
    // Six characters fit, but the comma would then open the second line. The sixth character, 的,
    // moves down with it, leaving five here and six below.
    EXPECT_EQ(lines[0], "今天是开学");
    EXPECT_EQ(lines[1], "的，第一天。");
}

TEST_F(LabelTest, LatinWrapsAtSpaces) {
    float room = fonts::measureWidth(kFont, 16, "hello world") + 1;
    auto lines = fonts::wrapLines(kFont, 16, "hello world again and again", room);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "hello world");
    for (const std::string& l : lines) {
        EXPECT_FALSE(l.empty());
        // The space at a break belongs to neither line, so joining wrapped Latin lines does not
        // give the text back, unlike the CJK case above.
        EXPECT_NE(l.front(), ' ') << l;
        EXPECT_NE(l.back(), ' ') << l;
    }
    // A word wider than the box is cut where it must be.
    auto cut = fonts::wrapLines(kFont, 16, "abcdefghijklmnopqrstuvwxyz", fonts::measureWidth(kFont, 16, "abcdef"));
    // 26 letters in room for about six need more than three pieces, and the join below shows that
    // cutting inside a word drops no letter.
    EXPECT_GT(cut.size(), 3u);
    std::string joined;
    for (const std::string& l : cut) joined += l;
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
    // No room at all still gives one character a line rather than looping.
    EXPECT_EQ(fonts::wrapLines(kFont, 16, "中文", 1).size(), 2u);
}

TEST_F(LabelTest, MixedTextBreaksBeforeChineseAndAtSpaces) {
    float room = fonts::measureWidth(kFont, 16, "Lumen 学") + 1;
    auto lines = fonts::wrapLines(kFont, 16, "Lumen 学园生活", room);
    ASSERT_GE(lines.size(), 2u);
    // The break falls between 学 and 园 with no space there; breaking at spaces alone would have
    // left only "Lumen" on this line.
    EXPECT_EQ(lines[0], "Lumen 学");
}

TEST_F(LabelTest, RendersAgainOnlyWhenWhatItShowsChanges) {
    Ptr<Label> l = Label::create("金币", kFont, 16);
    ASSERT_NE(l->renderedTexture(), nullptr);
    // The count is read after the first texture was made, so n already includes that render.
    unsigned n = l->renderCount();
    // None of these calls may cost a render: text, dimensions and alignment are set to what they
    // already are, while colour, opacity and position take effect when the texture is drawn.
    l->setString("金币");
    l->setColor({255, 0, 0});
    l->setOpacity(100);
    l->setPosition(10, 10);
    l->setDimensions(Size());
    l->setAlignment(TextAlign::Left);
    l->renderedTexture();
    EXPECT_EQ(l->renderCount(), n);
    l->setString("金币 100");
    l->renderedTexture();
    EXPECT_EQ(l->renderCount(), n + 1);
    EXPECT_GT(l->contentSize().width, fonts::measureWidth(kFont, 16, "金币"));
    // The unary plus turns each lambda into a plain function pointer. Every lambda has a type of
    // its own, and the braced list needs one common type.
    for (auto change : {+[](Label& x) { x.setDimensions(Size(200, 0)); },
                        +[](Label& x) { x.setAlignment(TextAlign::Right); },
                        +[](Label& x) { x.setFontSize(20); }}) {
        change(*l);
        // Asking for the texture after each change gives each its own render; asked once after the
        // loop, the three would share one. That makes n + 1 + 3 = n + 4.
        l->renderedTexture();
    }
    EXPECT_EQ(l->renderCount(), n + 4);
}

TEST_F(LabelTest, ATextSetManyTimesBetweenDrawsIsDrawnOnce) {
    Ptr<Label> l = Label::create("", kFont, 16);
    const unsigned n = l->renderCount();
    std::string typed;
    float lastWidth = 0;
    for (const char* piece : {"今", "天", "的", "阳", "光", "真", "好"}) {
        typed += piece;
        l->setString(typed);
        // Sizes are measured at once: callers break lines by them.
        EXPECT_GT(l->contentSize().width, lastWidth) << typed;
        lastWidth = l->contentSize().width;
    }
    // Setting the text seven times and reading its size each time has rendered nothing: measuring
    // does not need the texture.
    EXPECT_EQ(l->renderCount(), n);
    EXPECT_FLOAT_EQ(lastWidth, fonts::measureWidth(kFont, 16, typed));
    l->setPosition(10, 10);
    HeadlessFrame frame(200, 40);
    drawInto(frame, l);
    drawInto(frame, l);
    // The first draw renders the final text and the second reuses that texture.
    EXPECT_EQ(l->renderCount(), n + 1);
}

TEST_F(LabelTest, DrawsTintedText) {
    Ptr<Label> l = Label::create("好", kFont, 24);
    l->setColor({255, 0, 0});
    l->setPosition(20, 20);
    HeadlessFrame frame(40, 40);
    drawInto(frame, l);
    int red = 0, other = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Color4B c = frame.pixel(x, y);
            // Soft edges of red text on black are darker reds such as (120, 0, 0) and fall in
            // neither count. Only green or blue, which the tint must remove, counts as other.
            if (c.r > 200 && c.g == 0 && c.b == 0) ++red;
            else if (c.g > 0 || c.b > 0) ++other;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelTest, AlignsInsideItsBox) {
    // A 200 × 60 box with its bottom-left at the frame's; one short word in it.
    struct Case { TextAlign h; VerticalAlign v; bool left, right, top, bottom; };
    const Case cases[] = {
        {TextAlign::Left, VerticalAlign::Top, true, false, true, false},
        {TextAlign::Right, VerticalAlign::Bottom, false, true, false, true},
        {TextAlign::Center, VerticalAlign::Center, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.h) << "/" << int(c.v));
        Ptr<Label> l = Label::create("确定", kFont, 16, Size(200, 60), c.h, c.v);
        // With the anchor at the corner and the position left alone, label points and frame
        // columns line up, so the margins below can be read straight from the ink.
        l->setAnchorPoint({0, 0});
        HeadlessFrame frame(200, 60);
        drawInto(frame, l);
        Ink ink = inkOf(frame);
        // A blank frame gives -1, which would pass for touching the left and top edges in the
        // checks below.
        ASSERT_GE(ink.left, 0) << "nothing drawn";
        // An edge counts as touched when ink lies within 10 pixels of it: columns 0 to 9 or 190 to
        // 199, rows 0 to 9 or 50 to 59. Both outcomes are checked, so text at the left must also
        // keep off the right.
        EXPECT_EQ(ink.left < 10, c.left) << "left " << ink.left;
        EXPECT_EQ(ink.right > 189, c.right) << "right " << ink.right;
        EXPECT_EQ(ink.top < 10, c.top) << "top " << ink.top;
        EXPECT_EQ(ink.bottom > 49, c.bottom) << "bottom " << ink.bottom;
        if (c.h == TextAlign::Center) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
        }
        if (c.v == VerticalAlign::Center) {
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
        }
    }
}

TEST_F(LabelTest, LinesAlignAgainstEachOther) {
    // Without a box, the longer second line sets the width that the first is aligned in.
    Ptr<Label> l = Label::create("一\n一二三四五六", kFont, 16, Size(), TextAlign::Right);
    l->setAnchorPoint({0, 0});
    Size s = l->contentSize();
    HeadlessFrame frame(int(s.width), int(s.height));
    drawInto(frame, l);
    // The short first line hugs the right edge; its left part stays empty.
    Ink firstLine;
    // Row 0 is the top of the frame, so the upper half holds only the first of the two lines.
    for (int y = 0; y < int(s.height / 2); ++y)
        for (int x = 0; x < int(s.width); ++x)
            if (frame.pixel(x, y).r > 100 && (firstLine.left < 0 || x < firstLine.left)) firstLine.left = x;
    // One character in a line of six starts at about 5/6 of the width when set right, against
    // about 5/12 when centred and 0 when set left, so only right alignment passes. An empty line
    // leaves -1 and fails too.
    EXPECT_GT(firstLine.left, int(s.width / 2));
}

TEST_F(LabelTest, FollowsTheContentScaleFactor) {
    View::get().setContentScaleFactor(2);
    Ptr<Label> l = Label::create("菜单", kFont, 16);
    ASSERT_NE(l->renderedTexture(), nullptr);
    Size px = l->renderedTexture()->pixelSize();
    // The texture holds two pixels for each point while the content size stays in points; one
    // pixel is allowed for rounding.
    EXPECT_NEAR(px.width, 2 * l->contentSize().width, 1);
    EXPECT_NEAR(px.height, 2 * l->contentSize().height, 1);
    EXPECT_EQ(l->contentSize().height, fonts::lineHeight(kFont, 16));
}

}  // namespace
