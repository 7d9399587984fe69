/*
 * Checks the line splitter, the colour, size and number helpers, and the parsers for picture,
 * particle and sound manifests. Good manifests are written as string literals, parsed, and the
 * resulting specs compared field by field, including the defaults filled in for what was left out.
 * Bad input is kept in tables that pair one faulty line with a part of the message it should
 * cause. Each table's loop puts that line third in a small manifest, so the reported line number
 * is checked together with the message.
 */
#include <gtest/gtest.h>

#include "ManifestText.h"
#include "ParticleManifest.h"
#include "PictureManifest.h"
#include "SoundManifest.h"

using namespace contentgen;

TEST(ManifestText, SplitsEntriesSkipsCommentsAndJoinsContinuations) {
    std::string text =
        "# heading\n"
        "\n"
        "A.png  -  10x10  rect  #ff0000  two words\n"
        "   # an indented comment is still a comment\n"
        "B.ogg melody 1\n"
        "    C5 D5\r\n"
        "\tE5\n";
    auto plain = splitManifest(text, false);
    ASSERT_EQ(plain.size(), 4u);  // without continuations the indented lines stand alone
    // Numbers count from 1 over the raw text, skipped lines included, so that they match what an
    // editor shows.
    EXPECT_EQ(plain[0].number, 3);
    // Gives the text from word index 5 onward, after the five fixed columns, which is how a label
    // can hold spaces.
    EXPECT_EQ(plain[0].rest(5), "two words");
    EXPECT_EQ(plain[0].words[4], "#ff0000");

    auto joined = splitManifest(text, true);
    ASSERT_EQ(joined.size(), 2u);
    // A joined entry keeps the number of the line it began on, not that of its last continuation.
    EXPECT_EQ(joined[1].number, 5);
    // Both spaces and a tab mark a continuation, and the carriage return after D5 must not end up
    // in the word.
    EXPECT_EQ(joined[1].words, (std::vector<std::string>{"B.ogg", "melody", "1", "C5", "D5", "E5"}));
}

TEST(ManifestText, Colours) {
    struct Case { const char* text; bool ok; Rgba want; };
    // In the short form each digit is doubled, so #f80 is ff, 88, 00 and the 8 becomes 136. Eight
    // digits carry the alpha last. Four digits, a missing "#", non-hex digits and an empty text
    // are refused, and palette names are case sensitive.
    const Case cases[] = {
        {"#ff8000", true, {255, 128, 0, 255}},
        {"#FF800080", true, {255, 128, 0, 128}},
        {"#f80", true, {255, 136, 0, 255}},
        {"white", true, {255, 255, 255, 255}},
        {"navy", true, {0x1b, 0x2a, 0x4a, 255}},
        {"#ff80", false, {}},
        {"#gg0000", false, {}},
        {"ff0000", false, {}},
        {"", false, {}},
        {"Pink", false, {}},
    };
    for (const Case& c : cases) {
        Rgba got;
        EXPECT_EQ(parseColor(c.text, got), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got, c.want) << c.text;
        }
    }
}

TEST(ManifestText, NumbersAndSizes) {
    int w = 0, h = 0;
    EXPECT_TRUE(parseSize("480x320", w, h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 320);
    // Both numbers must be plain digits with a single "x" between them: no sign, space, fraction
    // or third part.
    for (const char* bad : {"480", "x320", "480x", "48 0x320", "-4x4", "4x4x4", "+4x4", "4.5x4"})
        EXPECT_FALSE(parseSize(bad, w, h)) << bad;
    EXPECT_EQ(formatNumber(4), "4");
    // Negative zero must lose its sign, so that equal values are written as the same text.
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatNumber(0.1), "0.1");
    EXPECT_EQ(formatNumber(-5), "-5");
}

