// Tagged text and chapter documents turned into chapter documents.
#include <algorithm>

#include "ConvertTestSupport.h"

namespace {

// Covers how GetCurrentFile derives its result: the writable path is kept through its third slash,
// so "/a/b/c/d/e" becomes "/a/b/". With fewer slashes the whole path is kept and closed with "/",
// and an empty path stays empty. KbxFolder then appends "kbx/" to that result.
TEST(BaseFolderTest, CutAfterTheThirdSlash) {
    struct Case { const char* writable; const char* base; };
    const Case cases[] = {
        {"/data/data/org.lumen/files/", "/data/data/"},
        {"/a/b/c/d/e", "/a/b/"},
        {"/a/b/", "/a/b/"},    // exactly three
        {"/a/b", "/a/b/"},     // two: the whole path, closed with "/"
        {"a/b", "a/b/"},
        {"plain", "plain/"},
        {"", ""},              // no writable folder: "kbx/" in the working folder
    };
    for (const Case& c : cases) {
        // The writable path lives in the shared FileUtils object, so it has to be set before the
        // dialogue is asked for its folders.
        engine::FileUtils::get().setWritablePath(c.writable);
        GameDialogue d;
        EXPECT_EQ(d.GetCurrentFile(), c.base) << c.writable;
        EXPECT_EQ(d.KbxFolder(), std::string(c.base) + "kbx/") << c.writable;
    }
    // Clears the shared path, or the last case's value would still be in place for tests that run
    // later.
    engine::FileUtils::get().reset();
}

TEST_F(ConvertTest, WithoutAnExplicitFolderTheToolsWorkUnderTheBaseFolder) {
    // The temporary folder is "/tmp/lumen-convert-XXXXXX": the base of a writable folder inside it
    // is that folder, and its "kbx/" is the one the fixture made.
    engine::FileUtils::get().setWritablePath(root() + "/files/");
    // With no explicit folder set, the tools fall back to the folder derived from the writable
    // path.
    dialogue()->kbxFolder.clear();
    // The base is cut at the third slash, so it equals the fixture's root only when that root is
    // two levels deep: "/tmp/x/files/" gives "/tmp/x/". With a deeper root the tool would look in
    // another folder than the one the test writes to, so the test is skipped.
    if (dialogue()->GetCurrentFile() != root() + "/") GTEST_SKIP() << "temporary folder not two levels deep";
    write("W1.txt", "<Role>R</Role>");
    makeDocument("W1.xml");
    // The argument is a file name prefix. The tool adds the number and the extension, reading
    // W1.txt and filling W1.xml.
    dialogue()->TextToXml("W");
    EXPECT_EQ(elements("W1.xml").front(), (std::pair<std::string, std::string>{"Role", "R"}));
}

// One conversion: input is the whole content of the .txt file, expected the full ordered list of
// keys in the resulting document, empty header keys included.
struct TaggedCase {
    const char* name;
    std::string input;
    Elements expected;
};

// The output order is fixed as Role, Scene, Music, Sound and then the lines, whatever the order in
// the input. A missing header element or a gap in the line numbers still gives a key, with an
// empty value.
TEST_F(ConvertTest, TaggedTextBecomesTheChapterKeysInOrder) {
    const std::string longLine(600, 'a');
    const TaggedCase cases[] = {
        {"full", "<Role>R1</Role><Scene>Gate</Scene><Music>1</Music><Sound>4</Sound><Text1>one</Text1><Text2>two</Text2>",
         {{"Role", "R1"}, {"Scene", "Gate"}, {"Music", "1"}, {"Sound", "4"}, {"Text1", "one"}, {"Text2", "two"}}},
        {"no music element: an empty Music key",
         "<Scene>S</Scene><Role>R</Role><Sound>2</Sound><Text1>x</Text1>",
         {{"Role", "R"}, {"Scene", "S"}, {"Music", ""}, {"Sound", "2"}, {"Text1", "x"}}},
        {"line 5 missing among 12: empty, the count comes from the last line element",
         "<Text1>1</Text1><Text2>2</Text2><Text3>3</Text3><Text4>4</Text4><Text6>6</Text6><Text7>7</Text7>"
         "<Text8>8</Text8><Text9>9</Text9><Text10>10</Text10><Text11>11</Text11><Text12>12</Text12>",
         {{"Role", ""}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}, {"Text1", "1"}, {"Text2", "2"}, {"Text3", "3"},
          {"Text4", "4"}, {"Text5", ""}, {"Text6", "6"}, {"Text7", "7"}, {"Text8", "8"}, {"Text9", "9"},
          {"Text10", "10"}, {"Text11", "11"}, {"Text12", "12"}}},
        {"no line element: header keys only", "<Role>R</Role>garbage",
         {{"Role", "R"}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}}},
        {"other elements and text between elements are dropped",
         "intro\r\n<Note>n</Note>\r\n<Role>R</Role>\r\n<Text1>a</Text1>\r\n<Extra>e</Extra>",
         {{"Role", "R"}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}, {"Text1", "a"}}},
        {"a value is cut at 511 bytes", "<Text1>" + longLine + "</Text1>",
         {{"Role", ""}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}, {"Text1", longLine.substr(0, 511)}}},
        {"an end tag before its start tag closes nothing", "</Role><Role>R</Role>",
         {{"Role", "R"}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}}},
        {"markers and Chinese text pass unchanged", "<Text1>Bg1#|'|夕雾'|「早——！」+|2+|</Text1>",
         {{"Role", ""}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}, {"Text1", "Bg1#|'|夕雾'|「早——！」+|2+|"}}},
    };
    int i = 0;
    // The cases get the files T0 to T7, so the single TextToXml call below converts them all in
    // one run.
    for (const TaggedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string n = std::to_string(i++);
        write("T" + n + ".txt", c.input);
        makeDocument("T" + n + ".xml");
    }
    dialogue()->TextToXml("T");
    // Counting starts again at 0 so that each case is compared with the document made from its own
    // input.
    i = 0;
    for (const TaggedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(elements("T" + std::to_string(i++) + ".xml"), c.expected);
    }
}

