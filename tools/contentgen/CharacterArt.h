#pragma once
// A character drawn from her look: hair style and colour, outfit, accessory and expression.
// A tall picture shows her standing; a squarer one a portrait on a card.
#include "Canvas.h"
#include "PictureManifest.h"
#include "TextPainter.h"

namespace contentgen {

// Draws the figure and returns the box where her name tag goes.
TextBox drawCharacterArt(Canvas& canvas, const PictureSpec& spec);

}  // namespace contentgen
