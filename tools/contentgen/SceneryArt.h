#pragma once
// Simple scenery for a background picture: the place (classroom, street, park ...) drawn in
// the picture's own colours, at the time of day it names, with rain if it rains.
#include "Canvas.h"
#include "PictureManifest.h"

namespace contentgen {

void drawScenery(Canvas& canvas, const PictureSpec& spec);

}  // namespace contentgen