TEST_F(ConvertTest, TextToXmlTakesNumbers0To599AndSkipsMissingOnes) {
    // 0 and 599 are the two ends of the accepted range and 600 is the first number past it.
    for (int i : {0, 599, 600}) {
        write("C" + std::to_string(i) + ".txt", "<Role>r" + std::to_string(i) + "</Role>");
        makeDocument("C" + std::to_string(i) + ".xml");
    }
    dialogue()->TextToXml("C");
    EXPECT_EQ(elements("C0.xml").front(), (std::pair<std::string, std::string>{"Role", "r0"}));
    EXPECT_EQ(elements("C599.xml").front(), (std::pair<std::string, std::string>{"Role", "r599"}));
    // The document for 600 was made beforehand, so finding it empty shows that its input was not
    // converted, not that the output was lost.
    EXPECT_TRUE(elements("C600.xml").empty());
    EXPECT_FALSE(exists("C1.xml"));
}

// The tool fills an existing document and does not create one. The input here has no line
// elements, so four header keys are tried and each logs one failure.
TEST_F(ConvertTest, TheOutputDocumentMustExistOrTheKeysAreLost) {
    write("M1.txt", "<Role>R</Role>");
    dialogue()->TextToXml("M");
    EXPECT_FALSE(exists("M1.xml"));
    EXPECT_EQ(logCount("can not read xml file"), 4);  // Role, Scene, Music, Sound
}

TEST_F(ConvertTest, InputIsReadUpTo81919Bytes) {
    // The end tag of the line sits right after the limit: it is not seen.
    std::string head = "<Role>R</Role><Text1>";
    // The head is 21 bytes long, so 81898 bytes of filler bring the text to exactly 81919 and put
    // the end tag wholly beyond what is read. Without its end tag the line does not count as an
    // element, so no Text1 key comes out.
    std::string filler(81919 - head.size(), 'x');
    write("L1.txt", head + filler + "</Text1>");
    makeDocument("L1.xml");
    dialogue()->TextToXml("L");
    EXPECT_EQ(elements("L1.xml"), (Elements{{"Role", "R"}, {"Scene", ""}, {"Music", ""}, {"Sound", ""}}));
}

TEST_F(ConvertTest, XmlToXmlKeepsOnlyTheChapterKeys) {
    // Scene stands before Role and Text2 before Text1 on purpose. The header keys come out in the
    // fixed order, while the line count is taken from the last line element, so Text2 is lost.
    write("D3.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a note -->\n<GameDefaultRoot>\n"
          "  <Scene>Gate</Scene>\n  <Extra>x</Extra>\n  <Role>Yugiri1</Role>\n"
          "  <Text2>two</Text2>\n  <Text1>one</Text1>\n</GameDefaultRoot>\n<!-- after -->");
    write("D4.xml", "<Other><Role>R</Role></Other>");  // no GameDefaultRoot: skipped
    write("D5.xml", "<GameDefaultRoot><Role>R</Role>");  // not closed: skipped
    // The number carries over from source to output, so D3.xml goes to New/Chapter3.xml. Documents
    // are made for the skipped inputs too, so that staying empty proves the skip.
    makeDocument("New/Chapter3.xml");
    makeDocument("New/Chapter4.xml");
    makeDocument("New/Chapter5.xml");
    dialogue()->XmlToXml("D");
    // The line count is the number of the last line element in the file: Text1 here.
    EXPECT_EQ(elements("New/Chapter3.xml"),
              (Elements{{"Role", "Yugiri1"}, {"Scene", "Gate"}, {"Music", ""}, {"Sound", ""}, {"Text1", "one"}}));
    EXPECT_TRUE(elements("New/Chapter4.xml").empty());
    EXPECT_TRUE(elements("New/Chapter5.xml").empty());
}

