/*
 * Turns one SoundSpec into mono float samples at the given rate. synthesize sizes the buffer, one
 * function for the kind fills it and fades its ends, and normalise then scales the result to the
 * requested peak. Melody and chord add plucked notes on top of each other through addNote, while
 * tone and noise write each sample directly under their own decay.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contentgen {

namespace {
constexpr double kTau = 6.283185307179586;

double oscillator(Wave w, double phase) {  // phase in cycles
    // Only the fraction of the cycle matters, so phase may grow without limit.
    double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(kTau * p);
    // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back to -1.
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;  // quieter: it sounds louder than it peaks
    case Wave::Bell:
        return std::sin(kTau * p) + 0.35 * std::sin(2 * kTau * p) + 0.12 * std::sin(3 * kTau * p);
    }
    return 0;
}

// A plucked envelope: quick rise, then a decay towards a low sustain, released at the end.
double pluck(double t, double length) {
    // Short notes get a shorter release: 0.1 s long leaves 0.03 s instead of 0.08.
    const double attack = 0.012, release = std::min(0.08, length * 0.3);
    // Both branches equal 1 at the end of the attack, so the level doesn't jump there.
    double env = t < attack ? t / attack : 0.25 + 0.75 * std::exp(-(t - attack) * 3.5);
    if (t > length - release) env *= std::max(0.0, (length - t) / release);
    return env;
}

void addNote(std::vector<float>& out, int rate, double start, double length, double freq, Wave w,
             double gain) {
    // Clamped to the buffer, so a note running past the end is cut off.
    size_t from = size_t(start * rate), to = std::min(out.size(), size_t((start + length) * rate));
    for (size_t i = from; i < to; ++i) {
        double t = double(i) / rate - start;
        out[i] += float(gain * pluck(t, length) * oscillator(w, freq * t));
    }
}

void normalise(std::vector<float>& s, double peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::abs(v));
    // Silence has no peak to scale by and would divide by zero.
    if (top <= 0) return;
    float k = float(peak / top);
    for (float& v : s) v *= k;
}

// Short fades at both ends so nothing clicks.
void fadeEnds(std::vector<float>& s, int rate, double seconds) {
    // At most half the buffer, so the two fades never overlap.
    size_t n = std::min(s.size() / 2, size_t(seconds * rate));
    for (size_t i = 0; i < n; ++i) {
        float k = float(i) / float(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

void melody(const SoundSpec& sp, std::vector<float>& out, int rate) {
    double beat = 60.0 / sp.tempo, t = 0, total = double(out.size()) / rate;
    // The notes start over until the time is filled, and the last one is shortened to end with the
    // buffer. An empty list would make the modulo divide by zero.
    for (size_t i = 0; t < total; i = (i + 1) % sp.notes.size()) {
        const Note& n = sp.notes[i];
        double len = n.beats * beat;
        if (n.freq > 0) {
            addNote(out, rate, t, std::min(len, total - t), n.freq, sp.wave, 1.0);
            // A soft octave below gives the line some body.
            addNote(out, rate, t, std::min(len, total - t), n.freq / 2, Wave::Sine, 0.25);
        }
        t += len;
    }
    if (sp.echo > 0) {
        size_t delay = size_t(beat * 0.75 * rate);
        // Reads samples that already carry echo, so repeats go on: at 0.5 they return at 0.5, 0.25
        // and so on. At tempo 100 they are 0.45 s apart.
        for (size_t i = delay; i < out.size(); ++i) out[i] += float(sp.echo) * out[i - delay];
    }
    fadeEnds(out, rate, std::min(0.6, total / 8));
}

void chord(const SoundSpec& sp, std::vector<float>& out, int rate) {
    double total = double(out.size()) / rate;
    for (size_t i = 0; i < sp.notes.size(); ++i) {
        // With strum 30 the third note starts at 0.06 s; each one rings to the end.
        double start = i * sp.strum / 1000.0;
        if (start < total) addNote(out, rate, start, total - start, sp.notes[i].freq, sp.wave, 1.0);
    }
    fadeEnds(out, rate, 0.004);
}

void tone(const SoundSpec& sp, std::vector<float>& out, int rate) {
    double total = double(out.size()) / rate, phase = 0;
    double to = sp.to > 0 ? sp.to : sp.freq;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / rate;
        // Exponential glide sounds even to the ear.
        double f = sp.freq * std::pow(to / sp.freq, t / total);
        // Summing the steps keeps the wave continuous while the pitch glides; frequency times time
        // would give the wrong pitch.
        phase += f / rate;
        // The decay is scaled to the length, so any tone ends near exp(-4), about 2 percent.
        double env = std::min(1.0, t / 0.003) * std::exp(-t * 4.0 / total);
        out[i] = float(env * oscillator(sp.wave, phase));
    }
    fadeEnds(out, rate, std::min(0.005, total / 4));
}

void noise(const SoundSpec& sp, std::vector<float>& out, int rate) {
    // The same seed gives the same noise; unsigned overflow wraps by design.
    uint32_t state = sp.seed * 2654435761u + 1013904223u;
    double total = double(out.size()) / rate;
    // One-pole low-pass: alpha is the share of the gap closed at each sample, and 1 lets the noise
    // through unchanged.
    double alpha = sp.cutoff > 0 ? 1 - std::exp(-kTau * sp.cutoff / rate) : 1;
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits become a value from -1 up to just under 1.
        double white = (state >> 8) / double(1u << 24) * 2 - 1;
        low += alpha * (white - low);
        double t = double(i) / rate;
        out[i] = float(low * std::min(1.0, t / 0.002) * std::exp(-t * 5.0 / total));
    }
    fadeEnds(out, rate, std::min(0.005, total / 4));
}
}  // namespace

std::vector<float> synthesize(const SoundSpec& spec, int rate) {
    std::vector<float> out(size_t(std::lround(spec.seconds * rate)), 0.f);
    // The functions below divide by the total length, so an empty buffer leaves here.
    if (out.empty()) return out;
    switch (spec.kind) {
    case SoundKind::Melody: melody(spec, out, rate); break;
    case SoundKind::Chord: chord(spec, out, rate); break;
    case SoundKind::Tone: tone(spec, out, rate); break;
    case SoundKind::Noise: noise(spec, out, rate); break;
    }
    // Comes last because summed notes and echo can exceed 1 before scaling.
    normalise(out, spec.volume);
    return out;
}

}  // namespace contentgen
