/*
 * Decodes PNG data into 8-bit RGBA surfaces and keeps recently loaded pictures, so that loading an
 * unchanged file again costs a copy instead of a decode. loadPngFile compares the file's stamp
 * with the kept one and, without a match, reads the file and goes through decodePng. Kept pictures
 * sit in one process-wide store that is trimmed from the least recently used end and has no lock,
 * so calls that use it must not overlap. libpng reports errors by a jump back into decodeInto,
 * which callers see as null and a message. The caller owns each surface it receives.
 */
#include "PngDecoder.h"

#include <SDL.h>
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Serves libpng both as data source and as error target. at never exceeds size, and the message is
// a plain array so that a jump has nothing to destroy.
struct Reader {
    const uint8_t* data;
    size_t size, at;
    char message[200];
    std::jmp_buf jump;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    // Written as a subtraction so that a huge count cannot overflow at + count. png_error does not
    // return.
    if (count > r->size - r->at) png_error(png, "the file ends early");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

// libpng requires that its error handler never returns. The message is copied first, cut to fit
// the buffer if need be.
[[noreturn]] void fail(png_structp png, png_const_charp message) {
    Reader* r = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message ? message : "unreadable");
    std::longjmp(r->jump, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void ignoreWarning(png_structp, png_const_charp) {}

// Everything that lives across the jump is plain data declared before it, so leaving by
// longjmp skips no destructor.
SDL_Surface* decodeInto(Reader& r) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, fail, ignoreWarning);
    if (!png) {
        std::snprintf(r.message, sizeof r.message, "out of memory");
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    // Both pointers change after setjmp, and without volatile their values would be indeterminate
    // once longjmp comes back.
    SDL_Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    // Gives 0 on the direct call and 1 when fail jumps here. This one block releases whatever had
    // been created by then; freeing null rows does nothing.
    if (setjmp(r.jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (surface) SDL_FreeSurface(surface);
        std::free(rows);
        return nullptr;
    }
    // Checked only after setjmp, because png_error needs a place to jump to.
    if (!info) png_error(png, "out of memory");
    png_set_read_fn(png, &r, readBytes);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked, and it covers the compressed pixels too.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    // Whatever the file holds, 8-bit R, G, B, A comes out; a transparent colour becomes alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // only where there is none
    png_set_interlace_handling(png);
    // Applies the conversions above to info, so the row size tested next is that of the output: a
    // width of 100 must give 400 bytes.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(w) * 4 || w > 0x7fffffff / 4 || h > 0x7fffffff)
        png_error(png, "unexpected row layout");
    surface = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_RGBA32);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!surface || !rows) png_error(png, "out of memory");
    // Rows are spaced by the surface's pitch, which may be larger than width times 4.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = static_cast<png_bytep>(surface->pixels) + size_t(y) * surface->pitch;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return surface;
}

// --- the kept pixels ---

struct FileStamp {
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct Kept {
    std::string path;
    FileStamp stamp;
    SDL_Surface* surface;  // owned
};

// Every entry in order has exactly one iterator in byPath, and bytes is the sum of the kept
// surfaces. Storing iterators works because a list keeps them valid when other entries come, go or
// move.
struct KeptPictures {
    std::list<Kept> order;  // most recently used first
    std::unordered_map<std::string, std::list<Kept>::iterator> byPath;
    // The default budget is 50331648 bytes; a 1024x1024 picture with a pitch of 4096 takes
    // 4194304, so twelve of them fit.
    size_t bytes = 0, budget = size_t(48) << 20, decoded = 0;

    static size_t sizeOf(const SDL_Surface* s) { return size_t(s->pitch) * size_t(s->h); }
    // The order matters: the size is read before the surface is freed, and the path before the
    // list entry holding it is erased.
    void drop(std::list<Kept>::iterator it) {
        bytes -= sizeOf(it->surface);
        SDL_FreeSurface(it->surface);
        byPath.erase(it->path);
        order.erase(it);
    }
    void trim() {
        while (bytes > budget && !order.empty()) drop(std::prev(order.end()));
    }
    void clear() {
        while (!order.empty()) drop(order.begin());
        decoded = 0;
    }
    ~KeptPictures() {
        for (Kept& k : order) SDL_FreeSurface(k.surface);
    }
};

KeptPictures& kept() {
    static KeptPictures k;
    return k;
}

// Callers get a copy, so they can change or free it without touching the kept picture.
SDL_Surface* copyOf(SDL_Surface* s) { return SDL_DuplicateSurface(s); }

bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp.size = st.st_size;
    stamp.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

SDL_Surface* decodePng(const uint8_t* data, size_t size, std::string& error) {
    // The size test must come before png_sig_cmp, which reads eight bytes.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return nullptr;
    }
    Reader r{data, size, 0, {}, {}};
    SDL_Surface* s = decodeInto(r);
    if (!s) error = r.message;
    return s;
}

SDL_Surface* loadPngFile(const std::string& path, std::string& error) {
    KeptPictures& k = kept();
    FileStamp stamp;
    // Taken before the bytes are read: if the file changes in between, the entry carries the older
    // stamp and the next load decodes again.
    if (!stampOf(path, stamp)) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    auto found = k.byPath.find(path);
    if (found != k.byPath.end()) {
        if (found->second->stamp == stamp) {
            // Moves the entry to the front as most recently used, without copying it or
            // invalidating its iterator.
            k.order.splice(k.order.begin(), k.order, found->second);
            SDL_Surface* s = copyOf(found->second->surface);
            if (!s) error = SDL_GetError();
            return s;
        }
        k.drop(found->second);  // the file changed since
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return nullptr;
    }
    SDL_Surface* s = decodePng(bytes.data(), bytes.size(), error);
    if (!s) return nullptr;
    ++k.decoded;
    const size_t size = KeptPictures::sizeOf(s);
    // A picture larger than the whole budget is returned but not kept, as it would push out all
    // the others.
    if (size <= k.budget) {
        // If this copy fails, the picture is just not kept; the caller still gets s.
        if (SDL_Surface* keep = copyOf(s)) {
            k.order.push_front({path, stamp, keep});
            k.byPath[path] = k.order.begin();
            k.bytes += size;
            // The newest entry is at the front and fits the budget alone, so trimming never
            // reaches it.
            k.trim();
        }
    }
    return s;
}

// Reads only the first 24 bytes and decodes no pixels. width and height are written only on
// success.
bool pngFileSize(const std::string& path, int& width, int& height, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    // Signature, then the header chunk first: length 13, "IHDR", width, height (big-endian).
    uint8_t head[24];
    const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    // The first byte weighs most: 0, 0, 1, 44 gives 256 + 44 = 300.
    auto be32 = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3];
    };
    if (!whole || png_sig_cmp(head, 0, 8) != 0 || be32(8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        error = "not a PNG file";
        return false;
    }
    // Width starts at 16, after 8 bytes of signature, 4 of length and 4 of chunk type.
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 0x7fffffff / 4 || h > 0x7fffffff) {
        error = "impossible picture size";
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

void setPngKeepBudget(size_t bytes) {
    kept().budget = bytes;
    // A smaller budget takes effect at once; 0 empties the store.
    kept().trim();
}

void clearPngKept() { kept().clear(); }

// Counts files loadPngFile has decoded since the start or the last clearPngKept; loads served from
// the store and direct decodePng calls do not count.
size_t pngFilesDecoded() { return kept().decoded; }

size_t pngKeptBytes() { return kept().bytes; }

}  // namespace engine
