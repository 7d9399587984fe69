#include "Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

#include "Headless.h"
#include "Log.h"
#include "View.h"

namespace engine {
namespace fonts {

namespace {

// The largest font size opened, in pixels: more than any line on a phone or tablet needs.
constexpr int kMaxPixelSize = 512;

constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// Every font name the game asks for. They all share the one CJK font for now; giving a name
// its own face is a change of this table only.
const std::map<std::string, std::string>& fontTable() {
    static const std::map<std::string, std::string> table = {
        {"TimesNewRomanPSMT", kCjkFont}, {"Verdana", kCjkFont},         {"Verdana-Bold", kCjkFont},
        {"Arial", kCjkFont},             {"Arial-BoldMT", kCjkFont},    {"Helvetica", kCjkFont},
        {"Helvetica-Bold", kCjkFont},    {"MarkerFelt-Thin", kCjkFont}, {"STHeitiSC-Medium", kCjkFont},
        {"FZCuYuan-M03S", kCjkFont},     {"", kCjkFont},
    };
    return table;
}
constexpr const char* kDefaultFont = kCjkFont;

struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> byFileAndSize;
    ~OpenFonts() {
        for (auto& [key, f] : byFileAndSize) TTF_CloseFont(f);
    }
};

// A font file read once: FreeType then loads glyphs from memory instead of seeking and reading
// the file for each one (shaping asks for every glyph's advance on every measure).
const std::string* fileBytes(const std::string& file) {
    static std::map<std::string, std::unique_ptr<std::string>> files;
    auto it = files.find(file);
    if (it != files.end()) return it->second.get();
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0 || size > INT_MAX) return nullptr;  // the memory stream takes an int size
    auto bytes = std::make_unique<std::string>(size_t(size), '\0');
    in.seekg(0);
    if (!in.read(bytes->data(), std::streamsize(bytes->size()))) return nullptr;
    return files.emplace(file, std::move(bytes)).first->second.get();
}

std::vector<std::pair<std::string, int>>& openingOrder() {
    static std::vector<std::pair<std::string, int>> order;
    return order;
}

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static OpenFonts fonts;  // closed at exit
    return fonts.byFileAndSize;
}

float scaleFactor() {
    float f = View::get().contentScaleFactor();
    return f > 0 ? f : 1;
}

