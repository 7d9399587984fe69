/*
 * Turns manifest text into entries and single words into values. splitManifest cuts a file into
 * ManifestLines and splitWords records each word with its offset, which lets rest() return the
 * original text with its inner blanks. The parse functions take one word, answer true or false and
 * leave the error message to the caller. formatNumber goes the other way, from value to text.
 * Number conversion uses from_chars and to_chars, so the decimal point is a dot whatever the
 * locale.
 */
#include "ManifestText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace contentgen {

std::string ManifestError::text() const {
    // A line of 0 leaves the number out, giving "pictures.txt: message".
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + message;
}

std::string ManifestLine::rest(size_t i) const {
    // An index past the last word gives an empty string, so callers may ask for optional trailing
    // text without checking the word count.
    if (i >= starts.size()) return {};
    std::string r = text.substr(starts[i]);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.pop_back();
    return r;
}

static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

static void splitWords(ManifestLine& e) {
    // Runs again whenever a continuation is joined on, so the old words and offsets must go first.
    e.words.clear();
    e.starts.clear();
    size_t i = 0;
    while (i < e.text.size()) {
        while (i < e.text.size() && isBlank(e.text[i])) ++i;
        if (i >= e.text.size()) break;
        size_t start = i;
        while (i < e.text.size() && !isBlank(e.text[i])) ++i;
        e.starts.push_back(start);
        e.words.push_back(e.text.substr(start, i - start));
    }
}

std::vector<ManifestLine> splitManifest(const std::string& text, bool continuations) {
    std::vector<ManifestLine> out;
    size_t pos = 0;
    int number = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline; pos then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // The mark has to go before blanks and '#' are looked for, or it would stick to the first
        // word or hide a comment on the first line.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // editors' BOM
        first = false;
        while (!line.empty() && isBlank(line.back())) line.pop_back();
        size_t lead = 0;
        while (lead < line.size() && isBlank(line[lead])) ++lead;
        // Tested before continuations, so blank lines and comments may stand inside a wrapped
        // entry without ending it. An indented '#' counts as a comment as well, so a wrapped line
        // cannot begin with a colour such as "#fff".
        if (lead == line.size() || line[lead] == '#') continue;
        // "tune a b" followed by "   c d" becomes "tune a b c d", with "c" at offset 9, and the
        // entry keeps the number of its first line. An indented line with no entry above it starts
        // one of its own.
        if (continuations && lead > 0 && !out.empty()) {
            out.back().text += " " + line.substr(lead);
            splitWords(out.back());
            continue;
        }
        ManifestLine e;
        e.number = number;
        e.text = line.substr(lead);
        splitWords(e);
        out.push_back(std::move(e));
    }
    return out;
}

bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars does not accept a leading '+', so it is stepped over.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // p == e refuses trailing text such as "12px", and isfinite refuses "inf" and "nan", which
    // from_chars accepts. Use out only on true: "12px" has already stored 12.
    return ec == std::errc() && p == e && std::isfinite(out);
}

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    // A number too large for int sets ec and so fails instead of wrapping.
    return ec == std::errc() && p == e;
}

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == s.size()) return false;
    // Only digits may stand around the first 'x', which rules out a second 'x' and the signs
    // parseInt would take. Zero passes: "0x8" gives 0 and 8.
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    return parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h);
}