TEST(PictureManifest, ReadsEveryColumn) {
    std::string text =
        "# name sheet size shape colours label\n"
        "Menu_Begin.png  Menu.plist  120x48  button  pink,rose,#102030  开始 游戏 | New\n"
        "Leaf.png        -           16x16   leaf    green\n"
        "MenuBG.png      -           480x320 background sky,blue\n"
        "Blank.png       Menu        8x8     rect    white  -\n";
    std::vector<PictureSpec> pics;
    ManifestError err;
    ASSERT_TRUE(parsePictureManifest(text, "pictures.txt", pics, err)) << err.text();
    ASSERT_EQ(pics.size(), 4u);

    const PictureSpec& b = pics[0];
    EXPECT_EQ(b.name, "Menu_Begin.png");
    EXPECT_EQ(b.sheet, "Menu");  // ".plist" is optional
    EXPECT_EQ(b.width, 120);
    EXPECT_EQ(b.height, 48);
    EXPECT_EQ(b.shape, Shape::Button);
    // The third colour of the list is the text colour; the first two are the ends of the fill.
    EXPECT_EQ(b.ink, (Rgba{0x10, 0x20, 0x30, 255}));
    // The bar splits the label into lines and the spaces around it are trimmed, while the space
    // inside the first line stays.
    EXPECT_EQ(b.label, (std::vector<std::string>{"开始 游戏", "New"}));
    EXPECT_EQ(b.line, 2);

    const PictureSpec& leaf = pics[1];
    EXPECT_TRUE(leaf.sheet.empty());
    EXPECT_TRUE(leaf.label.empty());
    // One colour: the gradient's end is a darker shade of it.
    EXPECT_LT(leaf.fill2.g, leaf.fill.g);

    EXPECT_EQ(pics[2].label, std::vector<std::string>{"MenuBG"});  // a background names itself
    EXPECT_TRUE(pics[3].label.empty());                              // "-" means no label
    // Two pictures use the same sheet and two use none, so a single name comes out.
    EXPECT_EQ(sheetNames(pics), std::vector<std::string>{"Menu"});
}

TEST(PictureManifest, InkDefaultsToContrast) {
    std::vector<PictureSpec> pics;
    ManifestError err;
    ASSERT_TRUE(parsePictureManifest("L.png - 4x4 rect cream\nD.png - 4x4 rect night\n", "p", pics, err));
    EXPECT_LT(pics[0].ink.r, 128);  // dark text on a light fill
    EXPECT_GT(pics[1].ink.r, 128);  // light text on a dark fill
}

TEST(PictureManifest, BadLinesNameTheirLine) {
    struct Case { const char* line; const char* message; };
    // A size of zero is refused like a malformed one, while a side of 4000 gets a message of its
    // own. The comma at the end of the last row opens a second colour with no text, which is
    // reported as a bad colour, not ignored.
    const Case cases[] = {
        {"A.png - 10x10 hexagon red", "unknown shape 'hexagon'"},
        {"A.png - 10by10 rect red", "bad size '10by10'"},
        {"A.png - 0x10 rect red", "bad size '0x10'"},
        {"A.png - 4000x10 rect red", "larger than"},
        {"A.png - 10x10 rect reddish", "bad colour 'reddish'"},
        {"A.png - 10x10 rect red,blue,white,black", "at most 3 colours"},
        {"A.jpg - 10x10 rect red", "ending in .png"},
        {"A\"b.png - 10x10 rect red", "plain file name"},
        {"A.png - 10x10 rect", "expected: name sheet size shape colours"},
        {"A.png - 10x10 rect red,", "bad colour ''"},
    };
    for (const Case& c : cases) {
        std::string text = "# header\nOk.png - 4x4 rect red\n" + std::string(c.line) + "\n";
        std::vector<PictureSpec> pics;
        ManifestError err;
        EXPECT_FALSE(parsePictureManifest(text, "pictures.txt", pics, err)) << c.line;
        EXPECT_EQ(err.line, 3) << c.line;
        // The full text puts the file name and line number in front of the message; the table
        // holds only parts of the message itself.
        EXPECT_NE(err.text().find("pictures.txt:3: "), std::string::npos) << err.text();
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.line << " -> " << err.message;
    }
}

TEST(PictureManifest, DuplicatesAndAtlasNameClashes) {
    std::vector<PictureSpec> pics;
    ManifestError err;
    // Duplicate names clash even across sheets: frame names share one cache.
    EXPECT_FALSE(parsePictureManifest("A.png S 4x4 rect red\nB.png - 4x4 rect red\nA.png T 4x4 rect red\n",
                                      "p", pics, err));
    // The second use of the name is reported, not the first.
    EXPECT_EQ(err.line, 3);
    EXPECT_NE(err.message.find("duplicate picture 'A.png'"), std::string::npos);

    EXPECT_FALSE(parsePictureManifest("Menu.png - 4x4 rect red\nA.png Menu 4x4 rect red\n", "p", pics, err));
    EXPECT_EQ(err.line, 1);
    EXPECT_NE(err.message.find("atlas"), std::string::npos);
}

