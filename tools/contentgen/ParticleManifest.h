#pragma once
// The particles manifest: one particle file a line, its texture and its settings as key=value
// (format at the top of content/particles.txt).
#include <string>
#include <utility>
#include <vector>

#include "ManifestText.h"

namespace contentgen {

struct ParticleSpec {
    std::string name;     // "MenuLeaf.plist"
    std::string texture;  // a loose picture, "Leaf.png"
    // Every setting in the file's attribute order, with its value written out (seed only
    // when given).
    std::vector<std::pair<std::string, std::string>> settings;
    int line = 0;
};

// The settings a particle file may carry, in the order they are written.
const std::vector<std::string>& particleKeys();

bool parseParticleManifest(const std::string& text, const std::string& fileName,
                           std::vector<ParticleSpec>& out, ManifestError& err);

// The particle file's XML.
std::string particleFileText(const ParticleSpec& p);

}  // namespace contentgen
