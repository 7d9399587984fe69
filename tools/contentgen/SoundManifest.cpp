/*
 * Reads sound descriptions, one a line, into SoundSpec records and stops at the first line that
 * breaks a rule. Each line is checked left to right: name, kind and duration come first, because
 * the kind decides which settings and notes may follow. Words holding '=' are settings, the rest
 * are bar lines or notes, and notes go through noteFrequency to become Hz. The ranges enforced
 * here are what the synthesis relies on, such as a melody having notes and a tempo above zero.
 */
#include "SoundManifest.h"

#include <cmath>
#include <set>

namespace contentgen {

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool parseKind(const std::string& s, SoundKind& k) {
    if (s == "melody") k = SoundKind::Melody;
    else if (s == "tone") k = SoundKind::Tone;
    else if (s == "chord") k = SoundKind::Chord;
    else if (s == "noise") k = SoundKind::Noise;
    else return false;
    return true;
}

bool parseWave(const std::string& s, Wave& w) {
    if (s == "bell") w = Wave::Bell;
    else if (s == "sine") w = Wave::Sine;
    else if (s == "triangle") w = Wave::Triangle;
    else if (s == "square") w = Wave::Square;
    else return false;
    return true;
}

// Which settings each kind understands.
bool keyAllowed(SoundKind k, const std::string& key) {
    if (key == "volume") return true;
    if (key == "wave") return k != SoundKind::Noise;
    switch (k) {
    case SoundKind::Melody: return key == "tempo" || key == "echo";
    case SoundKind::Chord: return key == "strum";
    case SoundKind::Tone: return key == "freq" || key == "to";
    case SoundKind::Noise: return key == "seed" || key == "cutoff";
    }
    return false;
}
}  // namespace

