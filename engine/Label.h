#pragma once
// A text label in a TrueType font: size, colour, horizontal alignment and optional dimensions
// (a box the text is wrapped and aligned in). Its content size is the measured text, or the
// dimensions when given (a zero height keeps the measured height), known as soon as the text
// is set. The text is drawn white into a texture at the first draw after what it shows
// changed, and tinted by the node's colour.
#include <string>
#include <vector>

#include "Fonts.h"
#include "Node.h"
#include "Texture.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

class Label : public Node {
public:
    Label(const std::string& text, const std::string& fontName, float fontSize,
          Size dimensions = {}, TextAlign align = TextAlign::Left,
          VerticalAlign valign = VerticalAlign::Top);
    static Ptr<Label> create(const std::string& text, const std::string& fontName, float fontSize,
                             Size dimensions = {}, TextAlign align = TextAlign::Left,
                             VerticalAlign valign = VerticalAlign::Top) {
        return make<Label>(text, fontName, fontSize, dimensions, align, valign);
    }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontName() const { return font_; }
    float fontSize() const { return size_; }
    void setDimensions(Size d);
    Size dimensions() const { return dims_; }
    void setAlignment(TextAlign a);
    TextAlign alignment() const { return align_; }
    void setVerticalAlignment(VerticalAlign a);
    VerticalAlign verticalAlignment() const { return valign_; }
    void setFontName(const std::string& name);
    void setFontSize(float size);

    // The text as laid out: one entry per drawn line.
    const std::vector<std::string>& lines() const { return layout_.lines(); }
    // Width of the widest line in design points (the box's width may be larger).
    float widestLine() const { return widest_ / renderedScale_; }
    // The text drawn white, made when first asked for after a change; null for empty text or
    // no font.
    Texture* renderedTexture() const;
    unsigned renderCount() const { return renders_; }  // textures drawn so far

    void draw(RenderContext& ctx) override;

private:
    void relayout();  // lines and sizes; the texture is left to render()
    void measure();   // sizes of the lines laid out
    void render() const;
    std::string text_, font_;
    float size_;
    Size dims_;
    TextAlign align_;
    VerticalAlign valign_;
    fonts::TextLines layout_;
    int widest_ = 0;  // pixels
    int texWidth_ = 0, texHeight_ = 0, lineSkip_ = 0;
    bool hasGlyphs_ = false;
    float renderedScale_ = 0;  // content scale factor the layout was made for
    mutable Ptr<Texture> rendered_;  // white text; tinted by colour when drawn
    mutable bool stale_ = true;
    mutable unsigned renders_ = 0;
};

}  // namespace engine
