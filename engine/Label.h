#pragma once
// A text label in a TrueType font: size, colour, horizontal alignment and optional dimensions
// (a box the text is wrapped and aligned in). Its content size is the measured text, or the
// dimensions when given.
#include <string>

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

    void draw(RenderContext& ctx) override;

private:
    void relayout();
    std::string text_, font_;
    float size_;
    Size dims_;
    TextAlign align_;
    VerticalAlign valign_;
    Ptr<Texture> rendered_;  // white text; tinted by colour when drawn
};

}  // namespace engine
