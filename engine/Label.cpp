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
    SDL_Surface* src = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!src) return;
    for (int y = 0; y < src->h; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* s = static_cast<const uint8_t*>(src->pixels) + y * src->pitch;
        auto* d = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        for (int x = 0; x < src->w; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst->w) continue;
            uint8_t a = s[x * 4 + 3];
            if (a > d[dx * 4 + 3]) d[dx * 4 + 3] = a;
        }
    }
    SDL_FreeSurface(src);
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
    text_ = text;
    relayout();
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
    const float csf = scaleFactor();
    renderedScale_ = csf;
    rendered_ = nullptr;
    stale_ = true;
    lines_ = fonts::wrapLines(font_, size_, text_, dims_.width);
    const bool empty = std::all_of(lines_.begin(), lines_.end(), [](const std::string& l) { return l.empty(); });
    TTF_Font* font = empty ? nullptr : fonts::open(font_, fonts::pixelSizeFor(size_));
    hasGlyphs_ = font != nullptr;

    widths_.clear();
    int widest = 0;
    lineSkip_ = font ? TTF_FontLineSkip(font) : 0;
    for (const std::string& l : lines_) {
        int w = 0, h = 0;
        if (font && !l.empty()) TTF_SizeUTF8(font, l.c_str(), &w, &h);
        widths_.push_back(w);
        widest = std::max(widest, w);
    }
    texWidth_ = dims_.width > 0 ? int(std::lround(dims_.width * csf)) : widest;
    const int blockH = lineSkip_ * int(lines_.size());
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
    const int blockH = lineSkip_ * int(lines_.size());
    int top = 0;
    if (dims_.height > 0 && valign_ == VerticalAlign::Center) top = (texHeight_ - blockH) / 2;
    if (dims_.height > 0 && valign_ == VerticalAlign::Bottom) top = texHeight_ - blockH;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, lines_[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) continue;
        int x = 0;
        if (align_ == TextAlign::Center) x = (texWidth_ - widths_[i]) / 2;
        if (align_ == TextAlign::Right) x = texWidth_ - widths_[i];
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
