#pragma once
// A small lossless PNG writer for frames, screenshots and thumbnails: 8-bit RGBA, a cheap
// per-row filter choice and fast deflate, where speed matters more than the last few bytes.
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// `pixels` holds `height` rows of `width` RGBA byte quadruples, `pitch` bytes apart, top row
// first. `level` is zlib's (1 fastest .. 9 smallest). False (and `out` empty) for an empty or
// impossible picture.
bool encodePngRgba(const uint8_t* pixels, int width, int height, int pitch, std::string& out, int level = 1);

// Any SDL surface, converted to RGBA when it is in another format.
bool encodePngSurface(SDL_Surface* surface, std::string& out, int level = 1);

}  // namespace engine