TEST(ParticleManifest, FillsLeftOutSettingsWithTheEngineDefaults) {
    std::string text =
        "Snow.plist  Flake.png  max=10 rate=2.5\n"
        "    startColor=10,20,30 angle=-90\n";
    std::vector<ParticleSpec> parts;
    ManifestError err;
    ASSERT_TRUE(parseParticleManifest(text, "particles.txt", parts, err)) << err.text();
    ASSERT_EQ(parts.size(), 1u);
    const ParticleSpec& p = parts[0];
    EXPECT_EQ(p.texture, "Flake.png");
    ASSERT_EQ(p.settings.size(), particleKeys().size() - 1);  // seed only when given
    // Looks a setting up by its key, so the checks do not depend on the order of the list. The
    // fallback is wrapped in std::string because both returns of the lambda must have the same
    // type.
    auto value = [&](const std::string& key) {
        for (const auto& [k, v] : p.settings)
            if (k == key) return v;
        return std::string("<missing>");
    };
    EXPECT_EQ(value("max"), "10");
    EXPECT_EQ(value("rate"), "2.5");
    EXPECT_EQ(value("angle"), "-90");
    EXPECT_EQ(value("duration"), "-1");
    EXPECT_EQ(value("life"), "0");
    // Three numbers are enough for a colour; the missing alpha is filled in as 255.
    EXPECT_EQ(value("startColor"), "10,20,30,255");
    EXPECT_EQ(value("endColor"), "255,255,255,255");
    EXPECT_EQ(value("seed"), "<missing>");

    std::string xml = particleFileText(p);
    // Calling rfind with position 0 can only match at the very start, so this tests how the file
    // begins: the XML header, then the texture, then max as the first setting.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<particles texture=\"Flake.png\" max=\"10\"", 0), 0u) << xml;
    EXPECT_NE(xml.find(" startColor=\"10,20,30,255\""), std::string::npos);

    // The vector still holds the snow entry from above. Reading parts[0] afterwards relies on the
    // parser replacing earlier results, not adding to them.
    ASSERT_TRUE(parseParticleManifest("S.plist F.png seed=7\n", "particles.txt", parts, err));
    xml = particleFileText(parts[0]);
    // The seed, when given, is the last attribute, right after spinVar with its default of 0.
    EXPECT_NE(xml.find(" spinVar=\"0\" seed=\"7\"/>\n"), std::string::npos) << xml;
}

TEST(ParticleManifest, BadLinesNameTheirLine) {
    struct Case { const char* line; const char* message; };
    // The max setting takes whole numbers from zero up, and colour parts end at 255. In "P.plist
    // max=3" the second word is read as the texture, so the complaint is about the picture and not
    // about a setting. The last row repeats the name from the good first line.
    const Case cases[] = {
        {"P.plist Leaf.png wind=3", "unknown setting 'wind'"},
        {"P.plist Leaf.png max=-1", "bad value '-1' for max"},
        {"P.plist Leaf.png max=2.5", "bad value '2.5' for max"},
        {"P.plist Leaf.png rate=fast", "bad value 'fast' for rate"},
        {"P.plist Leaf.png startColor=255,0,0,256", "bad value"},
        {"P.plist Leaf.png startColor=255,0", "bad value"},
        {"P.plist Leaf.png rate=1 rate=2", "given twice"},
        {"P.plist Leaf.png life", "expected key=value"},
        {"P.xml Leaf.png", "ending in .plist"},
        {"P.plist max=3", "must be a .png picture"},
        {"P.plist", "expected: name texture"},
        {"P.plist Leaf.png seed=x", "bad value 'x' for seed"},
        {"Q.plist Leaf.png", "duplicate particle file 'Q.plist'"},
    };
    for (const Case& c : cases) {
        std::string text = "Q.plist Leaf.png max=1\n\n" + std::string(c.line) + "\n";
        std::vector<ParticleSpec> parts;
        ManifestError err;
        EXPECT_FALSE(parseParticleManifest(text, "particles.txt", parts, err)) << c.line;
        EXPECT_EQ(err.line, 3) << c.line;
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.line << " -> " << err.message;
    }
}

