#pragma once
// Fonts: every font name the game uses maps to a TrueType file through one table; an unknown
// name falls back to the default (CJK) font. Fonts are opened once per file and size.
#include <string>

struct _TTF_Font;

namespace engine {

namespace fonts {
// The file a font name maps to (absolute path), or "" when no font file exists at all.
std::string fileFor(const std::string& fontName);
// An open font at a pixel size, or null (one log line) when no font can be opened.
_TTF_Font* open(const std::string& fontName, int pixelSize);
// Width in design points of UTF-8 text set in that font and size (one line).
float measureWidth(const std::string& fontName, float size, const std::string& utf8);
float lineHeight(const std::string& fontName, float size);
void closeAll();  // tests; also at exit
}  // namespace fonts

}  // namespace engine
