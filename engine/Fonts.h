#pragma once
// Fonts: every font name the game uses maps to a TrueType file through one table; an unknown
// name falls back to the default (CJK) font. Fonts are opened once per file and size.
#include <cstddef>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

namespace fonts {
// The file a font name maps to (absolute path), or "" when no font file exists at all.
std::string fileFor(const std::string& fontName);
// An open font at a pixel size, or null (one log line) when no font can be opened.
_TTF_Font* open(const std::string& fontName, int pixelSize);
// Width in pixels of UTF-8 text set in an open font (one line); 0 when it cannot be measured.
int pixelWidth(_TTF_Font* font, const std::string& utf8);
// Width in design points of UTF-8 text set in that font and size (one line).
float measureWidth(const std::string& fontName, float size, const std::string& utf8);
float lineHeight(const std::string& fontName, float size);
// The pixel size a design-point size is set at (size × content scale factor, at least 1).
int pixelSizeFor(float size);
// UTF-8 text broken into lines: at every "\n", and when maxWidth > 0 (design points) wherever a
// line would grow wider: between any two CJK characters, at spaces in Latin text, and inside a
// word only when it alone is too wide. Closing punctuation never starts a line.
std::vector<std::string> wrapLines(const std::string& fontName, float size, const std::string& utf8,
                                   float maxWidth);

// The lines wrapLines makes of a text that grows at its end, with each line's width in pixels
// (0 for an empty line, or when no font opens). Appending measures only the line the new text
// lands on: a text typed, or measured, one character at a time is not laid out from its start
// again at each character.
class TextLines {
public:
    TextLines() = default;
    TextLines(const std::string& fontName, float size, float maxWidth);
    void append(const std::string& utf8);
    const std::string& text() const { return text_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<int>& widths() const { return widths_; }

private:
    struct Glyph {
        size_t at, len;
        char32_t cp;
    };
    // The paragraph being added to, and where breaking it has got to.
    struct Paragraph {
        std::string text;
        std::vector<Glyph> glyphs;  // when wrapping
        size_t start = 0, lastBreak = 0, next = 0;  // the open line, its last break, next glyph
        bool skippingBlanks = false;                // after a break, blanks start no line
        size_t measuredFrom = 0, measuredTo = 0;     // the glyphs measured last
        int measuredPx = -1;
    };
    void take(bool strays);
    void scan();
    void endParagraph();
    void showOpenLines();
    void emitOpenLine();
    void emit(size_t from, size_t to);
    int rangeWidth(size_t from, size_t to);
    int measure(const std::string& line);
    _TTF_Font* font();

    std::string fontName_, text_;
    float size_ = 0;
    bool wrap_ = false;
    int maxPx_ = 0;
    _TTF_Font* font_ = nullptr;  // opened for wrapping, or when a line is first measured
    bool triedFont_ = false;
    unsigned fontsClosed_ = 0;  // closeAll() calls when font_ was opened
    std::vector<std::string> lines_;
    std::vector<int> widths_;
    size_t shown_ = 0;  // entries at the end that show the open paragraph, replaced as text comes
    Paragraph para_;
    // Bytes at the end whose meaning the next bytes decide: a "\r" (dropped at a paragraph's
    // end) or the start of a UTF-8 sequence (stray bytes unless it is completed).
    std::string tail_;
};

void closeAll();  // tests; also at exit
// Fonts opened so far, and closing all but the first `first` of them (which forget the glyphs
// they loaded): a harness that runs many short cases keeps the fonts every case uses open.
size_t openCount();
void closeAllBut(size_t first);
}  // namespace fonts

}  // namespace engine
