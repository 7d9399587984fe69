#pragma once
// A dialogue line taken apart in the order the runner carries it out: the header items (each an
// argument before its marker, cut to its field), then the bracketed items (a value between a
// marker's first and last occurrence), then the text that is typed. Taking it apart touches no
// scene and logs nothing; the faults the runner logs are kept for it to log in its order.
#include <cstddef>
#include <cstdint>
#include <string>

struct DialogueHeaderItem {
    bool present = false;
    std::string value;        // cut to the item's field
    size_t writtenBytes = 0;  // before the cut
};

struct DialogueBracketedItem {
    bool present = false;
    std::string value;        // cut to 31 bytes
    size_t writtenBytes = 0;  // before the cut
    bool writtenMoreThanTwice = false;  // the value runs from the first to the last marker
    std::string fault;  // set when the marker is written once: the line the runner logs
};

struct DialogueLine {
    // "?|" anywhere in the line: pictures and music wait for the stage action.
    bool prepared = false;
    DialogueHeaderItem placeTip, background, roles, music, sound, font;  // "PT|" "#|" "@|" "$|" "%|" "~|"
    // ">|" or "?|" with nothing before it: the runner logs the line and the marker stays.
    bool statFirst = false, actionFirst = false;
    DialogueHeaderItem stat, action;  // ">|" "?|"
    std::string afterHeaders;         // the line once the header items are taken
    DialogueBracketedItem event, gotoLine, jump, choice, date, speaker;  // "+|" "^|" "*|" "!|" "T|" "'|"
    std::string text;  // what is left, written "\n" as line breaks
};

DialogueLine ParseDialogueLine(const std::string& line);

// A "~|" font spec: "S_<size>_" picks the size, "C_(r_g_b)" the colour (white otherwise).
struct DialogueFont {
    bool sizeWritten = false;
    int size = 0;
    bool colourWritten = false;  // "C_" is written
    bool colourRead = false;     // and reads as (r_g_b)
    uint8_t r = 255, g = 255, b = 255;
};

DialogueFont ParseDialogueFont(const std::string& spec);
