/*
 * Runs the content generator in process over small manifests in temporary folders and checks the
 * files, messages and result codes. A test usually lays down a good content folder, adds or
 * overwrites a file in it, and runs the command line with both streams captured; tests that need
 * the counts as numbers call generateResources directly. The results are then checked by name,
 * text, time stamp or bytes. Folders vanish when their TempDir leaves scope, so everything is read
 * before that.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Cli.h"
#include "Generator.h"
#include "OutputFolder.h"

using namespace contentgen;
namespace fs = std::filesystem;

namespace {
// A fresh folder for one test, removed afterwards.
struct TempDir {
    // Hand a TempDir on by reference: the destructor of a copy would delete the folder while the
    // first one still uses it.
    fs::path path;
    TempDir() {
        // The counter is shared by the whole process, so a test that makes several folders in a
        // loop gets a new name each time.
        static int n = 0;
        path = fs::temp_directory_path() /
               ("contentgen-test-" + std::to_string(getpid()) + "-" + std::to_string(++n));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error_code form reports failure without throwing; an exception leaving a destructor
        // would end the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

void writeText(const fs::path& p, const std::string& text) {
    // Creating the parents lets a case name a nested file such as scripts/more/Chapter1.xml.
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed by the end of this statement, before
    // the generator reads the file. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << text;
}

std::string readText(const fs::path& p) {
    std::string s;
    readFileText(p.string(), s);
    return s;
}

// Four pictures but three PNG files: a dash in the second column makes a loose picture, while
// Ok.png and Ok1.png both go into the sheet Ui.
const char* kPictures =
    "Logo.png   -     120x80  background  navy,purple,white  流明\n"
    "Dot.png    -     8x8     circle      red\n"
    "Ok.png     Ui    48x20   button      pink,rose          好\n"
    "Ok1.png    Ui    48x20   pressed     pink,rose          好\n";
// The texture has to be a loose picture; a frame of a sheet is refused, as a case further down
// checks.
const char* kParticles = "Sparks.plist Dot.png max=5 rate=1\n";
const char* kSounds = "Beep.ogg tone 0.05 freq=1000\n";
const char* kChapter = "<?xml version=\"1.0\"?>\n<chapter id=\"1\"/>\n";

void writeContent(const TempDir& dir) {
    writeText(dir / "content/pictures.txt", kPictures);
    writeText(dir / "content/particles.txt", kParticles);
    writeText(dir / "content/sounds.txt", kSounds);
    writeText(dir / "content/scripts/Chapter1.xml", kChapter);
}

struct Result {
    int code = 0;
    std::string out, err;
};

// The arguments leave out the program name, and code is the function's return value, since no
// process is started.
Result cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    Result r;
    r.code = runContentgen(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A different outName sends the same content to a second folder, for comparing two full runs.
Result generate(const TempDir& dir, const std::string& outName = "out") {
    return cli({"--content", (dir / "content").string(), "--out", (dir / outName).string()});
}

// The seven files that writeContent's manifests produce: three PNGs, two plists, one sound and one
// chapter. The counts 7 and 6 + 1 expected below follow from this list, so change them together.
const std::vector<std::string> kOutputs = {"Logo.png", "Dot.png", "Ui.png", "Ui.plist",
                                           "Sparks.plist", "Beep.ogg", "Chapter1.xml"};
}  // namespace

TEST(Generator, WritesEveryKindAndReportsOneLineEach) {
    TempDir dir;
    writeContent(dir);
    Result r = generate(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole output is compared, so an added line or changed wording fails here.
    EXPECT_EQ(r.out,
              "pictures: 4 (1 sheet)\n"
              "particles: 1\n"
              "sounds: 1\n"
              "data: 1\n"
              "files: 7 written, 0 unchanged\n");
    EXPECT_TRUE(r.err.empty()) << r.err;
    for (const std::string& name : kOutputs) EXPECT_TRUE(fs::is_regular_file(dir / "out" / name)) << name;
    // Frames live only in their sheet.
    EXPECT_FALSE(fs::exists(dir / "out/Ok.png"));
    // The chapter must come through byte for byte.
    EXPECT_EQ(readText(dir / "out/Chapter1.xml"), kChapter);
    EXPECT_NE(readText(dir / "out/Ui.plist").find("<frame name=\"Ok1.png\""), std::string::npos);
    EXPECT_NE(readText(dir / "out/Sparks.plist").find("texture=\"Dot.png\" max=\"5\" rate=\"1\""),
              std::string::npos);
}

TEST(Generator, SecondRunLeavesUnchangedFilesAlone) {
    TempDir dir;
    writeContent(dir);
    ASSERT_EQ(generate(dir).code, 0);
    // Back-date every output: a rewrite would move the time forward again.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // A full day is far more than the time resolution of a file system, so a rewrite can't go
    // unnoticed.
    for (const std::string& name : kOutputs) fs::last_write_time(dir / "out" / name, old);

    Result again = generate(dir);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_NE(again.out.find("files: 0 written, 7 unchanged"), std::string::npos) << again.out;
    for (const std::string& name : kOutputs) EXPECT_EQ(fs::last_write_time(dir / "out" / name), old) << name;

    // One edited line rewrites only what it makes.
    writeText(dir / "content/sounds.txt", "Beep.ogg tone 0.05 freq=1200\n");
    // The new frequency changes the bytes of Beep.ogg alone, which leaves six of the seven files
    // unchanged.
    GenerateOptions opt{(dir / "content").string(), (dir / "out").string()};
    GenerateSummary sum;
    std::ostringstream log;
    std::string err;
    ASSERT_TRUE(generateResources(opt, sum, log, err)) << err;
    EXPECT_EQ(sum.written, 1);
    EXPECT_EQ(sum.unchanged, 6);
    EXPECT_NE(fs::last_write_time(dir / "out/Beep.ogg"), old);
    EXPECT_EQ(fs::last_write_time(dir / "out/Ui.png"), old);
}

TEST(Generator, TwoRunsGiveTheSameBytes) {
    TempDir dir;
    writeContent(dir);
    ASSERT_EQ(generate(dir, "a").code, 0);
    // The second run needs a folder of its own: in the first one it would find its files already
    // there and might leave them, proving nothing.
    ASSERT_EQ(generate(dir, "b").code, 0);
    for (const std::string& name : kOutputs) {
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(readFileBytes((dir / "a" / name).string(), a)) << name;
        ASSERT_TRUE(readFileBytes((dir / "b" / name).string(), b)) << name;
        // Two empty files would also compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between runs";
    }
}

TEST(Generator, VerboseNamesEachFile) {
    TempDir dir;
    writeContent(dir);
    Result r = cli({"--content", (dir / "content").string(), "--out", (dir / "out").string(), "--verbose"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The output folder is new, so each file is really written and gets its own line.
    for (const std::string& name : kOutputs) EXPECT_NE(r.out.find("wrote " + name), std::string::npos) << name;
}

TEST(Generator, BadContentFailsNamingTheLineAndWritesNothing) {
    struct Case { const char* file; const char* text; const char* want; };
    const Case cases[] = {
        {"pictures.txt", "A.png - 4x4 rect red\nB.png - 4x4 blob red\n", "pictures.txt:2: unknown shape 'blob'"},
        {"pictures.txt", "A.png - 4x4 rect red\nA.png - 9x9 rect red\n", "pictures.txt:2: duplicate picture 'A.png'"},
        {"pictures.txt", "\nA.png - 4xx4 rect red\n", "pictures.txt:2: bad size '4xx4'"},
        {"particles.txt", "P.plist Nope.png max=1\n", "particles.txt:1: texture 'Nope.png' is in no picture manifest"},
        {"pictures-home.txt", "H.png - 4x4 blob red\n", "pictures-home.txt:1: unknown shape 'blob'"},
        {"pictures-home.txt", "\nDot.png - 4x4 rect red\n", "'Dot.png' is also made by"},
        {"sounds-home.txt", "Beep.ogg tone 0.1\n", "sounds-home.txt:1"},
        {"particles.txt", "P.plist Ok.png max=1\n", "particles.txt:1: texture 'Ok.png' is a frame of sheet Ui"},
        {"particles.txt", "Ui.plist Dot.png max=1\n", "particles.txt:1: 'Ui.plist' is also made by sheet Ui"},
        {"sounds.txt", "\n\nB.ogg tone 0.1\nB.ogg tone 0.2\n", "sounds.txt:4: duplicate sound 'B.ogg'"},
        {"scripts/more/Chapter1.xml", "<x/>", "'Chapter1.xml' is also made by"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // A folder for each case keeps one bad file from spoiling the next case.
        TempDir dir;
        writeContent(dir);
        writeText(dir / "content" / c.file, c.text);
        Result r = generate(dir);
        // A failed run gives 1, while bad arguments give 2.
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out")) << "a bad manifest must not leave half a folder";
    }
}

// Each part of the game may keep its pictures and sounds in a topic file beside the main one.
TEST(Generator, TopicManifestsAddToTheMainOnesAndShareTheirSheets) {
    TempDir dir;
    writeContent(dir);
    writeText(dir / "content/pictures-home.txt", "Home.png - 16x8 rect mint\nOk2.png Ui 48x20 button sky 家\n");
    writeText(dir / "content/sounds-home.txt", "Bell.ogg tone 0.05 freq=660\n");
    // This would not parse as a manifest, so the run succeeds only if files not ending in .txt are
    // passed over.
    writeText(dir / "content/pictures-home.txt.orig", "not a manifest\n");
    Result r = generate(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // Four pictures from the main manifest plus Home.png and Ok2.png make six. Ok2.png joins the
    // existing sheet Ui, so the sheet count stays at one.
    EXPECT_NE(r.out.find("pictures: 6 (1 sheet)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sounds: 2\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(dir / "out/Home.png"));
    EXPECT_TRUE(fs::is_regular_file(dir / "out/Bell.ogg"));
    EXPECT_NE(readText(dir / "out/Ui.plist").find("<frame name=\"Ok2.png\""), std::string::npos);
}

TEST(Generator, MissingManifestsMeanNothingOfThatKind) {
    TempDir dir;
    // With sounds.txt alone there is no picture, particle or script file, and the run must still
    // succeed.
    writeText(dir / "content/sounds.txt", kSounds);
    Result r = generate(dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("pictures: 0 (0 sheets)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sounds: 1\n"), std::string::npos);
}

TEST(Generator, CommandLineErrors) {
    struct Case { std::vector<std::string> args; int code; const char* want; };
    // Code 2 marks arguments that can't be understood, including an option without its value; code
    // 1 marks a run that started from valid arguments and failed.
    const Case cases[] = {
        {{}, 2, "--content and --out are both needed"},
        {{"--content", "x"}, 2, "--content and --out are both needed"},
        {{"--out"}, 2, "bad argument '--out'"},
        {{"--content", "a", "--out", "b", "--colour"}, 2, "bad argument '--colour'"},
        {{"--content", "/no/such/folder", "--out", "/tmp/x"}, 1, "no content folder /no/such/folder"},
    };
    for (const Case& c : cases) {
        Result r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.want;
        EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    }
    EXPECT_EQ(cli({"--help"}).code, 0);
}

TEST(Generator, MissingFontFailsCleanly) {
    TempDir dir;
    writeContent(dir);
    // The content itself is good and has labels to draw, so the font path is the only thing that
    // can fail.
    Result r = cli({"--content", (dir / "content").string(), "--out", (dir / "out").string(), "--font",
                    "/no/font.ttc"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("/no/font.ttc"), std::string::npos) << r.err;
    // The font has to be rejected before the output folder is created.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(Generator, CrampedLabelsAreNamedButStillDrawn) {
    TempDir dir;
    // Fine.png and Tiny.png carry the same label, so only the smaller size, 60x16 against 96x36,
    // explains the warning. The third label is far too long for its 30x12 frame.
    writeText(dir / "content/pictures.txt",
              "Fine.png   -   96x36   button  pink,rose   开始\n"
              "Tiny.png   -   60x16   button  pink,rose   开始\n"
              "Long.png   Ui  30x12   rect    cream       这是一个放不下的很长很长的标签\n");
    GenerateOptions opt{(dir / "content").string(), (dir / "out").string()};
    GenerateSummary sum;
    std::ostringstream log;
    std::string err;
    ASSERT_TRUE(generateResources(opt, sum, log, err)) << err;
    // Warnings are counted but do not fail the run, which is why the call above still returns
    // true.
    EXPECT_EQ(sum.labelWarnings, 2);
    std::string out = log.str();
    EXPECT_NE(out.find("warning: Tiny.png: label '开始' is only "), std::string::npos) << out;
    EXPECT_NE(out.find("warning: Long.png: label '这是一个放不下的很长很长的标签' does not fit"), std::string::npos) << out;
    // The whole log is searched, so this also depends on a plain run not naming the files it
    // writes, as a verbose one does.
    EXPECT_EQ(out.find("Fine.png"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_regular_file(dir / "out/Tiny.png"));
}
