/*
 * Takes manifest lines through the whole sound path: parseSoundManifest makes a SoundSpec,
 * synthesize turns it into float samples, encodeOgg packs them and decodeOgg brings them back.
 * Length, loudness and pitch are then measured with tolerances, because Vorbis is lossy. The tests
 * for repetition and rests look at the synthesized samples directly, so the codec has no part in
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OggVorbis.h"
#include "Synth.h"

using namespace contentgen;

namespace {
// A failed parse is recorded but does not stop the test, so an empty result falls back to a
// default spec instead of reading out[0].
SoundSpec parseOne(const std::string& line) {
    std::vector<SoundSpec> out;
    ManifestError err;
    EXPECT_TRUE(parseSoundManifest(line, "sounds.txt", out, err)) << err.text();
    return out.empty() ? SoundSpec{} : out[0];
}

// Root mean square over the samples from `from` up to but not including `to`; the caller keeps
// `to` within the vector. Samples 0.3 and -0.3 give sqrt(0.18 / 2) = 0.3, and an empty range gives
// 0.
double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Uses EXPECT because the ASSERT macros need a function returning void. After a failed step the
// caller still gets a DecodedAudio, possibly an empty one.
DecodedAudio roundTrip(const SoundSpec& spec) {
    std::vector<uint8_t> ogg;
    std::string err;
    EXPECT_TRUE(encodeOgg(synthesize(spec), kSampleRate, 0.3f, 1234, ogg, err)) << err;
    DecodedAudio audio;
    EXPECT_TRUE(decodeOgg(ogg, audio, err)) << err;
    return audio;
}
}  // namespace

TEST(OggVorbis, EveryKindDecodesBackToItsLengthAndIsNotSilent) {
    const char* lines[] = {
        "M.ogg melody 3 tempo=120 echo=0.3 C5 E5 G5 - C6:2",
        "T.ogg tone 0.07 freq=2400 to=1100 wave=sine",
        "C.ogg chord 0.6 strum=40 C5 E5 G5",
        "N.ogg noise 0.25 cutoff=2000",
        "S.ogg tone 0.5 wave=square",
        "R.ogg tone 0.5 wave=triangle",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        SoundSpec spec = parseOne(line);
        DecodedAudio audio = roundTrip(spec);
        EXPECT_EQ(audio.rate, kSampleRate);
        EXPECT_EQ(audio.channels, 1);
        EXPECT_NEAR(audio.seconds(), spec.seconds, 0.002);
        EXPECT_GT(rms(audio.samples, 0, audio.samples.size()), 0.02);
        float peak = 0;
        for (float v : audio.samples) peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 1.0f);  // no clipping
    }
}

TEST(OggVorbis, ToneKeepsItsPitch) {
    // A steady 440 Hz crosses zero 880 times a second.
    DecodedAudio audio = roundTrip(parseOne("A.ogg tone 1 freq=440 wave=sine"));
    // The loop below reads up to half a second in without checking the size.
    ASSERT_GT(audio.samples.size(), size_t(kSampleRate / 2));
    // Measures from 0.1 s to 0.5 s, where 440 Hz should give about 0.4 * 880 = 352 sign changes.
    size_t from = kSampleRate / 10, to = kSampleRate / 2, crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += (audio.samples[i - 1] < 0) != (audio.samples[i] < 0);
    double perSecond = crossings * double(kSampleRate) / double(to - from);
    // Twenty crossings a second either way allow the pitch to be off by 10 Hz.
    EXPECT_NEAR(perSecond, 880, 20);
}

TEST(OggVorbis, MelodyFillsItsWholeLengthByRepeating) {
    // Two beats of notes at 120 bpm, asked for 6 s: every second must still sound.
    SoundSpec spec = parseOne("M.ogg melody 6 tempo=120 C5 G5");
    // The two beats last one second, so playing them just once would leave seconds 1 to 5 silent.
    std::vector<float> s = synthesize(spec);
    ASSERT_EQ(s.size(), size_t(6 * kSampleRate));
    for (int sec = 0; sec < 6; ++sec)
        EXPECT_GT(rms(s, sec * kSampleRate, (sec + 1) * kSampleRate), 0.02) << "second " << sec;
}

TEST(OggVorbis, RestsAreQuiet) {
    // One beat of C5 then three of rest at 60 bpm: the middle of the rest is silent.
    std::vector<float> s = synthesize(parseOne("M.ogg melody 4 tempo=60 C5 -:3"));
    EXPECT_GT(rms(s, 0, kSampleRate), 0.05);
    // The rest runs from second 1 to second 4; this window starts a full second into it.
    EXPECT_LT(rms(s, size_t(2.0 * kSampleRate), size_t(2.5 * kSampleRate)), 1e-4);
}

TEST(OggVorbis, SameSoundSameBytes) {
    SoundSpec spec = parseOne("N.ogg noise 0.3 seed=3");
    // Exact float comparison: the noise must depend on the spec alone, not on state left by an
    // earlier call.
    EXPECT_EQ(synthesize(spec), synthesize(spec));
    std::vector<uint8_t> a, b;
    std::string err;
    ASSERT_TRUE(encodeOgg(synthesize(spec), kSampleRate, 0.3f, 99, a, err));
    ASSERT_TRUE(encodeOgg(synthesize(spec), kSampleRate, 0.3f, 99, b, err));
    EXPECT_EQ(a, b);
    // And the seed matters.
    EXPECT_NE(synthesize(spec), synthesize(parseOne("N.ogg noise 0.3 seed=4")));
}

TEST(OggVorbis, GarbageDoesNotDecode) {
    // An Ogg page starts with the letters OggS, which a run of one repeated byte cannot contain.
    std::vector<uint8_t> junk(500, 0x5a);
    DecodedAudio audio;
    std::string err;
    EXPECT_FALSE(decodeOgg(junk, audio, err));
    EXPECT_FALSE(err.empty());
}
