#pragma once
// Turns a sound entry into mono samples in -1..1; the same entry always gives the same samples.
#include <vector>

#include "SoundManifest.h"

namespace contentgen {

constexpr int kSampleRate = 22050;

std::vector<float> synthesize(const SoundSpec& spec, int rate = kSampleRate);

}  // namespace contentgen
