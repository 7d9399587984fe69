#pragma once
// Ogg Vorbis in memory: mono float samples to a file's bytes (libvorbisenc) and back
// (libvorbisfile, used to check what was written).
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// The stream serial is fixed by the caller, so the bytes depend on the samples alone.
bool encodeOgg(const std::vector<float>& samples, int rate, float quality, uint32_t serial,
               std::vector<uint8_t>& out, std::string& error);

struct DecodedAudio {
    int rate = 0, channels = 0;
    std::vector<float> samples;  // interleaved
    double seconds() const { return rate && channels ? double(samples.size()) / channels / rate : 0; }
};

bool decodeOgg(const std::vector<uint8_t>& bytes, DecodedAudio& out, std::string& error);

}  // namespace contentgen
