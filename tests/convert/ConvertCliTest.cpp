// lumen-convert run as the authors run it, on a temporary folder.
#include <sys/wait.h>

#include <cstdlib>

#include "ConvertTestSupport.h"

namespace {

const std::string kScripts = LUMEN_SOURCE_DIR "/content/scripts";

// The code stays -1 unless the run ended in a normal exit, so it cannot be mistaken for the 0 or 1
// the tests expect.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

class ConvertCliTest : public ConvertTest {
protected:
    // The folder given to the tool is the fixture's kbx folder.
    ToolRun convert(const std::string& args) {
        // Both files lie beside the kbx folder, not in it, so the tool does not meet them among
        // its inputs. Each run overwrites them, which is why their text is read into the result at
        // once.
        const std::string out = root() + "/stdout", err = root() + "/stderr";
        // The arguments go through the shell as written: '' arrives as an empty argument, and a
        // path with blanks would be split.
        std::string command = LUMEN_BINARY_DIR "/lumen-convert " + args + " >" + out + " 2>" + err;
        int status = std::system(command.c_str());
        ToolRun r;
        // system() returns a wait status, from which the exit code has to be extracted.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream o(out), e(err);
        r.out.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
        r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
        return r;
    }
    // Drops the slash the fixture puts at the end of its kbx folder.
    std::string dir() const { return kbx().substr(0, kbx().size() - 1); }
};

// Sends one chapter through three commands, each reading what an earlier step wrote: tagged text
// to XML, XML to normalised XML, XML to Base64. Keys and lines must survive the first two
// unchanged.
TEST_F(ConvertCliTest, ADemoChapterToXmlAndBack) {
    ChapterKeys demo = ReadChapter(kScripts, "Chapter1.xml");
    write("Chapter1.txt", TaggedText(demo));
    // Four header keys plus one per line: a chapter of 10 lines reports 14 keys.
    std::string keys = std::to_string(4 + demo.lines.size()) + " keys";

    ToolRun toXml = convert("text-to-xml " + dir() + " Chapter");
    EXPECT_EQ(toXml.code, 0) << toXml.err;
    EXPECT_EQ(toXml.out, "Chapter1.txt -> Chapter1.xml: " + keys + "\n1 file converted\n");
    EXPECT_EQ(ReadChapter(kbx(), "Chapter1.xml"), demo);

    // The document it wrote, normalised again; a second run replaces the first run's output.
    ToolRun again = convert("xml-to-xml " + dir() + " Chapter");
    ToolRun normalised = convert("xml-to-xml " + dir() + " Chapter");
    EXPECT_EQ(normalised.code, 0) << normalised.err;
    EXPECT_EQ(normalised.out, again.out);
    EXPECT_EQ(normalised.out, "Chapter1.xml -> New/Chapter1.xml: " + keys + "\n1 file converted\n");
    EXPECT_EQ(ReadChapter(kbx() + "New", "Chapter1.xml"), demo);
    // Counts the elements in the file itself, since a reader that looks keys up by name would not
    // show a duplicate or an extra one.
    EXPECT_EQ(elements("New/Chapter1.xml").size(), 4 + demo.lines.size());

    // The quoted empty string is the prefix, so Chapter1.xml is taken under its plain name.
    ToolRun base64 = convert("base64 " + dir() + " ''");
    EXPECT_EQ(base64.code, 0) << base64.err;
    EXPECT_EQ(base64.out, "Chapter1.xml -> Base64/Chapter1.xml: " + keys + "\n1 file converted\n");
    Elements encoded = elements("Base64/Chapter1.xml");
    ASSERT_EQ(encoded.size(), 4 + demo.lines.size());
    // Index 4 is the first element after the four headers.
    EXPECT_EQ(encoded[4].first, "Text1");
    EXPECT_EQ(GameXml::Base64String(encoded[4].second), demo.lines[0]);
}

TEST_F(ConvertCliTest, AVersionMergedIntoADemoChapter) {
    ChapterKeys demo = ReadChapter(kScripts, "Chapter2.xml");
    std::string version;
    // Builds entries such as "1）新的第1行", one for each line of the demo chapter, so that none is
    // left without new text.
    for (size_t i = 0; i < demo.lines.size(); ++i) version += std::to_string(i + 1) + "）新的第" + std::to_string(i + 1) + "行\r\n";
    write("V2/Chapter2.txt", version);
    ToolRun r = convert("version " + dir() + " V2 Chapter2 --resources " + kScripts);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "V2/Chapter2.txt -> V2Xml/Chapter2.xml, V2Txt/Chapter2.txt: " +
                         std::to_string(demo.lines.size()) + " lines\n1 file converted\n");
    ChapterKeys merged = ReadChapter(kbx() + "V2Xml", "Chapter2.xml");
    // The version text carries no headers, so the scene has to come from the demo chapter.
    EXPECT_EQ(merged.scene, demo.scene);
    ASSERT_EQ(merged.lines.size(), demo.lines.size());
    // Searches within the line, so the merge may keep other text around the new words. The last
    // line is the one that would show a numbering slip.
    EXPECT_NE(merged.lines.back().find("新的第" + std::to_string(demo.lines.size()) + "行"), std::string::npos);

