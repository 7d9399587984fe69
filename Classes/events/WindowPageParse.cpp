/*
 * Cuts event text into pages at its commas and splits one page into sound, speaker and shown text,
 * keeping byte counts from before the cut for pieces, speakers and text.
 */
#include "WindowPageParse.h"

#include "ScriptText.h"

namespace {

constexpr size_t kPageBytes = 511;
constexpr size_t kPieceBytes = 255;
constexpr size_t kNameBytes = 31;

}  // namespace

std::vector<WindowPiece> SplitWindowPages(const std::string& text) {
    std::vector<WindowPiece> pages;
    std::string rest = text;
    // An empty page ends the list: "a,b,,c" gives a and b, and text that starts with a comma gives
    // no pages.
    while (!rest.empty() && rest[0] != ',') {
        size_t comma = rest.find(',');
        const std::string whole = rest.substr(0, comma);
        pages.push_back(WindowPiece{CutText(whole, kPieceBytes), whole.size()});
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return pages;
}

WindowPage ParseWindowPage(const std::string& page) {
    WindowPage out;
    std::string text = page;
    size_t sound = text.find("%|");
    if (sound != std::string::npos) {
        out.soundWritten = true;
        out.sound = CutText(text.substr(0, sound), kNameBytes);
        text.erase(0, sound + 2);
    }
    std::string speaker;
    if (TakeBlock(text, "'|", speaker)) {
        out.speakerWritten = true;
        out.speakerWrittenBytes = speaker.size();
        out.speaker = CutText(speaker, kNameBytes);
    } else {
        out.speakerUnpaired = text.find("'|") != std::string::npos;
    }
    // Breaks are replaced before measuring, so both the byte count and the 511-byte limit apply to
    // the replaced text.
    ReplaceWrittenBreaks(text);
    out.textWrittenBytes = text.size();
    out.text = CutText(text, kPageBytes);
    return out;
}
