#pragma once
// Draws one manifest picture as a recognisable placeholder: its shape, a gradient, an outline
// and its label.
#include "Canvas.h"
#include "PictureManifest.h"
#include "TextPainter.h"

namespace contentgen {

Canvas renderPicture(const PictureSpec& spec, TextPainter& text);

}  // namespace contentgen
