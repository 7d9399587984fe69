// Lines laid out as text comes, piece by piece, against the same text laid out at once: typing
// and the dialogue's measuring rely on both giving the same lines and widths.
#include "Label.h"
#include "RenderTestEnv.h"

using namespace engine;

namespace {

const char* kFont = "TimesNewRomanPSMT";

class TextBreakTest : public rt::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (fonts::fileFor(kFont).empty()) GTEST_SKIP() << "the CJK font is not installed";
    }
};

struct Case {
    const char* name;
    std::string text;
};

const Case kTexts[] = {
    {"empty", ""},
    {"chinese with punctuation", "今天是开学的第一天，阳光很好。我们在校门口遇见了她，她说：“早上好！”然后走进了教室。"},
    {"latin words", "the quick brown fox jumps over the lazy dog and keeps on running far away"},
    {"a word longer than the box", "Supercalifragilisticexpialidocious is one word, and so is pneumonoultramicroscopic."},
    {"mixed", "Lumen 学园生活 begins today 在三月的一个早晨, with 小美 and Kai."},
    {"blanks", "  two leading,   three inside   and trailing   "},
    {"blanks after a break", "一二三四五六七八九十          十一十二十三十四"},
    {"explicit breaks", "第一行\n第二行 second line\n\n\n最后一行"},
    {"ends with a break", "一行\n"},
    {"carriage returns", "windows line\r\nnext\r\r\nlone \r return\r"},
    {"wide and narrow", "WWWWWWWWWWWW iiiiiiiiiiii ＷＷＷＷ 𠀀𠀁𠀂 mmm"},
    {"bytes that are not UTF-8", std::string("ab\xE4\xB8 cd\xFF\xFE\xF0\x9F\x98 ef\xC3") + "中\xE4\xB8"},
};

// Wrap widths in design points: none, one glyph, a few, a line.
const float kWidths[] = {0, 1, 30, 61, 150};

// Without a width: the paragraphs, less the "\r" that ends one.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        out.push_back(text.substr(from, nl - from));
    out.push_back(text.substr(from));
    for (std::string& p : out)
        if (!p.empty() && p.back() == '\r') p.pop_back();
    return out;
}

// The text added in pieces of `step` bytes (0: one UTF-8 character at a time).
fonts::TextLines Grown(const std::string& text, float width, size_t step) {
    fonts::TextLines lines(kFont, 16, width);
    for (size_t at = 0; at < text.size();) {
        size_t n = step;
        if (n == 0) {
            unsigned char c = text[at];
            n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        }
        n = std::min(n, text.size() - at);
        lines.append(text.substr(at, n));
        at += n;
    }
    return lines;
}

TEST_F(TextBreakTest, TextAddedInPiecesIsLaidOutAsTheWholeText) {
    const float csf = View::get().contentScaleFactor() > 0 ? View::get().contentScaleFactor() : 1;
    for (const Case& c : kTexts)
        for (float width : kWidths) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(width));
            fonts::TextLines whole(kFont, 16, width);
            whole.append(c.text);
            EXPECT_EQ(whole.lines(), fonts::wrapLines(kFont, 16, c.text, width));
            if (width == 0) {
                EXPECT_EQ(whole.lines(), Paragraphs(c.text));
            }
            ASSERT_EQ(whole.widths().size(), whole.lines().size());
            for (size_t i = 0; i < whole.lines().size(); ++i)
                EXPECT_FLOAT_EQ(whole.widths()[i] / csf, fonts::measureWidth(kFont, 16, whole.lines()[i]))
                    << whole.lines()[i];

            for (size_t step : {size_t(0), size_t(1), size_t(2), size_t(5)}) {
                SCOPED_TRACE("pieces of " + std::to_string(step));
                fonts::TextLines grown = Grown(c.text, width, step);
                EXPECT_EQ(grown.text(), c.text);
                EXPECT_EQ(grown.lines(), whole.lines());
                EXPECT_EQ(grown.widths(), whole.widths());
            }
        }
}

// A label typed into, with a break put in now and then as the dialogue does, against a label
// given the final text at once.
TEST_F(TextBreakTest, ATypedLabelMatchesOneSetAtOnce) {
    for (const Case& c : kTexts)
        for (Size box : {Size{}, Size{61, 0}, Size{150, 80}}) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(box.width));
            Ptr<Label> typed = Label::create("", kFont, 16, box);
            std::string shown;
            for (size_t at = 0; at < c.text.size(); ++at) {
                shown += c.text[at];
                typed->setString(shown);
                if (at % 17 == 16) {  // not a growth: laid out from the start
                    shown.insert(shown.size() - 1, "\n");
                    typed->setString(shown);
                }
            }
            Ptr<Label> once = Label::create(shown, kFont, 16, box);
            EXPECT_EQ(typed->lines(), once->lines());
            EXPECT_EQ(typed->contentSize(), once->contentSize());
            EXPECT_FLOAT_EQ(typed->widestLine(), once->widestLine());
            float widest = 0;
            for (const std::string& line : once->lines())
                widest = std::max(widest, fonts::measureWidth(kFont, 16, line));
            EXPECT_FLOAT_EQ(once->widestLine(), widest);
        }
}

// Closing the fonts (between tests, between fuzz inputs) does not leave a growing text measuring
// with a font that is gone.
TEST_F(TextBreakTest, GrowsOnAfterTheFontsAreClosed) {
    Ptr<Label> label = Label::create("开始", kFont, 16, Size{61, 0});
    fonts::closeAll();
    label->setString("开始游戏吧，今天也要加油哦");
    EXPECT_EQ(label->lines(), fonts::wrapLines(kFont, 16, "开始游戏吧，今天也要加油哦", 61));
}

}  // namespace
