/*
 * Reads the picture manifest into PictureSpec records and maps shape names in both directions.
 * Each line is taken from left to right: five fixed words, then key=value options, then whatever
 * is left as the label. That order matters, because applyOption must know the shape and the label
 * begins where the options stop. Option words become enum values through small tables searched by
 * pick. Reading stops at the first bad line; once all lines are in, sheetNames gathers the sheets
 * for a last check against the picture names.
 */
#include "PictureManifest.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

namespace contentgen {

namespace {
struct ShapeName { Shape shape; const char* name; };
// Serves both lookups and the list in the error message. A new Shape needs a row here, or the
// manifest cannot name it and shapeName answers "?".
constexpr ShapeName kShapes[] = {
    {Shape::Rect, "rect"},           {Shape::Button, "button"}, {Shape::Pressed, "pressed"},
    {Shape::Panel, "panel"},         {Shape::Circle, "circle"}, {Shape::Character, "character"},
    {Shape::Leaf, "leaf"},           {Shape::Heart, "heart"},   {Shape::Star, "star"},
    {Shape::Background, "background"},
};

std::string shapeList() {
    std::string s;
    for (const ShapeName& n : kShapes) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Alpha is kept. Clamping before the cast keeps a factor above 1 inside the byte range, and
// fractions are dropped: 255 * 0.72 = 183.6 becomes 183.
Rgba scaled(Rgba c, float k) {
    auto ch = [k](uint8_t v) { return uint8_t(std::clamp(v * k, 0.f, 255.f)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Dark text on light fills, white text on dark ones.
Rgba contrastInk(Rgba a, Rgba b) {
    // The channel weights add up to 1 and each sum reaches at most 510, so lum is the mean
    // brightness of both colours in 0..1. White with grey 128 gives 383 / 510 = 0.75 and gets the
    // dark ink.
    float lum = (0.299f * (a.r + b.r) + 0.587f * (a.g + b.g) + 0.114f * (a.b + b.b)) / 510.f;
    return lum > 0.62f ? Rgba{46, 36, 51, 255} : Rgba{255, 255, 255, 255};
}

// One row of an option table: the word used in the manifest and the value it stands for.
template <typename E> struct Word { const char* name; E value; };

constexpr Word<Hair> kHair[] = {{"short", Hair::Short}, {"bob", Hair::Bob}, {"long", Hair::Long},
                                {"ponytail", Hair::Ponytail}, {"twintails", Hair::Twintails},
                                {"bun", Hair::Bun}};
constexpr Word<Accessory> kAccessory[] = {{"none", Accessory::None}, {"ribbon", Accessory::Ribbon},
                                          {"glasses", Accessory::Glasses}, {"clip", Accessory::Clip},
                                          {"headband", Accessory::Headband}, {"beret", Accessory::Beret}};
constexpr Word<Face> kFace[] = {{"smile", Face::Smile}, {"grin", Face::Grin}, {"calm", Face::Calm},
                                {"surprised", Face::Surprised}, {"shy", Face::Shy},
                                {"sad", Face::Sad}, {"angry", Face::Angry}};
constexpr Word<Scene> kScene[] = {
    {"none", Scene::None},         {"classroom", Scene::Classroom}, {"library", Scene::Library},
    {"gate", Scene::Gate},         {"street", Scene::Street},       {"shopping", Scene::Shopping},
    {"park", Scene::Park},         {"cafe", Scene::Cafe},           {"room", Scene::Room},
    {"station", Scene::Station},   {"beach", Scene::Beach},         {"riverbank", Scene::Riverbank},
    {"town", Scene::Town},         {"hall", Scene::Hall},           {"playroom", Scene::Playroom},
    {"track", Scene::Track},       {"amusement", Scene::Amusement}, {"festival", Scene::Festival},
    {"gallery", Scene::Gallery}};
constexpr Word<TimeOfDay> kTime[] = {{"day", TimeOfDay::Day}, {"evening", TimeOfDay::Evening},
                                     {"night", TimeOfDay::Night}};
constexpr Word<Plate> kPlate[] = {{"topright", Plate::TopRight}, {"topleft", Plate::TopLeft},
                                  {"bottomright", Plate::BottomRight}, {"bottomleft", Plate::BottomLeft},
                                  {"top", Plate::Top}};
// Maps to bool because the result goes straight into the rain flag.
constexpr Word<bool> kWeather[] = {{"clear", false}, {"rain", true}};

// Matches the exact spelling, upper and lower case included. On no match out keeps its value,
// which is the default from the spec. The table's length is deduced from the argument.
template <typename E, size_t N>
bool pick(const Word<E> (&words)[N], const std::string& s, E& out) {
    for (const Word<E>& w : words)
        if (s == w.name) {
            out = w.value;
            return true;
        }
    return false;
}

// Decides where the options end and the label begins, so only letters may stand before the first
// '='. "hair=bob" is an option, while "2+2=4" starts the label. A first label word like "a=b"
// counts as an option and is then refused as an unknown field.
bool isOption(const std::string& word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    for (size_t i = 0; i < eq; ++i)
        if (!std::isalpha(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

// One key=value field; empty when it is fine, else the fault.
std::string applyOption(PictureSpec& p, const std::string& key, const std::string& value) {
    // These two lists decide which shape may carry a key, and the chain below stores its value. A
    // new key needs both: without a list entry it is unknown, and without a branch ok stays false
    // and every value is refused.
    static const char* const characterKeys[] = {"hair", "hairColor", "accessory", "accent", "face"};
    static const char* const backgroundKeys[] = {"scene", "time", "weather", "plate"};
    bool forCharacter = std::find_if(std::begin(characterKeys), std::end(characterKeys),
                                     [&](const char* k) { return key == k; }) != std::end(characterKeys);
    bool forBackground = std::find_if(std::begin(backgroundKeys), std::end(backgroundKeys),
                                      [&](const char* k) { return key == k; }) != std::end(backgroundKeys);
    if (!forCharacter && !forBackground) return "unknown field '" + key + "'";
    if ((forCharacter && p.shape != Shape::Character) || (forBackground && p.shape != Shape::Background))
        return "'" + key + "' does not apply to a " + shapeName(p.shape);
    bool ok = false;
    if (key == "hair") ok = pick(kHair, value, p.look.hair);
    else if (key == "hairColor") ok = parseColor(value, p.look.hairColor);
    else if (key == "accessory") ok = pick(kAccessory, value, p.look.accessory);
    else if (key == "accent") ok = parseColor(value, p.look.accent);
    else if (key == "face") ok = pick(kFace, value, p.look.face);
    else if (key == "scene") ok = pick(kScene, value, p.place.scene);
    else if (key == "time") ok = pick(kTime, value, p.place.time);
    else if (key == "weather") ok = pick(kWeather, value, p.place.rain);
    else if (key == "plate") ok = pick(kPlate, value, p.place.plate);
    return ok ? "" : "bad value '" + value + "' for " + key;
}

// Cuts at each bar, trims spaces and drops empty parts: " Start || now " gives "Start" and "now".
// A label of nothing but bars and spaces gives no lines.
std::vector<std::string> splitLabel(const std::string& s) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (true) {
        size_t bar = s.find('|', pos);
        std::string part = s.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        while (!part.empty() && part.front() == ' ') part.erase(0, 1);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (!part.empty()) lines.push_back(part);
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
    return lines;
}
}  // namespace

const char* shapeName(Shape s) {
    for (const ShapeName& n : kShapes)
        if (n.shape == s) return n.name;
    return "?";
}

bool shapeFromName(const std::string& name, Shape& out) {
    for (const ShapeName& n : kShapes) {
        if (name == n.name) {
            out = n.shape;
            return true;
        }
    }
    return false;
}

// On failure out keeps the pictures read so far, so the result must be tested first.
bool parsePictureManifest(const std::string& text, const std::string& fileName,
                          std::vector<PictureSpec>& out, ManifestError& err) {
    out.clear();
    std::set<std::string> names;
    auto fail = [&](int line, std::string msg) {
        err = {fileName, line, std::move(msg)};
        return false;
    };
    for (const ManifestLine& e : splitManifest(text, false)) {
        if (e.words.size() < 5)
            return fail(e.number, "expected: name sheet size shape colours [label]");
        PictureSpec p;
        p.line = e.number;
        p.name = e.words[0];
        // ".png" is four characters long, so a name that is only the extension is refused.
        if (!endsWith(p.name, ".png") || p.name.size() <= 4 || !isPlainFileName(p.name))
            return fail(e.number, "picture name '" + p.name + "' must be a plain file name ending in .png");
        if (!names.insert(p.name).second)
            return fail(e.number, "duplicate picture '" + p.name + "'");

        const std::string& sheet = e.words[1];
        // A dash means a loose picture and leaves sheet empty. Otherwise the ending is optional:
        // "Menu.plist" and "Menu" both store "Menu", so they count as one sheet.
        if (sheet != "-") {
            p.sheet = endsWith(sheet, ".plist") ? sheet.substr(0, sheet.size() - 6) : sheet;
            if (!isPlainFileName(p.sheet))
                return fail(e.number, "bad sheet name '" + sheet + "'");
        }
        if (!parseSize(e.words[2], p.width, p.height) || p.width <= 0 || p.height <= 0)
            return fail(e.number, "bad size '" + e.words[2] + "' (expected WIDTHxHEIGHT)");
        // Tested apart from the format so the message can name the limit; a side of exactly
        // kMaxPictureSide passes.
        if (p.width > kMaxPictureSide || p.height > kMaxPictureSide)
            return fail(e.number, "size '" + e.words[2] + "' is larger than " +
                                      std::to_string(kMaxPictureSide) + " pixels");
        if (!shapeFromName(e.words[3], p.shape))
            return fail(e.number, "unknown shape '" + e.words[3] + "' (one of: " + shapeList() + ")");

        // Each pass of the loop adds a colour or fails the line, so colours[0] exists afterwards.
        std::vector<Rgba> colours;
        const std::string& cs = e.words[4];
        size_t pos = 0;
        while (true) {
            size_t comma = cs.find(',', pos);
            std::string one = cs.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            Rgba c;
            if (!parseColor(one, c)) return fail(e.number, "bad colour '" + one + "'");
            colours.push_back(c);
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        if (colours.size() > 3) return fail(e.number, "at most 3 colours: fill, second fill, ink");
        // Missing colours are derived, and fill2 must be set before the ink is chosen from both
        // fills. A lone 200,100,50 gets the second fill 144,72,36; their brightness is about 0.42,
        // below 0.62, so the ink is white.
        p.fill = colours[0];
        p.fill2 = colours.size() > 1 ? colours[1] : scaled(colours[0], 0.72f);
        p.ink = colours.size() > 2 ? colours[2] : contrastInk(p.fill, p.fill2);

        size_t word = 5;
        std::set<std::string> given;
        // Stops at the first word that is not an option and leaves word pointing there, which is
        // where the label starts.
        for (; word < e.words.size() && isOption(e.words[word]); ++word) {
            const std::string& w = e.words[word];
            std::string key = w.substr(0, w.find('=')), value = w.substr(w.find('=') + 1);
            // The set refuses a repeated key, which would otherwise silently replace the earlier
            // value.
            if (!given.insert(key).second) return fail(e.number, "'" + key + "' given twice");
            std::string bad = applyOption(p, key, value);
            if (!bad.empty()) return fail(e.number, bad);
        }

        // A dash gives no label, other text is split into lines, and a missing label matters only
        // for backgrounds: those show their own name, so "Beach.png" is labelled "Beach".
        std::string label = e.rest(word);
        if (label == "-") {
            // explicitly none
        } else if (!label.empty()) {
            p.label = splitLabel(label);
        } else if (p.shape == Shape::Background) {
            p.label = {p.name.substr(0, p.name.size() - 4)};
        }
        out.push_back(std::move(p));
    }

    // A sheet's atlas and plist share the folder with loose pictures; keep the names apart.
    for (const std::string& sheet : sheetNames(out)) {
        // Runs after all lines are read, since a sheet may first be used below the picture it
        // clashes with. names holds no line numbers, so the picture is looked up again for the
        // message.
        if (names.count(sheet + ".png")) {
            int line = 0;
            for (const PictureSpec& p : out)
                if (p.name == sheet + ".png") line = p.line;
            return fail(line, "picture '" + sheet + ".png' has the name of sheet " + sheet +
                                  "'s atlas");
        }
    }
    return true;
}

// The linear search keeps the order of first appearance, which a set would lose. Loose pictures
// have an empty sheet and are skipped.
std::vector<std::string> sheetNames(const std::vector<PictureSpec>& pictures) {
    std::vector<std::string> sheets;
    for (const PictureSpec& p : pictures)
        if (!p.sheet.empty() && std::find(sheets.begin(), sheets.end(), p.sheet) == sheets.end())
            sheets.push_back(p.sheet);
    return sheets;
}

}  // namespace contentgen
