/*
 * Splits one script line into its marked parts and the text left to show. One working copy of the
 * line passes through every helper in a fixed order: headers first, then bracketed items, then
 * line breaks. Overlong values are cut, but their full length is kept so a caller can notice.
 * ParseDialogueFont separately reads a size and a colour from a font spec.
 */
#include "DialogueLineParse.h"

#include <algorithm>
#include <cstdlib>

#include "ScriptText.h"

namespace {

constexpr size_t kNameBytes = 63;        // place tips
constexpr size_t kHeaderBytes = 31;      // pictures, music, sound, font
constexpr size_t kLongHeaderBytes = 63;  // stat and action specs
constexpr size_t kValueBytes = 31;       // bracketed items

// An absent marker leaves the item at its defaults. The whole header is taken first and cut
// afterwards, so writtenBytes can exceed the length of value.
void Header(std::string& text, const char* marker, size_t maxBytes, DialogueHeaderItem& item) {
    std::string whole;
    if (!TakeHeader(text, marker, whole, std::string::npos)) return;
    item.present = true;
    item.writtenBytes = whole.size();
    item.value = CutText(whole, maxBytes);
}

void Bracketed(std::string& text, const char* marker, DialogueBracketedItem& item) {
    // Most lines hold one or two of the six: an absent marker costs one search.
    if (text.find(marker) == std::string::npos) return;
    std::string whole;
    if (TakeBlock(text, marker, whole)) {
        item.present = true;
        item.writtenBytes = whole.size();
        item.value = CutText(whole, kValueBytes);
        // A marker still inside the taken block means there were more than the opening and closing
        // ones.
        item.writtenMoreThanTwice = whole.find(marker) != std::string::npos;
    } else {
        item.fault = std::string("标识符不成对 ") + marker + ": " + text;
    }
}

// Text that is not a number becomes 0, and numbers are held to a byte: "300" gives 255 and "-5"
// gives 0.
uint8_t ColourPart(const std::string& s) { return uint8_t(std::clamp(std::atoi(s.c_str()), 0, 255)); }

}  // namespace

DialogueLine ParseDialogueLine(const std::string& line) {
    DialogueLine out;
    std::string text = line;
    // Tested on the untouched line, so it holds wherever the marker stands.
    out.prepared = line.find("?|") != std::string::npos;
    Header(text, "PT|", kNameBytes, out.placeTip);
    Header(text, "#|", kHeaderBytes, out.background);
    Header(text, "@|", kHeaderBytes, out.roles);
    Header(text, "$|", kHeaderBytes, out.music);
    Header(text, "%|", kHeaderBytes, out.sound);
    Header(text, "~|", kHeaderBytes, out.font);
    // Looks at what the earlier headers left, so a marker at the very front is only flagged and
    // stays in the text.
    if (text.find(">|") == 0) out.statFirst = true;
    else Header(text, ">|", kLongHeaderBytes, out.stat);
    if (text.find("?|") == 0) out.actionFirst = true;
    else Header(text, "?|", kLongHeaderBytes, out.action);
    // Copied before the bracketed items are taken, so it still contains them.
    out.afterHeaders = text;

    Bracketed(text, "+|", out.event);
    Bracketed(text, "^|", out.gotoLine);
    Bracketed(text, "*|", out.jump);
    Bracketed(text, "!|", out.choice);
    Bracketed(text, "T|", out.date);
    Bracketed(text, "'|", out.speaker);
    ReplaceWrittenBreaks(text);
    out.text = std::move(text);
    return out;
}

// For "S_24_C_(255_128_0)" the size is the text between the first two underscores, 24, and the
// colour comes out as 255, 128, 0.
DialogueFont ParseDialogueFont(const std::string& spec) {
    DialogueFont out;
    size_t s = spec.find("S_");
    if (s != std::string::npos) {
        size_t end = spec.find('_', s + 2);
        out.sizeWritten = true;
        // Without a closing underscore the rest of the spec is read, and atoi stops at the first
        // character that is not a digit.
        out.size = std::atoi(spec.substr(s + 2, end == std::string::npos ? end : end - s - 2).c_str());
    }
    size_t c = spec.find("C_");
    if (c != std::string::npos) {
        out.colourWritten = true;
        size_t open = spec.find('(', c);
        size_t close = open == std::string::npos ? open : spec.find(')', open);
        if (close != std::string::npos) {
            std::string inside = spec.substr(open + 1, close - open - 1);
            size_t first = inside.find('_'), last = inside.rfind('_');
            // Needs two separate underscores. Otherwise colourWritten is true but colourRead keeps
            // its default, which tells a malformed colour from an absent one.
            if (first != std::string::npos && last != first) {
                out.colourRead = true;
                out.r = ColourPart(inside.substr(0, first));
                out.g = ColourPart(inside.substr(first + 1, last - first - 1));
                out.b = ColourPart(inside.substr(last + 1));
            }
        }
    }
    return out;
}
