/*
 * Turns a text manifest of particle effects into specs, and a spec into XML text. The parser
 * checks each line in turn, names first and then settings, and stops at the first fault with err
 * filled in. The kKeys table decides which settings exist, how a value is checked, what fills a
 * gap and in which order settings are written, so the key list, the parser and the XML agree.
 * Values are normalised while parsing, which leaves particleFileText with nothing but joining
 * strings.
 */
#include "ParticleManifest.h"

#include <algorithm>
#include <map>
#include <set>

namespace contentgen {

namespace {
enum class Kind { Int, Number, Colour };
// One row of the settings table. When an optional setting is absent it is left out altogether, so
// fallback matters only for the others.
struct Key { const char* name; Kind kind; const char* fallback; bool optional = false; };
// Left-out settings get what the engine assumes for a missing attribute.
constexpr Key kKeys[] = {
    {"max", Kind::Int, "0"},           {"rate", Kind::Number, "0"},
    {"duration", Kind::Number, "-1"},  {"life", Kind::Number, "0"},
    {"lifeVar", Kind::Number, "0"},    {"angle", Kind::Number, "0"},
    {"angleVar", Kind::Number, "0"},   {"speed", Kind::Number, "0"},
    {"speedVar", Kind::Number, "0"},   {"gravityX", Kind::Number, "0"},
    {"gravityY", Kind::Number, "0"},   {"posVarX", Kind::Number, "0"},
    {"posVarY", Kind::Number, "0"},    {"startSize", Kind::Number, "0"},
    {"startSizeVar", Kind::Number, "0"}, {"endSize", Kind::Number, "0"},
    {"startColor", Kind::Colour, "255,255,255,255"},
    {"endColor", Kind::Colour, "255,255,255,255"},
    {"spin", Kind::Number, "0"},       {"spinVar", Kind::Number, "0"},
    {"seed", Kind::Int, "1", true},  // written only when given
};

// The size test comes first because the subtraction would wrap for a string shorter than tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "r,g,b,a" with each part 0..255; "r,g,b" means opaque.
bool normaliseColour(const std::string& v, std::string& out) {
    // "10,20,30" yields the parts 10, 20 and 30, then gains 255 and is written back as
    // "10,20,30,255". out is left alone when the value is refused.
    std::vector<int> parts;
    size_t pos = 0;
    while (true) {
        size_t comma = v.find(',', pos);
        int n = 0;
        if (!parseInt(v.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos), n) ||
            n < 0 || n > 255)
            return false;
        parts.push_back(n);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    if (parts.size() == 3) parts.push_back(255);
    if (parts.size() != 4) return false;
    out = std::to_string(parts[0]) + "," + std::to_string(parts[1]) + "," +
          std::to_string(parts[2]) + "," + std::to_string(parts[3]);
    return true;
}
}  // namespace

const std::vector<std::string>& particleKeys() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const Key& key : kKeys) k.push_back(key.name);
        return k;
    }();
    return keys;
}

// On failure out still holds the entries read before the bad line, so test the result before using
// it.
bool parseParticleManifest(const std::string& text, const std::string& fileName,
                           std::vector<ParticleSpec>& out, ManifestError& err) {
    out.clear();
    std::set<std::string> names;
    auto fail = [&](int line, std::string msg) {
        err = {fileName, line, std::move(msg)};
        return false;
    };
    for (const ManifestLine& e : splitManifest(text, true)) {
        if (e.words.size() < 2) return fail(e.number, "expected: name texture key=value ...");
        ParticleSpec p;
        p.line = e.number;
        p.name = e.words[0];
        p.texture = e.words[1];
        // ".plist" is six characters long, so the length test refuses a name that is nothing but
        // the extension.
        if (!endsWith(p.name, ".plist") || p.name.size() <= 6 || !isPlainFileName(p.name))
            return fail(e.number, "particle file name '" + p.name + "' must be a plain file name ending in .plist");
        if (!names.insert(p.name).second)
            return fail(e.number, "duplicate particle file '" + p.name + "'");
        // Refusing '=' catches a line whose texture was forgotten: a setting such as a=b.png would
        // otherwise pass as the picture.
        if (!endsWith(p.texture, ".png") || p.texture.find('=') != std::string::npos ||
            !isPlainFileName(p.texture))
            return fail(e.number, "texture '" + p.texture + "' must be a .png picture");

        std::map<std::string, std::string> given;
        for (size_t i = 2; i < e.words.size(); ++i) {
            const std::string& w = e.words[i];
            // The first '=' splits the word, so any later one belongs to the value; at position 0
            // the key would be empty.
            size_t eq = w.find('=');
            if (eq == std::string::npos || eq == 0)
                return fail(e.number, "expected key=value, got '" + w + "'");
            std::string key = w.substr(0, eq), value = w.substr(eq + 1);
            const Key* k = std::find_if(std::begin(kKeys), std::end(kKeys),
                                        [&](const Key& c) { return key == c.name; });
            if (k == std::end(kKeys)) return fail(e.number, "unknown setting '" + key + "'");
            if (given.count(key)) return fail(e.number, "setting '" + key + "' given twice");
            std::string norm;
            bool ok = false;
            if (k->kind == Kind::Int) {
                int n = 0;
                ok = parseInt(value, n) && n >= 0;
                // Also runs after a failed parse, but the ok test below returns before norm is
                // stored.
                norm = std::to_string(n);
            } else if (k->kind == Kind::Number) {
                double d = 0;
                ok = parseNumber(value, d);
                norm = formatNumber(d);
            } else {
                ok = normaliseColour(value, norm);
            }
            if (!ok) return fail(e.number, "bad value '" + value + "' for " + key);
            given[key] = norm;
        }
        // Walking the table rather than the map fixes the attribute order. A line giving rate=5
        // max=10 stores max first, then rate, then the remaining rows with their fallbacks, and no
        // seed.
        for (const Key& k : kKeys) {
            auto it = given.find(k.name);
            if (it != given.end()) p.settings.emplace_back(k.name, it->second);
            else if (!k.optional) p.settings.emplace_back(k.name, k.fallback);
        }
        out.push_back(std::move(p));
    }
    return true;
}

std::string particleFileText(const ParticleSpec& p) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<particles texture=\"" + p.texture + "\"";
    for (const auto& [key, value] : p.settings) s += " " + key + "=\"" + value + "\"";
    return s + "/>\n";
}

}  // namespace contentgen