    // The tagged text it wrote goes back through text-to-xml to the same document.
    std::filesystem::copy_file(kbx() + "V2Txt/Chapter2.txt", kbx() + "Back2.txt");
    // The prefix Back selects Back2.txt and so writes Back2.xml, away from the chapter names.
    ToolRun back = convert("text-to-xml " + dir() + " Back");
    EXPECT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(ReadChapter(kbx(), "Back2.xml"), merged);

    // version-all: the same merge for every version text in the folder.
    write("V2/Chapter1.txt", "1）只有一行\r\n");
    // The option stands before the command here and after the arguments above; both places must
    // work.
    ToolRun all = convert("--resources " + kScripts + " version-all " + dir() + " V2");
    EXPECT_EQ(all.code, 0) << all.err;
    // Looked up within the output, so the order in which the two texts are converted does not
    // matter.
    EXPECT_NE(all.out.find("V2/Chapter1.txt -> V2Xml/Chapter1.xml, V2Txt/Chapter1.txt: 1 line\n"), std::string::npos);
    EXPECT_NE(all.out.find("2 files converted"), std::string::npos);
    // Too few entries bring only a message on stderr: the exit code is still 0 and the file counts
    // as converted.
    EXPECT_NE(all.err.find("V2/Chapter1.txt has fewer entries than Chapter1.xml has lines"), std::string::npos);
}

TEST_F(ConvertCliTest, MissingFoldersAndInputsAreErrors) {
    // Chapter654 has a version text but no chapter in the resources, so its case fails on the
    // resource and not on a missing input.
    write("V/Chapter654.txt", "1）x\r\n");
    struct Case { std::string args; std::string message; };
    const Case cases[] = {
        {"text-to-xml " + root() + "/absent Chapter", "the folder " + root() + "/absent does not exist"},
        {"text-to-xml " + dir() + " Chapter", "nothing converted"},
        {"xml-to-xml " + dir() + " Chapter", "no Chapter<n>.xml (n = 0..599)"},
        {"base64 " + dir() + " X", "nothing converted"},
        {"version " + dir() + " V Chapter1 --resources " + kScripts, "V/Chapter1.txt does not exist"},
        {"version " + dir() + " V Chapter654 --resources " + kScripts, "Chapter654.xml is in no resource folder"},
        {"version-all " + dir() + " W", "no Chapter<n>.txt (n = 0..699)"},
    };
    for (const Case& c : cases) {
        ToolRun r = convert(c.args);
        // Each of these must exit with 1 itself; a crash or another code does not count as a
        // reported error.
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    // Well-formed XML with the wrong root, so the complaint must be about the root element and not
    // about parsing.
    write("Bad3.xml", "<Other/>");
    ToolRun bad = convert("xml-to-xml " + dir() + " Bad");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Bad3.xml has no <GameDefaultRoot>"), std::string::npos) << bad.err;
    // Any code but 0 will do here, and the message is left open.
    EXPECT_NE(convert("").code, 0);  // no command
}

}  // namespace
