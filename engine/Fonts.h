#pragma once
// Fonts: every font name the game uses maps to a TrueType file through one table; an unknown
// name falls back to the default (CJK) font. Fonts are opened once per file and size.
#include <string>
#include <vector>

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
// The pixel size a design-point size is set at (size × content scale factor, at least 1).
int pixelSizeFor(float size);
// UTF-8 text broken into lines: at every "\n", and when maxWidth > 0 (design points) wherever a
// line would grow wider: between any two CJK characters, at spaces in Latin text, and inside a
// word only when it alone is too wide. Closing punctuation never starts a line.
std::vector<std::string> wrapLines(const std::string& fontName, float size, const std::string& utf8,
                                   float maxWidth);
void closeAll();  // tests; also at exit
}  // namespace fonts

}  // namespace engine
