/*
 * Compresses mono float samples into Ogg Vorbis bytes and expands such bytes back into interleaved
 * floats, all in memory. Encoding pushes data down a chain: samples enter the analysis buffer,
 * blocks come out, blocks become packets, packets gather into pages, and append copies each page
 * to the output. Decoding works the other way round: vorbisfile pulls bytes through callbacks that
 * share one Source cursor. Both directions clear their output first and report failure by
 * returning false with a message in error.
 */
#include "OggVorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS  // their unused copies would warn
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace contentgen {

namespace {
// The page only points into memory that libogg reuses on later stream calls, so header and body
// are copied at once.
void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

bool encodeOgg(const std::vector<float>& samples, int rate, float quality, uint32_t serial,
               std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        error = "the Vorbis encoder refused mono " + std::to_string(rate) + " Hz";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "contentgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial nonnegative as an int: 0x80000001 becomes 1.
    ogg_stream_init(&os, int(serial & 0x7fffffff));

    ogg_packet header, comments, codebooks;
    // A decoder needs these three packets first and in this order before it can read any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);  // audio starts on a fresh page

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples go in as 1024, 1024 and 452; the next pass finds 0 left, which ends the
        // stream.
        size_t n = std::min(chunk, samples.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buf[0], samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        // A chunk may yield no block or several, because the encoder holds samples back until a
        // block is full. Each stage is therefore drained until it has nothing more.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // The last page is rarely full, so pageout would keep it back; flush forces it out.
        if (n == 0) {
            while (ogg_stream_flush(&os, &page) != 0) append(out, page);
            eos = true;
        }
    }
    // Torn down in reverse order of setup, since the block and the analysis state refer to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

namespace {
// Borrows the caller's bytes, which must outlive it. pos stays within 0..size, so the subtraction
// in readCb cannot wrap.
struct Source {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// Follows fread: returns whole items, fewer near the end and 0 at the end.
size_t readCb(void* ptr, size_t size, size_t count, void* ds) {
    Source* s = static_cast<Source*>(ds);
    size_t want = size * count, left = s->bytes->size() - s->pos;
    size_t n = std::min(want, left);
    if (n) std::memcpy(ptr, s->bytes->data() + s->pos, n);
    s->pos += n;
    return size ? n / size : 0;
}

int seekCb(void* ds, ogg_int64_t offset, int whence) {
    Source* s = static_cast<Source*>(ds);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s->pos) : ogg_int64_t(s->bytes->size());
    ogg_int64_t to = base + offset;
    // A refused target leaves pos alone. With 100 bytes, offset -10 from the end gives 90, while
    // 101 is refused; 100 itself is allowed.
    if (to < 0 || to > ogg_int64_t(s->bytes->size())) return -1;
    s->pos = size_t(to);
    return 0;
}

long tellCb(void* ds) { return long(static_cast<Source*>(ds)->pos); }
}  // namespace

bool decodeOgg(const std::vector<uint8_t>& bytes, DecodedAudio& out, std::string& error) {
    out = {};
    Source src{&bytes};
    // No close callback, because the vector belongs to the caller.
    ov_callbacks cb{readCb, seekCb, nullptr, tellCb};
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    out.rate = int(vi->rate);
    out.channels = vi->channels;
    int section = 0;
    while (true) {
        float** pcm = nullptr;
        // n counts samples per channel, at most 4096; 0 marks the end and a negative value an
        // error.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            error = "damaged Vorbis data";
            return false;
        }
        // The library delivers one array per channel; this order weaves them, so stereo comes out
        // as left 0, right 0, left 1, right 1.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}

}  // namespace contentgen
