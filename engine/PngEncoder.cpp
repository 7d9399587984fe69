#include "PngEncoder.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

void putU32(std::string& out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// Length, type, data and the CRC over type and data.
void putChunk(std::string& out, const char type[4], const uint8_t* data, size_t size) {
    putU32(out, uint32_t(size));
    const size_t typeAt = out.size();
    out.append(type, 4);
    if (size) out.append(reinterpret_cast<const char*>(data), size);
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    putU32(out, uint32_t(crc32(0, crcFrom, uInt(size + 4))));
}

// Filter types of the format: 0 none, 1 difference to the left pixel, 2 to the pixel above.
// Paeth and average are left out: on flat, drawn pictures they seldom beat these and cost more.
// The row goes out with whichever of the three has the smallest sum of absolute differences
// (bytes read as signed), the usual cheap estimate of what deflates best.
void filterRow(const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* sub, uint8_t* up, uint8_t* dst) {
    unsigned long costNone = 0, costSub = 0, costUp = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const uint8_t s = uint8_t(row[i] - (i >= 4 ? row[i - 4] : 0));
        const uint8_t u = uint8_t(row[i] - (above ? above[i] : 0));
        sub[i] = s;
        up[i] = u;
        costNone += unsigned(std::abs(int(int8_t(row[i]))));
        costSub += unsigned(std::abs(int(int8_t(s))));
        costUp += unsigned(std::abs(int(int8_t(u))));
    }
    if (costNone <= costSub && costNone <= costUp) {
        dst[0] = 0;
        std::memcpy(dst + 1, row, bytes);
    } else if (costSub <= costUp) {
        dst[0] = 1;
        std::memcpy(dst + 1, sub, bytes);
    } else {
        dst[0] = 2;
        std::memcpy(dst + 1, up, bytes);
    }
}

}  // namespace

bool encodePngRgba(const uint8_t* pixels, int width, int height, int pitch, std::string& out, int level) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) return false;
    const size_t rowBytes = size_t(width) * 4;
    // Filtered rows are deflated as they are made, so only one row of scratch is needed.
    std::vector<uint8_t> line(rowBytes + 1), sub(rowBytes), up(rowBytes);
    z_stream z{};
    if (deflateInit(&z, level < 0 || level > 9 ? 1 : level) != Z_OK) return false;
    std::vector<uint8_t> idat(deflateBound(&z, uLong((rowBytes + 1) * size_t(height))));
    z.next_out = idat.data();
    z.avail_out = uInt(idat.size());
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        filterRow(row, y > 0 ? row - pitch : nullptr, rowBytes, sub.data(), up.data(), line.data());
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        ok = deflate(&z, y + 1 == height ? Z_FINISH : Z_NO_FLUSH) == (y + 1 == height ? Z_STREAM_END : Z_OK) &&
             z.avail_in == 0;
    }
    const size_t idatSize = idat.size() - z.avail_out;
    deflateEnd(&z);
    if (!ok) return false;

    static const char kSignature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1a), '\n'};
    out.reserve(8 + 25 + idatSize + 12 + 12);
    out.append(kSignature, 8);
    uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA; compression, filter method and interlace stay 0
    putChunk(out, "IHDR", header, sizeof header);
    putChunk(out, "IDAT", idat.data(), idatSize);
    putChunk(out, "IEND", nullptr, 0);
    return true;
}

bool encodePngSurface(SDL_Surface* surface, std::string& out, int level) {
    out.clear();
    if (!surface) return false;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) return false;
        const bool ok = encodePngSurface(rgba, out, level);
        SDL_FreeSurface(rgba);
        return ok;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const bool ok = encodePngRgba(static_cast<const uint8_t*>(surface->pixels), surface->w, surface->h,
                                  surface->pitch, out, level);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return ok;
}

}  // namespace engine