namespace {
struct Named { const char* name; uint32_t rgb; };
// The demo's palette: soft warm day colours, the evening and night shades of the backgrounds
// and panels, and deep inks to write on them. Every manifest names its colours from here.
constexpr Named kPalette[] = {
    // neutrals
    {"white", 0xffffff},   {"black", 0x000000},   {"paper", 0xfffaf0},  {"silver", 0xc8c8d2},
    {"gray", 0x8a8a96},    {"ink", 0x2e2433},
    // warm day
    {"cream", 0xfff4dc},   {"sand", 0xf3deb8},    {"latte", 0xc89a6c},  {"brown", 0x8d5a3b},
    {"cocoa", 0x5e3420},   {"blush", 0xffe3ec},   {"pink", 0xf7a8c4},   {"rose", 0xd2527f},
    {"berry", 0xa3305f},   {"wine", 0x6e1f45},    {"peach", 0xffc9a8},  {"coral", 0xf0826a},
    {"red", 0xd93a4a},     {"apricot", 0xffdcaa}, {"orange", 0xf08a24}, {"honey", 0xf5cd6a},
    {"gold", 0xe6b422},    {"yellow", 0xf7e06b},
    // fresh
    {"mint", 0xa8e6cf},    {"leaf", 0x6aa84f},    {"green", 0x4caf50},  {"moss", 0x2f5230},
    {"sage", 0x9cc8a8},    {"teal", 0x26a69a},    {"pine", 0x1f4f4a},    {"powder", 0xdcebff}, {"sky", 0x8fd3f4},
    {"denim", 0x6a90d0},   {"blue", 0x3f6fd8},    {"navy", 0x1b2a4a},    {"lavender", 0xeee4fa}, {"lilac", 0xc9b6e4},
    {"purple", 0x7e57c2},
    // evening and night
    {"dusk", 0xf4a27a},    {"twilight", 0x8a6ac8}, {"plum", 0x5a3f8f},  {"indigo", 0x3a3f7a},
    {"midnight", 0x2b2150}, {"night", 0x141a33},  {"starlight", 0xffe9a8}, {"moon", 0xe9e4ff},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool parseColor(const std::string& s, Rgba& out) {
    // A palette name may carry its opacity in percent: "midnight/90".
    size_t slash = s.find('/');
    if (slash != std::string::npos && slash > 0 && s[0] != '#') {
        int percent = -1;
        // The name part ends at the first slash, so the inner parseColor call sees none and goes
        // no deeper. parseInt fails on an empty percentage before s[slash + 1] is read.
        if (!parseInt(s.substr(slash + 1), percent) || percent < 0 || percent > 100 ||
            s[slash + 1] == '+' || !parseColor(s.substr(0, slash), out))
            return false;
        // Adding 50 rounds to the nearest step: 90 gives 23000 / 100 = 230.
        out.a = uint8_t((percent * 255 + 50) / 100);
        return true;
    }
    if (!s.empty() && s[0] == '#') {
        std::vector<int> d;
        for (size_t i = 1; i < s.size(); ++i) {
            int v = hexDigit(s[i]);
            if (v < 0) return false;
            d.push_back(v);
        }
        if (d.size() == 3) {
            // Times 17 doubles a hex digit, so f becomes ff: "#f80" gives 255, 136, 0.
            out = {uint8_t(d[0] * 17), uint8_t(d[1] * 17), uint8_t(d[2] * 17), 255};
            return true;
        }
        if (d.size() != 6 && d.size() != 8) return false;
        auto byte = [&](size_t i) { return uint8_t(d[i] * 16 + d[i + 1]); };
        out = {byte(0), byte(2), byte(4), d.size() == 8 ? byte(6) : uint8_t(255)};
        return true;
    }
    for (const Named& n : kPalette) {
        // Names match exactly, case included.
        if (s == n.name) {
            out = {uint8_t(n.rgb >> 16), uint8_t(n.rgb >> 8), uint8_t(n.rgb), 255};
            return true;
        }
    }
    return false;
}

bool isPlainFileName(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    // Unsigned, so UTF-8 bytes above 0x7F are not taken for control characters. The < 0x20 test
    // must come first, because strchr would also match a zero byte.
    for (unsigned char c : s)
        if (c < 0x20 || std::strchr("/\\\"<>&'", c)) return false;
    return true;
}

std::string formatNumber(double v) {
    if (v == 0) return "0";  // also folds -0
    // The shortest form of a double needs far fewer than 64 characters.
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

}  // namespace contentgen