// Works out a semitone number counted from C, then converts it to Hz. A4 gives 12 * 5 + 9 = 69,
// the reference, so 440; C#5 gives 73, four semitones higher, about 554.4. hz is written only on
// success.
bool noteFrequency(const std::string& w, double& hz) {
    // Octaves start at C, so A and B sit at the top of theirs with 9 and 11.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (w.size() < 2 || w.size() > 3 || w[0] < 'A' || w[0] > 'G') return false;
    int semi = kSemitone[w[0] - 'A'];
    size_t i = 1;
    // The shift may leave the octave: Cb4 becomes 60 - 1 = 59, the same pitch as B3.
    if (w[i] == '#') { ++semi; ++i; }
    else if (w[i] == 'b') { --semi; ++i; }
    // The octave digit must be the last character. For "C#" i is already 2, so the size test fails
    // before w[i] is read.
    if (i + 1 != w.size() || w[i] < '0' || w[i] > '8') return false;
    int midi = 12 * (w[i] - '0' + 1) + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// On failure err holds the line and the reason, and out keeps the sounds accepted before it.
bool parseSoundManifest(const std::string& text, const std::string& fileName,
                        std::vector<SoundSpec>& out, ManifestError& err) {
    out.clear();
    std::set<std::string> names;
    auto fail = [&](int line, std::string msg) {
        err = {fileName, line, std::move(msg)};
        return false;
    };
    for (const ManifestLine& e : splitManifest(text, true)) {
        if (e.words.size() < 3) return fail(e.number, "expected: name kind seconds [settings] [notes]");
        SoundSpec s;
        s.line = e.number;
        s.name = e.words[0];
        if (!endsWith(s.name, ".ogg") || s.name.size() <= 4 || !isPlainFileName(s.name))
            return fail(e.number, "sound name '" + s.name + "' must be a plain file name ending in .ogg");
        // The set spans the whole text, so a name may appear once in a manifest, whatever its
        // kind.
        if (!names.insert(s.name).second) return fail(e.number, "duplicate sound '" + s.name + "'");
        if (!parseKind(e.words[1], s.kind))
            return fail(e.number, "unknown kind '" + e.words[1] + "' (one of: melody, tone, chord, noise)");
        if (!parseNumber(e.words[2], s.seconds) || s.seconds <= 0 || s.seconds > kMaxSoundSeconds)
            return fail(e.number, "bad duration '" + e.words[2] + "' (seconds, above 0, at most 60)");
        // Defaults that depend on the kind go in before the settings are read, so a volume= on the
        // line still wins.
        if (s.kind == SoundKind::Melody) s.volume = 0.45;
        if (s.kind == SoundKind::Noise) s.volume = 0.4;

        std::set<std::string> given;
        for (size_t i = 3; i < e.words.size(); ++i) {
            const std::string& w = e.words[i];
            size_t eq = w.find('=');
            if (eq != std::string::npos) {
                std::string key = w.substr(0, eq), value = w.substr(eq + 1);
                // Only keys that fit the kind get past this test, so the chain below needs no
                // branch for unknown ones.
                if (!keyAllowed(s.kind, key))
                    return fail(e.number, "setting '" + key + "' does not apply to a " + e.words[1]);
                if (!given.insert(key).second) return fail(e.number, "setting '" + key + "' given twice");
                auto bad = [&] { return fail(e.number, "bad value '" + value + "' for " + key); };
                if (key == "wave") {
                    if (!parseWave(value, s.wave)) return bad();
                    continue;
                }
                double d = 0;
                // The settings from here on are numeric; wave has already been dealt with. Leaving
                // out "to" or "cutoff" is the way to get a steady tone or white noise, as the
                // value 0 is below their lower limit of 20.
                if (!parseNumber(value, d)) return bad();
                if (key == "volume") { if (d <= 0 || d > 1) return bad(); s.volume = d; }
                else if (key == "tempo") { if (d < 20 || d > 400) return bad(); s.tempo = d; }
                else if (key == "echo") { if (d < 0 || d > 0.9) return bad(); s.echo = d; }
                else if (key == "strum") { if (d < 0 || d > 500) return bad(); s.strum = d; }
                else if (key == "freq") { if (d < 20 || d > 11000) return bad(); s.freq = d; }
                else if (key == "to") { if (d < 20 || d > 11000) return bad(); s.to = d; }
                else if (key == "cutoff") { if (d < 20 || d > 11000) return bad(); s.cutoff = d; }
                else if (key == "seed") {
                    int n = 0;
                    if (!parseInt(value, n) || n < 0) return bad();
                    s.seed = unsigned(n);
                }
                continue;
            }
            if (w == "|") continue;  // bar line, for the reader only
            if (s.kind != SoundKind::Melody && s.kind != SoundKind::Chord)
                return fail(e.number, "a " + e.words[1] + " takes no notes (got '" + w + "')");
            Note n;
            size_t colon = w.find(':');
            // Without a colon, substr takes the whole word and the note keeps its default of one
            // beat. "C5:2" splits into C5 and 2, and "-:2" is a rest of two beats.
            std::string pitch = w.substr(0, colon);
            // The lower limit also guarantees that each note moves the melody's clock forward,
            // which its repeating loop needs in order to end.
            if (colon != std::string::npos &&
                (!parseNumber(w.substr(colon + 1), n.beats) || n.beats < 0.0625 || n.beats > 64))
                return fail(e.number, "bad note length in '" + w + "'");
            if (pitch == "-") {
                if (s.kind == SoundKind::Chord) return fail(e.number, "a chord takes no rests");
                n.freq = 0;
            } else if (!noteFrequency(pitch, n.freq)) {
                return fail(e.number, "bad note '" + w + "' (like C5, F#4, Bb3, - for a rest, :2 for two beats)");
            }
            s.notes.push_back(n);
        }
        if ((s.kind == SoundKind::Melody || s.kind == SoundKind::Chord) && s.notes.empty())
            return fail(e.number, "a " + e.words[1] + " needs notes");
        if (s.kind == SoundKind::Melody) {
            bool sounding = false;
            // Rests have frequency 0, so one note above 0 is enough to make the line audible.
            for (const Note& n : s.notes) sounding |= n.freq > 0;
            if (!sounding) return fail(e.number, "a melody of rests only");
        }
        out.push_back(std::move(s));
    }
    return true;
}

}  // namespace contentgen
