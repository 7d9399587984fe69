#pragma once
// The plain-text table shared by every manifest: one entry a line, words separated by blanks,
// whole-line comments starting with '#'. Colours use '#' too, so a comment must start its line.
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A fault in a manifest, pointing at the line that holds it.
struct ManifestError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;  // "pictures.txt:12: unknown shape 'hexagon'"
};

struct ManifestLine {
    int number = 0;                  // 1-based line of the file where the entry starts
    std::string text;                // the entry's text (continuations joined with a blank)
    std::vector<std::string> words;
    std::vector<size_t> starts;      // offset of each word in text
    // Everything from word i to the end, as written (blanks inside kept).
    std::string rest(size_t i) const;
};

// Splits a manifest into its entries. With continuations on, a line that starts with a blank
// carries on the entry above it, so long settings or melodies can wrap.
std::vector<ManifestLine> splitManifest(const std::string& text, bool continuations);

bool parseNumber(const std::string& s, double& out);  // the whole word, finite
bool parseInt(const std::string& s, int& out);
bool parseSize(const std::string& s, int& w, int& h);  // "480x320"
// "#rgb", "#rrggbb", "#rrggbbaa" or a palette name ("pink", "navy" ...).
bool parseColor(const std::string& s, Rgba& out);
// A name usable as a file in the resource folder and inside an XML attribute as it is.
bool isPlainFileName(const std::string& s);
// Shortest text that reads back as the same number: 4 -> "4", 0.25 -> "0.25".
std::string formatNumber(double v);

}  // namespace contentgen
