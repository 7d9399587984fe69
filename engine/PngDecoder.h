#pragma once
// Pictures read from PNG files into RGBA surfaces, with libpng directly: the game's pictures are
// all PNG, and the general image library would load a dozen other codecs at every start.
//
// Scenes load and drop the same sheets over and over; the pixels of recently read files are
// kept (up to a memory budget) and handed out as copies while the file is unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// An RGBA32 surface the caller owns, or null with `error` set. Any PNG colour type and depth.
SDL_Surface* decodePng(const uint8_t* data, size_t size, std::string& error);

// The file at `path` (a full path) as decodePng gives it, served from the kept pixels when the
// file's size and modification time are those it had when read.
SDL_Surface* loadPngFile(const std::string& path, std::string& error);

// The picture size a PNG file's header gives, without decoding it; false with `error` set for a
// file that is missing or is no PNG.
bool pngFileSize(const std::string& path, int& width, int& height, std::string& error);

// How many bytes of pixels may be kept; 0 keeps none. Lowering it drops the oldest at once.
void setPngKeepBudget(size_t bytes);
// Drops every kept picture (tests start clean with it).
void clearPngKept();
// Files read from disk and decoded since the last clear, and the bytes kept now.
size_t pngFilesDecoded();
size_t pngKeptBytes();

}  // namespace engine