// Documents the store wrote hold ">", "&" and "<" as references; the values are the characters,
// while tagged text is taken as written.
TEST_F(ConvertTest, XmlValuesHaveTheirReferencesResolved) {
    // Named, hexadecimal and decimal references are mixed here: &#x4E00; becomes 一 and &#65;
    // becomes A. The unknown name &bogus; and the zero character &#0; are left as they are
    // written.
    write("R1.xml", "<GameDefaultRoot><Text1>0_1_5&gt;|a &amp; b &lt;c&gt; &#x4E00;&#65;&bogus; &#0;</Text1>"
                    "</GameDefaultRoot>");
    write("R1.txt", "<Text1>&gt;|</Text1>");
    makeDocument("New/Chapter1.xml");
    dialogue()->XmlToXml("R");
    EXPECT_EQ(elements("New/Chapter1.xml").back().second, "0_1_5>|a & b <c> 一A&bogus; &#0;");
    // R1.xml is the source of XmlToXml and also the target of TextToXml, so it may be replaced
    // only after the first conversion has been run.
    makeDocument("R1.xml");
    dialogue()->TextToXml("R");
    EXPECT_EQ(elements("R1.xml").back().second, "&gt;|");
}

// Every chapter of the demo, written out as tagged text from the keys the game reads, comes
// back from TextToXml with the same keys and values; XmlToXml of the chapter file itself too.
TEST_F(ConvertTest, DemoChaptersSurviveTheRoundTrips) {
    const std::string scripts = LUMEN_SOURCE_DIR "/content/scripts";
    std::vector<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(scripts)) {
        std::string name = entry.path().filename().string();
        // A zero result from rfind at position 0 means the name starts with "Chapter". The number
        // begins after those 7 characters, and atoi stops at the dot, so "Chapter12.xml" gives 12.
        if (name.rfind("Chapter", 0) == 0 && entry.path().extension() == ".xml")
            numbers.push_back(std::atoi(name.c_str() + 7));
    }
    // A directory is listed in no particular order. Sorting gives a repeatable run, and originals
    // is then filled in the same order, so index i means the same chapter in both vectors.
    std::sort(numbers.begin(), numbers.end());
    // With no chapters found the loops below would have nothing to compare and the test would pass
    // without checking anything.
    ASSERT_FALSE(numbers.empty());
    std::vector<ChapterKeys> originals;
    for (int n : numbers) {
        originals.push_back(ReadChapter(scripts, "Chapter" + std::to_string(n) + ".xml"));
        // A chapter that gave no lines would make the later comparison nearly empty, so it stops
        // the test here.
        ASSERT_FALSE(originals.back().lines.empty()) << n;
        write("Chapter" + std::to_string(n) + ".txt", TaggedText(originals.back()));
        makeDocument("Chapter" + std::to_string(n) + ".xml");
        // The copy is named Demo because Chapter<n>.xml in the same folder is the target of
        // TextToXml. A shared name would let one conversion overwrite the input of the other.
        std::filesystem::copy_file(scripts + "/Chapter" + std::to_string(n) + ".xml",
                                   kbx() + "Demo" + std::to_string(n) + ".xml");
        makeDocument("New/Chapter" + std::to_string(n) + ".xml");
    }
    dialogue()->TextToXml("Chapter");
    dialogue()->XmlToXml("Demo");
    for (size_t i = 0; i < numbers.size(); ++i) {
        std::string name = "Chapter" + std::to_string(numbers[i]) + ".xml";
        SCOPED_TRACE(name);
        // The first comparison covers the way through tagged text, the second the direct way from
        // document to document.
        EXPECT_EQ(ReadChapter(kbx(), name), originals[i]);
        EXPECT_EQ(ReadChapter(kbx() + "New", name), originals[i]);
    }
}

}  // namespace
