/*
 * Turns a Canvas into PNG bytes in memory: its pixels are copied into an SDL surface, and
 * SDL_image saves that surface to a custom stream. The stream's callbacks share one Sink, found
 * through hidden.unknown.data1, that holds the caller's vector and a write position. The Sink
 * lives on encodePng's stack, so the stream must be closed before encodePng returns.
 */
#include "PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace contentgen {

namespace {
// An SDL stream that appends whatever is written to a byte vector.
struct Sink {
    std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

Sint64 sinkSize(SDL_RWops* rw) {
    return Sint64(static_cast<Sink*>(rw->hidden.unknown.data1)->bytes->size());
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s->pos) : Sint64(s->bytes->size());
    Sint64 to = base + offset;
    if (to < 0) return -1;
    s->pos = size_t(to);
    return to;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    // Grows only when a write passes the end. After a seek back, bytes are overwritten in place:
    // with 100 bytes and pos 8, a 4-byte write leaves the size at 100.
    if (s->pos + n > s->bytes->size()) s->bytes->resize(s->pos + n);
    if (n) std::memcpy(s->bytes->data() + s->pos, data, n);
    s->pos += n;
    return count;
}

int sinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}
}  // namespace

bool encodePng(const Canvas& canvas, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    std::vector<uint8_t> pixels = canvas.rgba8();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return false;
    }
    // Rows are copied singly because the surface's pitch may exceed width * 4.
    for (int y = 0; y < canvas.height(); ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    pixels.data() + size_t(y) * canvas.width() * 4, size_t(canvas.width()) * 4);

    Sink sink{&out};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        error = "out of memory";
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->hidden.unknown.data1 = &sink;
    // The 1 lets SDL_image close the stream, so sinkClose frees rw and this function must not.
    int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0 || out.empty()) {
        error = std::string("cannot encode PNG: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace contentgen
