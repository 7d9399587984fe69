// A re-worded version of a chapter merged into the chapter's script lines.
#include "ConvertTestSupport.h"

namespace {

// The old line supplies the markers, the arguments supply the speaker and the words. In the first
// case "Bg1#|" is kept in front, A gives way to B inside the "'|" pair, the words are replaced,
// and "+|3+|" is put back after them.
TEST(RebuildVersionLineTest, MarkersSurviveInAFixedOrderAroundTheNewWords) {
    struct Case { std::string old; const char* speaker; const char* text; std::string expected; };
    const Case cases[] = {
        {"Bg1#|'|A'|old words+|3+|", "B", "new words", "Bg1#|'|B'|new words+|3+|"},
        {"old words", "B", "new", "new"},  // no speaker pair: the entry's speaker is dropped
        {"'|A'|old", "", "narration", "'|'|narration"},
        // header items are taken in the order # @ $ % ~ > ?; one written before "#|" rides along
        // in its argument
        {"Bg#|Pic(240_0)@|1$|'|A'|x", "S", "t", "Bg#|Pic(240_0)@|1$|'|S'|t"},
        {"1$|Pic(240_0)@|Bg#|'|A'|x", "S", "t", "1$|Pic(240_0)@|Bg#|'|S'|t"},
        {"2~|0_1_5>|M_1-T_2?|4%|'|'|x", "", "t", "2~|0_1_5>|M_1-T_2?|4%|'|'|t"},
        // bracketed items in the order + ^ * ! T, each between its first and last occurrence
        {"'|A'|x T|ab T|!|7!|*|-2*|^|1^|+|5+|", "A", "y", "'|A'|y+|5+|^|1^|*|-2*|!|7!|T|ab T|"},
        // the speaker stretch runs from the first to the last "'|"
        {"'|A'|mid'|end", "B", "w", "'|B'|w"},
        // a lone bracket marker is no item
        {"'|A'|x+|", "A", "y", "'|A'|y"},
        // arguments are cut at 31 bytes, 63 for >| and ?|
        {std::string(40, 'b') + "#|" + std::string(70, 'p') + ">|", "", "t",
         std::string(31, 'b') + "#|" + std::string(63, 'p') + ">|t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameDialogue::RebuildVersionLine(c.old.c_str(), c.speaker, c.text), c.expected) << c.old;
}

// Adds the chapter's current script to the converter fixture. A merge needs three things in place:
// the script from chapter(), the version text, and the targets from outputs().
class VersionMergeTest : public ConvertTest {
protected:
    // The script folder lies under root(), so the base set-up runs first. It is kept apart from
    // the kbx folder that the tools write to.
    void SetUp() override {
        ConvertTest::SetUp();
        std::filesystem::create_directories(root() + "/res");
    }
    // The chapter's current script, where the game's reader finds it.
    void chapter(const std::string& name, const Elements& keys) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GameDefaultRoot>\n";
        // Values are put in without escaping, so the lines passed here must not contain "<" or
        // "&".
        for (const auto& [k, v] : keys) xml += "<" + k + ">" + v + "</" + k + ">\n";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before a merge reads it.
        std::ofstream(root() + "/res/" + name + ".xml", std::ios::binary) << xml + "</GameDefaultRoot>\n";
        engine::FileUtils::get().setSearchPaths({root() + "/res"});
    }
    // The two targets differ: the XML document has to exist before the merge, while the tagged
    // text needs just its folder, as the merge creates the file itself. For folder "V" these are
    // VXml and VTxt.
    void outputs(const std::string& folder, const std::string& name) {
        makeDocument(folder + "Xml/" + name + ".xml");
        std::filesystem::create_directories(kbx() + folder + "Txt");
    }
};

// Text1 has a header item and an empty speaker pair, Text2 a speaker and a trailing "+|2+|" item.
// That lets the cases show which parts stay with the chapter and which are replaced by the
// version.
const Elements kChapter = {{"Role", "Mei1"}, {"Scene", "Gate"}, {"Music", "1"}, {"Sound", "4"},
                           {"Text1", "Gate#|'|'|old narration"}, {"Text2", "'|A'|old words+|2+|"}};

// version is the whole content of the version file; the header keys are not listed, since they are
// the same for all cases.
struct EntryCase {
    const char* name;
    std::string version;
    std::vector<std::string> lines;  // Text1, Text2 of the merged chapter
};

// An entry with a single line is words without a speaker and empties the speaker pair. If the same
// number directly follows once more, its first line is the speaker and its second the words, so
// "2）Mei" and "2）words" give "'|Mei'|words+|2+|".
TEST_F(VersionMergeTest, EntriesOfOneOrTwoLines) {
    const EntryCase cases[] = {
        {"one line, then speaker and words", "1）narration\r\n2）Mei\r\n2）words\r\n",
         {"Gate#|'|'|narration", "'|Mei'|words+|2+|"}},
        {"ASCII parenthesis and leading spaces", "1)  narration\r\n2)   Mei\r\n2) words",
         {"Gate#|'|'|narration", "'|Mei'|words+|2+|"}},
        {"fullwidth wins over ASCII", "1) ignored\r\n1）narration\r\n2）w\r\n",
         {"Gate#|'|'|narration", "'|'|w+|2+|"}},
        {"a line of spaces is empty", "1）   \r\n2）x\r\n", {"Gate#|'|'|", "'|'|x+|2+|"}},
        {"a repeated number after the next entry is not a second line", "1）a\r\n2）b\r\n1）c\r\n",
         {"Gate#|'|'|a", "'|'|b+|2+|"}},
        {"text before the first entry is ignored", "title\r\n\r\n1）a\r\n2）S\r\n2）b\r\n",
         {"Gate#|'|'|a", "'|S'|b+|2+|"}},
        {"lines ended by LF alone", "1）a\n2）S\n2）b\n", {"Gate#|'|'|a", "'|S'|b+|2+|"}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases reuse the name Chapter7, so the script, the version and the outputs are set up
        // again before each merge.
        chapter("Chapter7", kChapter);
        write("V/Chapter7.txt", c.version);
        outputs("V", "Chapter7");
        dialogue()->ChangeVersion("V", "Chapter7");
        Elements got = elements("VXml/Chapter7.xml");
        // The header comes from the chapter's script; the version file has no say in it.
        Elements expected = {{"Role", "Mei1"}, {"Scene", "Gate"}, {"Music", "1"}, {"Sound", "4"}};
        for (size_t i = 0; i < c.lines.size(); ++i) expected.emplace_back("Text" + std::to_string(i + 1), c.lines[i]);
        EXPECT_EQ(got, expected);
        // The tagged text must carry the same keys and values as the document, in one run without
        // line breaks.
        std::string tagged = "<Role>Mei1</Role><Scene>Gate</Scene><Music>1</Music><Sound>4</Sound>";
        for (size_t i = 0; i < c.lines.size(); ++i)
            tagged += "<Text" + std::to_string(i + 1) + ">" + c.lines[i] + "</Text" + std::to_string(i + 1) + ">";
        EXPECT_EQ(read("VTxt/Chapter7.txt"), tagged);
    }
}

// The chapter has three lines but the version two entries, so Text3 finds no partner. The lines
// merged before that point stay in both outputs, and Text3 is not written at all.
TEST_F(VersionMergeTest, FewerEntriesThanLinesStopsBothPassesWithTextBug) {
    chapter("Chapter2", {{"Scene", "S"}, {"Text1", "'|A'|a"}, {"Text2", "'|B'|b"}, {"Text3", "'|C'|c"}});
    write("V/Chapter2.txt", "1）x\r\n2）y\r\n");
    outputs("V", "Chapter2");
    dialogue()->ChangeVersion("V", "Chapter2");
    EXPECT_EQ(elements("VXml/Chapter2.xml"),
              (Elements{{"Role", ""}, {"Scene", "S"}, {"Music", ""}, {"Sound", ""}, {"Text1", "'|'|x"}, {"Text2", "'|'|y"}}));
    EXPECT_EQ(read("VTxt/Chapter2.txt"),
              "<Role></Role><Scene>S</Scene><Music></Music><Sound></Sound><Text1>'|'|x</Text1><Text2>'|'|y</Text2>");
    // The document and the tagged text are produced in separate passes, and each logs the problem
    // once.
    EXPECT_EQ(logCount("TextBug-Chapter2"), 2);
}

TEST_F(VersionMergeTest, MergingTwiceLeavesOneHeaderAndTheSecondRunsLines) {
    chapter("Chapter3", {{"Role", "R"}, {"Text1", "'|A'|a"}});
    // Outputs are prepared once, before the first merge, so the second merge meets the files the
    // first one left behind. Adding to the old tagged text would show up as a second header.
    outputs("V", "Chapter3");
    write("V/Chapter3.txt", "1）first\r\n");
    dialogue()->ChangeVersion("V", "Chapter3");
    write("V/Chapter3.txt", "1）second\r\n");
    dialogue()->ChangeVersion("V", "Chapter3");
    EXPECT_EQ(read("VTxt/Chapter3.txt"),
              "<Role>R</Role><Scene></Scene><Music></Music><Sound></Sound><Text1>'|'|second</Text1>");
    EXPECT_EQ(elements("VXml/Chapter3.xml").back(), (std::pair<std::string, std::string>{"Text1", "'|'|second"}));
}

// The targets are prepared as usual, so the empty document and the absent tagged text can be put
// down to the missing version file alone.
TEST_F(VersionMergeTest, AMissingVersionFileWritesNothing) {
    chapter("Chapter4", {{"Role", "R"}, {"Text1", "a"}});
    outputs("V", "Chapter4");
    dialogue()->ChangeVersion("V", "Chapter4");
    EXPECT_TRUE(elements("VXml/Chapter4.xml").empty());
    EXPECT_FALSE(exists("VTxt/Chapter4.txt"));
}

// Numbers as far apart as 0 and 699 are both reached. Chapter5 has a script and outputs but no
// version text, so its document must stay empty.
TEST_F(VersionMergeTest, ChangeVersionAllMergesEachChapterWithAVersion) {
    chapter("Chapter0", {{"Text1", "'|A'|a"}});
    chapter("Chapter699", {{"Text1", "'|B'|b"}});
    chapter("Chapter5", {{"Text1", "'|C'|c"}});
    write("V/Chapter0.txt", "1）zero\r\n");
    write("V/Chapter699.txt", "1）last\r\n");
    for (const char* name : {"Chapter0", "Chapter699", "Chapter5"}) outputs("V", name);
    dialogue()->ChangeVersionAll("V");
    EXPECT_EQ(elements("VXml/Chapter0.xml").back().second, "'|'|zero");
    EXPECT_EQ(elements("VXml/Chapter699.xml").back().second, "'|'|last");
    EXPECT_TRUE(elements("VXml/Chapter5.xml").empty());
}

// A demo chapter merged with a version that keeps each line's speaker and words: the merged
// document holds the chapter's own lines (markers reordered as the merge writes them), and the
// tagged text it wrote turns back into the same document.
TEST_F(VersionMergeTest, ADemoChapterMergedAndItsTaggedTextConvertedBack) {
    const std::string scripts = LUMEN_SOURCE_DIR "/content/scripts";
    ChapterKeys demo = ReadChapter(scripts, "Chapter1.xml");
    // Guards against a script that was not read or is too short to make the comparison meaningful.
    ASSERT_GT(demo.lines.size(), 5u);
    std::string version;
    std::vector<std::string> expected, speakers;
    for (size_t i = 0; i < demo.lines.size(); ++i) {
        const std::string& line = demo.lines[i];
        std::string speaker, words = line;
        size_t first = line.find("'|"), last = line.rfind("'|");
        // The speaker is what lies between the first and the last "'|", and the marker is two
        // bytes long. In "'|A'|x" these are at 0 and 3, which gives one byte from position 2, "A".
        // If the marker is found once or not at all, the speaker stays empty.
        if (first != std::string::npos && last != first) speaker = line.substr(first + 2, last - first - 2);
        // Numbered words make a line that was merged with the wrong entry visible.
        words = "v" + std::to_string(i + 1);
        std::string n = std::to_string(i + 1);
        // A line without a speaker becomes a one-line entry. With a speaker the number is written
        // twice, first for the name and then for the words.
        version += speaker.empty() ? n + "）" + words + "\r\n" : n + "）" + speaker + "\r\n" + n + "）" + words + "\r\n";
        // The expectation uses the same rebuilding function as the merge, so this test checks the
        // pairing of entries with lines. The order of the markers is pinned by the literal cases
        // of RebuildVersionLineTest.
        expected.push_back(GameDialogue::RebuildVersionLine(line.c_str(), speaker.c_str(), words.c_str()));
        speakers.push_back(speaker);
    }
    // Points the game's reader at the demo scripts in place of the temporary script folder, so the
    // merge works on the real chapter.
    engine::FileUtils::get().setSearchPaths({scripts});
    write("V/Chapter1.txt", version);
    outputs("V", "Chapter1");
    dialogue()->ChangeVersion("V", "Chapter1");
    ChapterKeys merged = ReadChapter(kbx() + "VXml", "Chapter1.xml");
    EXPECT_EQ(merged.role, demo.role);
    EXPECT_EQ(merged.scene, demo.scene);
    EXPECT_EQ(merged.music, demo.music);
    EXPECT_EQ(merged.sound, demo.sound);
    EXPECT_EQ(merged.lines, expected);
    // Every line kept its speaker between its "'|" pair and took the new words.
    for (size_t i = 0; i < merged.lines.size(); ++i) {
        // Looks for the literal speaker pair and words, so it does not depend on
        // RebuildVersionLine being right.
        EXPECT_NE(merged.lines[i].find("'|" + speakers[i] + "'|v" + std::to_string(i + 1)), std::string::npos)
            << merged.lines[i];
    }

    // TextToXml builds its names from a prefix and a number, so the tagged text is copied to
    // Back1.txt in the folder it reads from.
    std::filesystem::copy_file(kbx() + "VTxt/Chapter1.txt", kbx() + "Back1.txt");
    makeDocument("Back1.xml");
    dialogue()->TextToXml("Back");
    EXPECT_EQ(ReadChapter(kbx(), "Back1.xml"), merged);
}

}  // namespace
