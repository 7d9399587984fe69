#pragma once
// The sounds manifest: synthesised music and effects, one piece a line (format at the top of
// content/sounds.txt).
#include <string>
#include <vector>

#include "ManifestText.h"

namespace contentgen {

enum class SoundKind { Melody, Tone, Chord, Noise };
enum class Wave { Bell, Sine, Triangle, Square };

struct Note {
    double freq = 0;   // Hz; 0 is a rest
    double beats = 1;
};

struct SoundSpec {
    std::string name;  // "Music9.ogg"
    SoundKind kind = SoundKind::Tone;
    double seconds = 0;
    Wave wave = Wave::Bell;
    double volume = 0.5;     // peak, 0..1
    double tempo = 100;      // melody: beats a minute
    double echo = 0;         // melody: 0..0.9, a quarter-beat feedback echo
    std::vector<Note> notes; // melody (in turn, repeated to fill the time), chord (together)
    double strum = 0;        // chord: ms between the notes' starts
    double freq = 880, to = 0;  // tone: start and end pitch (to 0 = steady)
    double cutoff = 0;       // noise: low-pass corner in Hz, 0 = white
    unsigned seed = 1;       // noise
    int line = 0;
    std::string file;        // in which manifest (set by the generator)
};

constexpr double kMaxSoundSeconds = 60;

// "A4" -> 440, "C#5", "Eb3"; false for anything else.
bool noteFrequency(const std::string& word, double& hz);

bool parseSoundManifest(const std::string& text, const std::string& fileName,
                        std::vector<SoundSpec>& out, ManifestError& err);

}  // namespace contentgen
