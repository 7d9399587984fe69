#pragma once
// Labels drawn into a canvas with a TrueType font (the CJK font by default), fitted to a box.
#include <string>
#include <vector>

#include "Canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace contentgen {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

struct TextBox {
    float x = 0, y = 0, w = 0, h = 0;  // the area the text must fit in
};

struct TextStyle {
    Colorf ink{1, 1, 1, 1};
    Colorf outline{0, 0, 0, 0.6f};  // alpha 0: none
    int maxSize = 64;               // pixel size of the first line at most
    float subScale = 0.5f;          // later lines, relative to the first
};

// How a label came out: the size of its first line and whether every line fitted the box.
struct LabelFit {
    int size = 0;
    bool fits = true;
};

// Below this a first line is hard to read on a phone.
constexpr int kSmallestReadableLabel = 9;

class TextPainter {
public:
    explicit TextPainter(const std::string& fontPath = kDefaultFont);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool ok() const { return font_ != nullptr; }
    const std::string& error() const { return error_; }

    // The largest first-line size (at most style.maxSize, at least 6) that fits every line.
    int fitSize(const std::vector<std::string>& lines, const TextBox& box, const TextStyle& style);
    // The width of one line at a pixel size.
    int textWidth(const std::string& text, int size) { return measure(text, size).w; }
    // Draws the lines centred in the box, each one centred on its own.
    LabelFit draw(Canvas& canvas, const std::vector<std::string>& lines, const TextBox& box,
              const TextStyle& style);

private:
    struct Measured { int w = 0, h = 0; };
    Measured measure(const std::string& text, int size);
    void drawLine(Canvas& canvas, const std::string& text, int size, float cx, float top,
                  const TextStyle& style);
    int lineSize(size_t index, int first, const TextStyle& style) const;
    bool fits(const std::vector<std::string>& lines, const TextBox& box, const TextStyle& style, int size);

    TTF_Font* font_ = nullptr;
    bool ttfStarted_ = false;
    std::string error_;
};

}  // namespace contentgen
