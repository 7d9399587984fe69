#include "Fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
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

struct Glyph {
    size_t at, len;
    char32_t cp;
};

void wrapParagraph(TTF_Font* font, const std::string& text, int maxPx, std::vector<std::string>& out) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size();) {
        size_t n = charLength(text, i);
        glyphs.push_back({i, n, codePoint(text, i, n)});
        i += n;
    }
    auto widthOf = [&](size_t from, size_t to) {  // glyphs [from, to)
        if (to <= from) return 0;
        std::string part = text.substr(glyphs[from].at, glyphs[to - 1].at + glyphs[to - 1].len - glyphs[from].at);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, part.c_str(), &w, &h);
        return w;
    };
    auto emit = [&](size_t from, size_t to) {
        while (to > from && glyphs[to - 1].cp == U' ') --to;  // trailing blanks take no room
        out.push_back(to > from ? text.substr(glyphs[from].at, glyphs[to - 1].at + glyphs[to - 1].len - glyphs[from].at)
                                : std::string());
    };
    size_t start = 0;
    while (start < glyphs.size()) {
        size_t lastBreak = start;  // a break before glyph lastBreak (start = none yet)
        size_t i = start;
        for (; i < glyphs.size(); ++i) {
            if (i > start) {
                char32_t prev = glyphs[i - 1].cp, cur = glyphs[i].cp;
                bool canBreak = (prev == U' ' && cur != U' ') ||
                                ((isCjk(prev) || isCjk(cur)) && cur != U' ' && !isClosingPunctuation(cur));
                if (canBreak) lastBreak = i;
            }
            if (glyphs[i].cp != U' ' && widthOf(start, i + 1) > maxPx && i > start) break;
        }
        if (i == glyphs.size()) {
            emit(start, i);
            break;
        }
        size_t cut = lastBreak > start ? lastBreak : i;
        emit(start, cut);
        start = cut;
        while (start < glyphs.size() && glyphs[start].cp == U' ') ++start;
    }
}

}  // namespace

std::string fileFor(const std::string& fontName) {
    auto it = fontTable().find(fontName);
    std::string file = it != fontTable().end() ? it->second : kDefaultFont;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
    if (file != kDefaultFont && std::filesystem::is_regular_file(kDefaultFont, ec)) return kDefaultFont;
    return "";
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
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
    if (!f) {
        log("fonts: cannot open %s for \"%s\": %s", file.c_str(), fontName.c_str(), TTF_GetError());
        return nullptr;
    }
    openFonts()[key] = f;
    return f;
}

float measureWidth(const std::string& fontName, float size, const std::string& utf8) {
    if (utf8.empty()) return 0;
    TTF_Font* f = open(fontName, pixelSizeFor(size));
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w / scaleFactor();
}

float lineHeight(const std::string& fontName, float size) {
    TTF_Font* f = open(fontName, pixelSizeFor(size));
    return f ? TTF_FontLineSkip(f) / scaleFactor() : 0;
}

std::vector<std::string> wrapLines(const std::string& fontName, float size, const std::string& utf8,
                                   float maxWidth) {
    std::vector<std::string> lines;
    TTF_Font* font = maxWidth > 0 ? open(fontName, pixelSizeFor(size)) : nullptr;
    int maxPx = int(std::floor(maxWidth * scaleFactor() + 0.001f));
    size_t from = 0;
    while (true) {
        size_t nl = utf8.find('\n', from);
        std::string para = utf8.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (font && !para.empty()) wrapParagraph(font, para, maxPx, lines);
        else lines.push_back(para);
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return lines;
}

void closeAll() {
    for (auto& [key, f] : openFonts()) TTF_CloseFont(f);
    openFonts().clear();
}

}  // namespace fonts
}  // namespace engine
