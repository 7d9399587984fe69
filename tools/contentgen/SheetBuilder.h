#pragma once
// One sprite sheet from its pictures: each drawn, shelf-packed with 1 px between frames,
// composed into the atlas, and listed in the sheet file.
#include <string>
#include <vector>

#include "Canvas.h"
#include "PictureManifest.h"
#include "SheetFile.h"
#include "TextPainter.h"

namespace contentgen {

struct BuiltSheet {
    std::string image;                // "X.png"
    Canvas atlas;
    std::vector<SheetFrame> frames;   // manifest order
    std::string fileText;             // what goes into "X.plist"
};

constexpr int kSheetPadding = 1;

bool buildSheet(const std::string& sheet, const std::vector<const PictureSpec*>& pictures,
                TextPainter& text, BuiltSheet& out, std::string& error,
                std::vector<std::string>* warnings = nullptr);

}  // namespace contentgen
