#include "Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "Fonts.h"
#include "Renderer.h"
#include "View.h"

namespace engine {

namespace {

float scaleFactor() {
    float f = View::get().contentScaleFactor();
    return f > 0 ? f : 1;
}

// Lines of white text overlap where the line skip is tighter than the glyph boxes; keeping the
// stronger coverage merges them without darkening edges.
void mergeCoverage(SDL_Surface* line, SDL_Surface* dst, int x0, int y0) {
    // Blended text comes as ARGB8888, whose alpha can be read in place.
    const bool argb = line->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* src = argb ? line : SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return;
    const int fromX = std::max(0, -x0), toX = std::min(src->w, dst->w - x0);
    const int fromY = std::max(0, -y0), toY = std::min(src->h, dst->h - y0);
    for (int y = fromY; y < toY; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + y * src->pitch);
        auto* d = static_cast<uint8_t*>(dst->pixels) + (y0 + y) * dst->pitch;
        for (int x = fromX; x < toX; ++x) {
            const uint8_t a = uint8_t(s[x] >> 24);
            uint8_t& da = d[(x0 + x) * 4 + 3];
            if (a > da) da = a;
        }
    }
    if (!argb) SDL_FreeSurface(src);
}

}  // namespace

Label::Label(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
             TextAlign align, VerticalAlign valign)
    : text_(text), font_(fontName), size_(fontSize), dims_(dimensions), align_(align), valign_(valign) {
    setAnchorPoint({0.5f, 0.5f});
    relayout();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    const bool grows = text.size() > text_.size() && text.compare(0, text_.size(), text_) == 0;
    text_ = text;
    // Typing, and measuring a text character by character, add at the end: only the last line
    // is laid out again.
    if (grows && renderedScale_ == scaleFactor()) {
        layout_.append(text_.substr(layout_.text().size()));
        measure();
    } else {
        relayout();
    }
}

void Label::setDimensions(Size d) {
    if (d == dims_) return;
    dims_ = d;
    relayout();
}

void Label::setAlignment(TextAlign a) {
    if (a == align_) return;
    align_ = a;
    relayout();
}

void Label::setVerticalAlignment(VerticalAlign a) {
    if (a == valign_) return;
    valign_ = a;
    relayout();
}

void Label::setFontName(const std::string& name) {
    if (name == font_) return;
    font_ = name;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == size_) return;
    size_ = size;
    relayout();
}

// Measuring is cheap and done at once, so sizes are right as soon as the text is set; drawing
// the glyphs waits for the first draw, so a text set many times between frames (typing, or
// a line measured character by character) is drawn once.
void Label::relayout() {
    renderedScale_ = scaleFactor();
    layout_ = fonts::TextLines(font_, size_, dims_.width);
    layout_.append(text_);
    measure();
}

void Label::measure() {
    const float csf = renderedScale_;
    rendered_ = nullptr;
    stale_ = true;
    const std::vector<std::string>& lines = layout_.lines();
    const bool empty = std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); });
    TTF_Font* font = empty ? nullptr : fonts::open(font_, fonts::pixelSizeFor(size_));
    hasGlyphs_ = font != nullptr;
    lineSkip_ = font ? TTF_FontLineSkip(font) : 0;
    const std::vector<int>& widths = layout_.widths();
    widest_ = font && !widths.empty() ? *std::max_element(widths.begin(), widths.end()) : 0;
    texWidth_ = dims_.width > 0 ? int(std::lround(dims_.width * csf)) : widest_;
    const int blockH = lineSkip_ * int(lines.size());
    texHeight_ = dims_.height > 0 ? int(std::lround(dims_.height * csf)) : blockH;
    setContentSize({dims_.width > 0 ? dims_.width : texWidth_ / csf,
                    dims_.height > 0 ? dims_.height : texHeight_ / csf});
}

Texture* Label::renderedTexture() const {
    if (stale_) render();
    return rendered_;
}

void Label::render() const {
    stale_ = false;
    TTF_Font* font = hasGlyphs_ ? fonts::open(font_, fonts::pixelSizeFor(size_)) : nullptr;
    if (!font || texWidth_ <= 0 || texHeight_ <= 0) return;
    ++renders_;
    rendered_ = Texture::createEmpty(texWidth_, texHeight_);
    if (!rendered_) return;
    SDL_Surface* dst = rendered_->surface();
    // Transparent white, so smooth scaling fades edges to white rather than black.
    SDL_FillRect(dst, nullptr, SDL_MapRGBA(dst->format, 255, 255, 255, 0));
    const std::vector<std::string>& lines = layout_.lines();
    const std::vector<int>& widths = layout_.widths();
    const int blockH = lineSkip_ * int(lines.size());
    int top = 0;
    if (dims_.height > 0 && valign_ == VerticalAlign::Center) top = (texHeight_ - blockH) / 2;
    if (dims_.height > 0 && valign_ == VerticalAlign::Bottom) top = texHeight_ - blockH;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines starting below a box's bottom edge leave no pixel in it, nor do the ones after.
        if (lineSkip_ > 0 && top + int(i) * lineSkip_ >= texHeight_) break;
        if (lines[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) continue;
        int x = 0;
        if (align_ == TextAlign::Center) x = (texWidth_ - widths[i]) / 2;
        if (align_ == TextAlign::Right) x = texWidth_ - widths[i];
        mergeCoverage(line, dst, x, top + int(i) * lineSkip_);
        SDL_FreeSurface(line);
    }
}

void Label::draw(RenderContext& ctx) {
    if (renderedScale_ != scaleFactor()) relayout();
    Texture* texture = renderedTexture();
    if (!texture) return;
    Size px = texture->pixelSize();
    Size s = contentSize();
    ctx.drawTexture(texture, Rect(0, 0, px.width, px.height), Rect(0, 0, s.width, s.height), color(),
                    opacity());
}

}  // namespace engine
