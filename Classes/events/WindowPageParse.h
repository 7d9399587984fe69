#pragma once
// The pages of an event window, a message or a phone call taken apart: the ","-separated pages
// of a text, and on each page a sound item ("name%|"), the speaker ("'|name'|") and the text
// shown. Nothing here plays, shows or logs.
#include <cstddef>
#include <string>
#include <vector>

struct WindowPiece {
    std::string text;         // cut to 255 bytes
    size_t writtenBytes = 0;  // before the cut
};

// Up to the first empty page.
std::vector<WindowPiece> SplitWindowPages(const std::string& text);

struct WindowPage {
    bool soundWritten = false;
    std::string sound;  // cut to 31 bytes
    bool speakerWritten = false;
    std::string speaker;  // cut to 31 bytes
    size_t speakerWrittenBytes = 0;
    bool speakerUnpaired = false;  // "'|" written once: it shows as text
    std::string text;              // written "\n" as line breaks, cut to 511 bytes
    size_t textWrittenBytes = 0;
};

WindowPage ParseWindowPage(const std::string& page);