TEST(SoundManifest, ReadsKindsSettingsAndNotes) {
    // The indented second line continues the melody, so its notes belong to Music1.ogg. The chord
    // has its notes on the same line, after its settings.
    std::string text =
        "Music1.ogg  melody  10  tempo=120 echo=0.2\n"
        "    A4 C#5:2 | - Bb3:0.5\n"
        "Click.ogg   tone    0.1 freq=1000 to=500 wave=sine\n"
        "Ding.ogg    chord   0.5 strum=30 C5 E5 G5\n"
        "Hiss.ogg    noise   0.2 cutoff=3000 seed=7 volume=0.3\n";
    std::vector<SoundSpec> snds;
    ManifestError err;
    ASSERT_TRUE(parseSoundManifest(text, "sounds.txt", snds, err)) << err.text();
    ASSERT_EQ(snds.size(), 4u);

    const SoundSpec& m = snds[0];
    EXPECT_EQ(m.kind, SoundKind::Melody);
    EXPECT_DOUBLE_EQ(m.seconds, 10);
    EXPECT_DOUBLE_EQ(m.tempo, 120);
    ASSERT_EQ(m.notes.size(), 4u);  // the bar line plays nothing
    EXPECT_NEAR(m.notes[0].freq, 440.0, 1e-9);
    // C#5 is four semitones above A4, and 440 * 2^(4/12) is 554.365. Bb3 below is eleven semitones
    // under A4, which gives 233.082.
    EXPECT_NEAR(m.notes[1].freq, 554.365, 1e-3);
    EXPECT_DOUBLE_EQ(m.notes[1].beats, 2);
    // A rest is stored as a note with frequency 0, so it keeps its place in the list.
    EXPECT_EQ(m.notes[2].freq, 0);  // rest
    EXPECT_NEAR(m.notes[3].freq, 233.082, 1e-3);
    EXPECT_DOUBLE_EQ(m.notes[3].beats, 0.5);

    EXPECT_EQ(snds[1].kind, SoundKind::Tone);
    EXPECT_EQ(snds[1].wave, Wave::Sine);
    EXPECT_DOUBLE_EQ(snds[1].to, 500);
    EXPECT_EQ(snds[2].notes.size(), 3u);
    EXPECT_DOUBLE_EQ(snds[2].strum, 30);
    EXPECT_EQ(snds[3].seed, 7u);
    EXPECT_DOUBLE_EQ(snds[3].volume, 0.3);
}

TEST(SoundManifest, NoteNames) {
    struct Case { const char* text; bool ok; double hz; };
    // The octave belongs to the letter before the accidental is applied: B#3 rises to the pitch of
    // C4, and Cb4 falls to that of B3. The letter must be a capital from A to G, followed by an
    // optional accidental and exactly one octave digit; A9 is refused even so.
    const Case cases[] = {
        {"A4", true, 440}, {"A5", true, 880}, {"C4", true, 261.6256}, {"B#3", true, 261.6256},
        {"Cb4", true, 246.9417}, {"H4", false, 0}, {"A", false, 0}, {"A9", false, 0},
        {"a4", false, 0}, {"A#", false, 0}, {"A44", false, 0},
    };
    for (const Case& c : cases) {
        double hz = 0;
        EXPECT_EQ(noteFrequency(c.text, hz), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(hz, c.hz, 1e-3) << c.text;
        }
    }
}

TEST(SoundManifest, BadLinesNameTheirLine) {
    struct Case { const char* line; const char* message; };
    // Several rows test values just outside what is allowed, such as 0 and 61 seconds or a note of
    // zero length. Others use a setting that is valid for one kind on a kind that has no use for
    // it. A melody may contain rests but not consist of them, and a chord takes none.
    const Case cases[] = {
        {"S.ogg beep 1", "unknown kind 'beep'"},
        {"S.ogg tone 0", "bad duration '0'"},
        {"S.ogg tone 61", "bad duration '61'"},
        {"S.ogg tone long", "bad duration 'long'"},
        {"S.ogg tone 1 tempo=90", "'tempo' does not apply to a tone"},
        {"S.ogg noise 1 wave=sine", "'wave' does not apply to a noise"},
        {"S.ogg tone 1 wave=saw", "bad value 'saw' for wave"},
        {"S.ogg tone 1 volume=2", "bad value '2' for volume"},
        {"S.ogg tone 1 freq=5", "bad value '5' for freq"},
        {"S.ogg tone 1 C5", "a tone takes no notes"},
        {"S.ogg melody 1 tempo=90", "a melody needs notes"},
        {"S.ogg melody 1 - -:2", "a melody of rests only"},
        {"S.ogg melody 1 C5 X5", "bad note 'X5'"},
        {"S.ogg melody 1 C5:0", "bad note length in 'C5:0'"},
        {"S.ogg chord 1 C5 -", "a chord takes no rests"},
        {"S.mp3 tone 1", "ending in .ogg"},
        {"S.ogg tone", "expected: name kind seconds"},
        {"Dup.ogg tone 0.5", "duplicate sound 'Dup.ogg'"},
    };
    for (const Case& c : cases) {
        std::string text = "# sounds\nDup.ogg tone 0.5\n" + std::string(c.line) + "\n";
        std::vector<SoundSpec> snds;
        ManifestError err;
        EXPECT_FALSE(parseSoundManifest(text, "sounds.txt", snds, err)) << c.line;
        EXPECT_EQ(err.line, 3) << c.line;
        EXPECT_NE(err.message.find(c.message), std::string::npos) << c.line << " -> " << err.message;
    }
}