// One UTF-8 character starting at s[i]; a stray byte counts as one character.
size_t charLength(const std::string& s, size_t i) {
    unsigned char c = s[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

char32_t codePoint(const std::string& s, size_t i, size_t len) {
    unsigned char c = s[i];
    if (len == 1) return c;
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isClosingPunctuation(char32_t c) {
    static const char32_t kClosing[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'」', U'』', U'）',
                                        U'》', U'〉', U'】', U'…', U'”', U'’', U'～', U'·', U',', U'.',
                                        U'!', U'?', U';', U':', U')'};
    for (char32_t k : kClosing)
        if (c == k) return true;
    return false;
}

unsigned g_closed = 0;  // counts closings: a font held across one may be gone

std::map<std::string, std::string>& knownFiles() {
    static std::map<std::string, std::string> files;
    return files;
}

std::string findFile(const std::string& fontName) {
    auto it = fontTable().find(fontName);
    std::string file = it != fontTable().end() ? it->second : kDefaultFont;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
    if (file != kDefaultFont && std::filesystem::is_regular_file(kDefaultFont, ec)) return kDefaultFont;
    return "";
}

}  // namespace

std::string fileFor(const std::string& fontName) {
    // Asked on every measure: the answer is kept until the fonts are closed.
    auto known = knownFiles().find(fontName);
    if (known != knownFiles().end()) return known->second;
    return knownFiles()[fontName] = findFile(fontName);
}

int pixelSizeFor(float size) {
    double px = std::round(double(size) * scaleFactor());
    if (!(px >= 1)) return 1;  // also NaN
    return px > kMaxPixelSize ? kMaxPixelSize : int(px);
}

TTF_Font* open(const std::string& fontName, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    // A text taller than any screen is a script fault, not a request to render gigabytes.
    if (pixelSize > kMaxPixelSize) pixelSize = kMaxPixelSize;
    std::string file = fileFor(fontName);
    if (file.empty()) {
        log("fonts: no font file for \"%s\"", fontName.c_str());
        return nullptr;
    }
    auto key = std::make_pair(file, pixelSize);
    auto it = openFonts().find(key);
    if (it != openFonts().end()) return it->second;
    if (!initMediaLibraries() && !TTF_WasInit()) return nullptr;
    const std::string* bytes = fileBytes(file);
    SDL_RWops* rw = bytes ? SDL_RWFromConstMem(bytes->data(), int(bytes->size())) : nullptr;
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, 0) : nullptr;
    if (!f) {
        log("fonts: cannot open %s for \"%s\": %s", file.c_str(), fontName.c_str(), TTF_GetError());
        return nullptr;
    }
    openFonts()[key] = f;
    openingOrder().push_back(key);
    return f;
}

int pixelWidth(TTF_Font* font, const std::string& utf8) {
    int w = 0, h = 0;
    if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return std::max(0, w);
}

float measureWidth(const std::string& fontName, float size, const std::string& utf8) {
    if (utf8.empty()) return 0;
    return pixelWidth(open(fontName, pixelSizeFor(size)), utf8) / scaleFactor();
}

float lineHeight(const std::string& fontName, float size) {
    TTF_Font* f = open(fontName, pixelSizeFor(size));
    return f ? TTF_FontLineSkip(f) / scaleFactor() : 0;
}

std::vector<std::string> wrapLines(const std::string& fontName, float size, const std::string& utf8,
                                   float maxWidth) {
    TextLines lines(fontName, size, maxWidth);
    lines.append(utf8);
    return lines.lines();
}

// --- text that grows at its end ---

TextLines::TextLines(const std::string& fontName, float size, float maxWidth)
    : fontName_(fontName), size_(size) {
    if (maxWidth > 0) {
        const double px = std::floor(double(maxWidth * scaleFactor() + 0.001f));
        maxPx_ = px < INT_MAX ? int(px) : INT_MAX;
        wrap_ = font() != nullptr;
    }
    showOpenLines();
}

TTF_Font* TextLines::font() {
    if (!triedFont_ || fontsClosed_ != g_closed) {
        font_ = open(fontName_, pixelSizeFor(size_));
        triedFont_ = true;
        fontsClosed_ = g_closed;
    }
    return font_;
}

int TextLines::measure(const std::string& line) { return line.empty() ? 0 : pixelWidth(font(), line); }

void TextLines::append(const std::string& utf8) {
    if (utf8.empty()) return;
    text_ += utf8;
    lines_.resize(lines_.size() - shown_);
    widths_.resize(lines_.size());
    shown_ = 0;
    for (size_t from = 0;;) {
        const size_t nl = utf8.find('\n', from);
        tail_.append(utf8, from, nl == std::string::npos ? std::string::npos : nl - from);
        take(false);
        if (nl == std::string::npos) break;
        endParagraph();
        from = nl + 1;
    }
    showOpenLines();
}

// Moves the bytes of tail_ whose meaning is settled into the paragraph and breaks it on; with
// `strays`, the rest too, as they read at the end of a text.
void TextLines::take(bool strays) {
    size_t i = 0;
    const size_t n = tail_.size();
    while (i < n) {
        size_t len = charLength(tail_, i);
        if (!strays) {
            if (tail_[i] == '\r' && i + 1 == n) break;
            const unsigned char c = tail_[i];
            const size_t want = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            bool open = want > 1 && i + want > n;
            for (size_t k = i + 1; open && k < n; ++k) open = (static_cast<unsigned char>(tail_[k]) & 0xC0) == 0x80;
            if (open) break;
        }
        if (strays && tail_[i] == '\r' && i + 1 == n) break;  // a paragraph's last "\r" is dropped
        if (wrap_) para_.glyphs.push_back({para_.text.size(), len, codePoint(tail_, i, len)});
        para_.text.append(tail_, i, len);
        i += len;
    }
    tail_.erase(0, strays ? n : i);
    if (wrap_) scan();
}

// The greedy break of the open paragraph, carried on over the glyphs added since it stopped.
void TextLines::scan() {
    Paragraph& p = para_;
    const size_t n = p.glyphs.size();
    while (true) {
        if (p.skippingBlanks) {
            while (p.start < n && p.glyphs[p.start].cp == U' ') ++p.start;
            if (p.start == n) return;
            p.skippingBlanks = false;
            p.lastBreak = p.next = p.start;
        }
        for (; p.next < n; ++p.next) {
            const size_t i = p.next;
            if (i > p.start) {
                char32_t prev = p.glyphs[i - 1].cp, cur = p.glyphs[i].cp;
                bool canBreak = (prev == U' ' && cur != U' ') ||
                                ((isCjk(prev) || isCjk(cur)) && cur != U' ' && !isClosingPunctuation(cur));
                if (canBreak) p.lastBreak = i;
            }
            if (p.glyphs[i].cp != U' ' && rangeWidth(p.start, i + 1) > maxPx_ && i > p.start) break;
        }
        if (p.next == n) return;
        const size_t cut = p.lastBreak > p.start ? p.lastBreak : p.next;
        emit(p.start, cut);
        p.start = cut;
        p.skippingBlanks = true;
    }
}

int TextLines::rangeWidth(size_t from, size_t to) {
    Paragraph& p = para_;
    if (to <= from) return 0;
    if (p.measuredPx >= 0 && p.measuredFrom == from && p.measuredTo == to) return p.measuredPx;
    const size_t at = p.glyphs[from].at;
    p.measuredPx = pixelWidth(font(), p.text.substr(at, p.glyphs[to - 1].at + p.glyphs[to - 1].len - at));
    p.measuredFrom = from;
    p.measuredTo = to;
    return p.measuredPx;
}

void TextLines::emit(size_t from, size_t to) {
    while (to > from && para_.glyphs[to - 1].cp == U' ') --to;  // trailing blanks take no room
    if (to == from) {
        lines_.emplace_back();
        widths_.push_back(0);
        return;
    }
    const size_t at = para_.glyphs[from].at;
    lines_.push_back(para_.text.substr(at, para_.glyphs[to - 1].at + para_.glyphs[to - 1].len - at));
    widths_.push_back(rangeWidth(from, to));
}

void TextLines::emitOpenLine() {
    const Paragraph& p = para_;
    if (!wrap_ || p.glyphs.empty()) {
        lines_.push_back(p.text);
        widths_.push_back(measure(p.text));
    } else if (!p.skippingBlanks && p.start < p.glyphs.size()) {
        emit(p.start, p.glyphs.size());
    }
}

void TextLines::endParagraph() {
    take(true);
    emitOpenLine();
    para_ = Paragraph();
}

// The lines of the open paragraph as they read if the text ended here; replaced by the next
// append.
void TextLines::showOpenLines() {
    const size_t before = lines_.size();
    if (tail_.empty() || tail_ == "\r") {
        emitOpenLine();
    } else {
        Paragraph kept = para_;
        std::string tail = tail_;
        take(true);
        emitOpenLine();
        para_ = std::move(kept);
        tail_ = std::move(tail);
    }
    shown_ = lines_.size() - before;
}

void closeAll() {
    closeAllBut(0);
    knownFiles().clear();
}

size_t openCount() { return openingOrder().size(); }

void closeAllBut(size_t first) {
    ++g_closed;
    auto& order = openingOrder();
    for (size_t i = first; i < order.size(); ++i) {
        auto it = openFonts().find(order[i]);
        TTF_CloseFont(it->second);
        openFonts().erase(it);
    }
    if (first < order.size()) order.resize(first);
    // The ones kept forget their glyphs: what a case loaded, it frees.
    for (const auto& key : order) TTF_SetFontSize(openFonts()[key], key.second);
}

}  // namespace fonts
}  // namespace engine
