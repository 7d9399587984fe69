#pragma once
// Draws one manifest picture as a recognisable placeholder: its shape, a gradient, an outline
// and its label.
#include "Canvas.h"
#include "PictureManifest.h"
#include "TextPainter.h"

namespace contentgen {

#include <string>
#include <vector>

// A label that overflows its picture or is drawn too small to read adds a line to `warnings`.
Canvas renderPicture(const PictureSpec& spec, TextPainter& text,
                     std::vector<std::string>* warnings = nullptr);

}  // namespace contentgen
