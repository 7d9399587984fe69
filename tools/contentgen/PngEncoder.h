#pragma once
// Canvas -> PNG bytes in memory (SDL2_image), so unchanged pictures can be left on disk as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace contentgen {

bool encodePng(const Canvas& canvas, std::vector<uint8_t>& out, std::string& error);

}  // namespace contentgen
