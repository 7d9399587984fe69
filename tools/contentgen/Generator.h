#pragma once
// The whole run: reads the manifests of a content folder and writes the resource folder.
//
// Content folder: pictures.txt, particles.txt, sounds.txt (each may be missing), and any
// *.xml files (scripts and data) anywhere below it, copied as they are.
#include <ostream>
#include <string>

#include "TextPainter.h"

namespace contentgen {

struct GenerateOptions {
    std::string contentDir, outDir;
    std::string fontPath = kDefaultFont;
    bool verbose = false;
};

struct GenerateSummary {
    int pictures = 0, sheets = 0, particles = 0, sounds = 0, dataFiles = 0;
    int written = 0, unchanged = 0;
    int labelWarnings = 0;  // labels too small to read or too long for their picture
};

constexpr const char* kPictureManifest = "pictures.txt";
constexpr const char* kParticleManifest = "particles.txt";
constexpr const char* kSoundManifest = "sounds.txt";
constexpr float kVorbisQuality = 0.3f;

// Writes one progress line per kind to `log`; on failure `error` names the file and line.
bool generateResources(const GenerateOptions& options, GenerateSummary& summary, std::ostream& log,
                       std::string& error);

}  // namespace contentgen
