/*
 * Reads script files through the shared GameXml store: typed lookups with defaults, numbered lists
 * such as Text1, Text2, and Base64 values. A store accepts one file in its life, so Load purges
 * the old store before naming the next file. Tests that need their own content write it to the
 * temporary folder and add that folder to the search path before loading. ReadNumberedList takes
 * no store argument and reads from the shared one, and its lists must stay usable after that store
 * is gone.
 */
#include <string>
#include <vector>

#include "ScriptText.h"
#include "XmlTestSupport.h"

namespace {

// The purge is needed because a store ignores a second file. It also ends the earlier store, so
// pointers from a previous Load must not be used again. A file that fails to load still gives a
// store, one whose currentDocument() is null.
GameXml* Load(const char* file) {
    GameXml::purgeSharedGameXml();
    GameXml* store = GameXml::sharedGameXml();
    store->initGameXMLFilePath(file);
    return store;
}

}  // namespace

using GameXmlReadTest = XmlTest;

TEST_F(GameXmlReadTest, TypedLookups) {
    GameXml* store = Load("flat.xml");
    ASSERT_NE(store->currentDocument(), nullptr);

    EXPECT_EQ(store->getStringForKey("Scene", "none"), "教室");
    EXPECT_EQ(store->getStringForKey("Missing", "none"), "none");
    // An element without text counts as missing, so the default is returned.
    EXPECT_EQ(store->getStringForKey("Text3", "none"), "none");
    // A null default is allowed and reads as an empty string.
    EXPECT_EQ(store->getStringForKey("Missing", nullptr), "");

    struct IntCase { const char* key; int def; int expected; };
    // The default stands in for a missing key only: "Scene" is present but not a number, so it
    // gives 0 and not 5.
    for (const IntCase& c : {IntCase{"EventNum", 0, 12}, IntCase{"Negative", 0, -3},
                             IntCase{"Scene", 5, 0}, IntCase{"Missing", 7, 7}})
        EXPECT_EQ(store->getIntegerForKey(c.key, c.def), c.expected) << c.key;

    struct BoolCase { const char* key; bool def; bool expected; };
    // Present text that does not mean true gives false whatever the default is; "EventNum" holds
    // 12 and reads as false.
    for (const BoolCase& c : {BoolCase{"On", false, true}, BoolCase{"Capital", true, false},
                              BoolCase{"EventNum", true, false}, BoolCase{"Missing", true, true}})
        EXPECT_EQ(store->getBoolForKey(c.key, c.def), c.expected) << c.key;

    EXPECT_DOUBLE_EQ(store->getDoubleForKey("Ratio", 0.0), 2.5);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("Missing", -1.25), -1.25);
    EXPECT_FLOAT_EQ(store->getFloatForKey("Ratio", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("Missing", 0.75f), 0.75f);
}

TEST_F(GameXmlReadTest, EventNumWithoutTheKeyIsTheDefault) {
    GameXml* store = Load("tight.xml");
    ASSERT_NE(store->currentDocument(), nullptr);
    EXPECT_EQ(store->getIntegerForKey("EventNum", 0), 0);
}

TEST_F(GameXmlReadTest, NumberedListEndsAtTheFirstEmptyOrMissingEntry) {
    GameXml* store = Load("flat.xml");
    struct Case { const char* prefix; std::vector<std::string> expected; };
    const Case cases[] = {
        {"Text", {"第一行", "第二行"}},  // entry 3 has an end tag and no text
        {"Line", {"一", "二"}},          // entry 3 is self-closing
        {"Nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(store->getNumberedList(c.prefix), c.expected) << c.prefix;
}

// The list read walks the document in order where it can; whatever the order, it must give
// what asking for prefix1, prefix2, ... one by one gives.
TEST_F(GameXmlReadTest, NumberedListsMatchKeyByKeyLookupInAnyOrder) {
    // `body` goes inside the root element, and `first` is the number at which the list starts.
    struct Case {
        const char* body;
        const char* prefix;
        int first;
        std::vector<std::string> expected;
    };
    // Near misses such as Text01, Event1x and Text-1 are not entries. A number given twice yields
    // its later text, so Text2 reads "new" between "a" and "c". Phone3 is never reached because
    // Phone2 is missing.
    const Case cases[] = {
        {"<Text1>a</Text1><Text2>b</Text2><Text3>c</Text3>", "Text", 1, {"a", "b", "c"}},
        {"<Text3>c</Text3><Text2>b</Text2><Text1>a</Text1>", "Text", 1, {"a", "b", "c"}},
        {"<Text2>b</Text2><Scene>s</Scene><Text1>a</Text1><Music>m</Music><Text3>c</Text3>", "Text", 1,
         {"a", "b", "c"}},
        {"<Text1>a</Text1><Text01>zero</Text01><Text2>b</Text2>", "Text", 1, {"a", "b"}},
        {"<Text1>a</Text1><Text2>old</Text2><Text3>c</Text3><Text2>new</Text2>", "Text", 1, {"a", "new", "c"}},
        {"<Phone0>p0</Phone0><Phone1>p1</Phone1><Phone3>p3</Phone3>", "Phone", 0, {"p0", "p1"}},
        {"<Type1_1>x</Type1_1><Type1_2>y</Type1_2><Type1>no</Type1>", "Type1_", 1, {"x", "y"}},
        {"<TextA>no</TextA><Text1>a</Text1><Text>no</Text><Text-1>no</Text-1>", "Text", 1, {"a"}},
        {"<Event1>e</Event1><Event1x>no</Event1x><Event2>f</Event2>", "Event", 1, {"e", "f"}},
    };
    engine::FileUtils::get().addSearchPath(tempDir());
    std::string filler;  // pushes the later keys past the walk's look-ahead
    for (int i = 0; i < 12; ++i) filler += "<Pad" + std::to_string(i) + ">p</Pad" + std::to_string(i) + ">";
    for (const Case& c : cases) {
        // Each body runs twice, bare and behind the twelve filler elements, and must give the same
        // list.
        for (const std::string& padding : {std::string(), filler}) {
            const std::string doc = "<GameDefaultRoot>" + padding + c.body + "</GameDefaultRoot>";
            SCOPED_TRACE(doc);
            // The same file name is rewritten each time; Load starts a fresh store, so the new
            // content is what gets parsed.
            writeTemp("numbered.xml", doc);
            GameXml* store = Load("numbered.xml");
            ASSERT_NE(store->currentDocument(), nullptr);
            std::vector<std::string> byKey;
            // The loop needs no upper limit: a missing key returns the "" default, which ends it.
            for (int n = c.first;; ++n) {
                std::string value = store->getStringForKey((c.prefix + std::to_string(n)).c_str(), "");
                if (value.empty()) break;
                byKey.push_back(value);
            }
            EXPECT_EQ(byKey, c.expected);
            EXPECT_EQ(ReadNumberedList(c.prefix, 511, c.first).strings(), c.expected);
        }
    }
}

TEST_F(GameXmlReadTest, NumberedListValuesAreCutWholeCharacters) {
    engine::FileUtils::get().addSearchPath(tempDir());
    std::string line;
    for (int i = 0; i < 200; ++i) line += "字";  // 600 bytes
    writeTemp("long.xml", "<GameDefaultRoot><Text1>" + line + "</Text1><Text2>ab</Text2></GameDefaultRoot>");
    Load("long.xml");
    // The limit counts bytes, not characters, and applies to each line separately.
    const ScriptLines list = ReadNumberedList("Text", 511);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], line.substr(0, 510));  // 170 characters, not half of the 171st
    EXPECT_EQ(list[1], "ab");
}

// A list points into the memory of the parse it was read from: that memory must outlive the
// store, which the next script load replaces.
TEST_F(GameXmlReadTest, NumberedListsOutliveTheScriptTheyCameFrom) {
    engine::FileUtils::get().addSearchPath(tempDir());
    std::string long_line;
    for (int i = 0; i < 200; ++i) long_line += "字";
    writeTemp("first.xml", "<GameDefaultRoot><Text1>第一</Text1><Text2>" + long_line + "</Text2></GameDefaultRoot>");
    writeTemp("second.xml", "<GameDefaultRoot><Text1>other</Text1></GameDefaultRoot>");
    Load("first.xml");
    // Two lists with different limits come from one parse. Here 30 bytes hold ten characters of
    // the long line.
    const ScriptLines lines = ReadNumberedList("Text", 30);
    ScriptLines all = ReadNumberedList("Text", 511);
    Load("second.xml");
    // Now the stores of both files are gone, and the checks below read text that only the lists
    // can still be keeping alive.
    GameXml::purgeSharedGameXml();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "第一");
    EXPECT_EQ(lines[1], long_line.substr(0, 30));
    EXPECT_EQ(all[1], long_line.substr(0, 510));
    // Assigning gives up the old contents of `all`, while `lines` goes on holding its own.
    all = ReadNumberedList("Missing", 511);  // nothing loaded: an empty list
    EXPECT_TRUE(all.empty());
}

// Each decoded value lives only until the next is decoded: the list must hold its own copies.
// (An encoded value starts with one character that is not part of the encoding.)
TEST_F(GameXmlReadTest, EncodedNumberedListsKeepEveryDecodedLine) {
    engine::FileUtils::get().addSearchPath(tempDir());
    // Text4 is empty and ends the list, so Text5 must not appear.
    writeTemp("encoded-list.xml",
              "<GameDefaultRoot><Text1>x56ys5LiA6KGM</Text1><Text2>xdHdv</Text2><Text3>x5a2X5a2X</Text3>"
              "<Text4></Text4><Text5>xdHdv</Text5></GameDefaultRoot>");
    GameXml* store = Load("encoded-list.xml");
    // Decoding happens at lookup, so the flag can be set after the file is loaded.
    store->base64Values = true;
    EXPECT_EQ(ReadNumberedList("Text", 511).strings(), (std::vector<std::string>{"第一行", "two", "字字"}));
    // The limit applies to the decoded text: in four bytes one three-byte character fits and a
    // second does not, while "two" fits whole.
    EXPECT_EQ(ReadNumberedList("Text", 4).strings(), (std::vector<std::string>{"第", "two", "字"}));
}

TEST_F(GameXmlReadTest, AVisitorThatPurgesTheStoreEndsTheWalk) {
    GameXml* store = Load("flat.xml");
    store->base64Values = false;
    std::vector<std::string> seen;
    // The callback destroys the store that is calling it, so forEachNumbered must not touch that
    // store's members once the callback returns.
    const int count = store->forEachNumbered("Text", [&](int, std::string_view text) {
        // Copied first, because the view may point into memory that the purge releases.
        seen.emplace_back(text);
        // The store and the object walking it are gone; another file takes their place.
        GameXml::purgeSharedGameXml();
        GameXml::sharedGameXml()->initGameXMLFilePath("flat.xml");
    });
    // The file has a Text2 as well, but the walk must stop after one visit and not carry on in the
    // new store.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(seen, std::vector<std::string>{"第一行"});
    // The replacement store is complete: ending the old walk did not disturb it.
    EXPECT_EQ(GameXml::sharedGameXml()->getStringForKey("Text2", ""), "第二行");
}

TEST_F(GameXmlReadTest, SecondFileWithoutPurgeKeepsTheFirst) {
    GameXml* store = Load("flat.xml");
    // Ignored, since the store already has its file; neither values nor extra keys of the second
    // file may show.
    store->initGameXMLFilePath("other.xml");
    EXPECT_EQ(store->getStringForKey("Scene", ""), "教室");
    EXPECT_EQ(store->getStringForKey("OtherOnly", "no"), "no");

    store = Load("other.xml");  // with the purge
    EXPECT_EQ(store->getStringForKey("Scene", ""), "操场");
    EXPECT_EQ(store->getStringForKey("OtherOnly", "no"), "yes");
}

TEST_F(GameXmlReadTest, UnreadableFileLeavesNoDocument) {
    for (const char* file : {"missing.xml", "malformed.xml"}) {
        // Cleared for each file so that the count below covers this load alone.
        engine::logbuf::clear();
        GameXml* store = Load(file);
        EXPECT_EQ(store->currentDocument(), nullptr) << file;
        EXPECT_EQ(engine::logbuf::lines().size(), 1u) << file;
        // malformed.xml holds a good "Scene" before the fault; it must not leak through.
        EXPECT_EQ(store->getStringForKey("Scene", "dflt"), "dflt") << file;
        EXPECT_EQ(store->getIntegerForKey("EventNum", 4), 4) << file;
        EXPECT_TRUE(store->getBoolForKey("On", true)) << file;
        EXPECT_DOUBLE_EQ(store->getDoubleForKey("Ratio", 1.5), 1.5) << file;
        EXPECT_TRUE(store->getNumberedList("Text").empty()) << file;
        // The failed attempt still counts: the store waits for a purge.
        store->initGameXMLFilePath("flat.xml");
        EXPECT_EQ(store->currentDocument(), nullptr) << file;
    }
}

TEST_F(GameXmlReadTest, PurgeStartsAFreshStore) {
    GameXml* store = Load("flat.xml");
    store->base64Values = true;
    GameXml::purgeSharedGameXml();
    // The old pointer is dead after the purge, so the store is fetched again.
    store = GameXml::sharedGameXml();
    // The flag belongs to the store, so a purge resets it and a caller must set it again.
    EXPECT_FALSE(store->base64Values);
    EXPECT_EQ(store->currentDocument(), nullptr);
    EXPECT_EQ(store->getStringForKey("Scene", "dflt"), "dflt");
    EXPECT_EQ(store->getGameXMLFilePath(), "");
}

TEST_F(GameXmlReadTest, Base64ValuesAreDecodedBeforeConversion) {
    GameXml* store = Load("encoded.xml");
    // With the flag off the stored text comes back as it is, marker character included.
    EXPECT_EQ(store->getStringForKey("Name", ""), "z5bCP5piO");
    store->base64Values = true;
    EXPECT_EQ(store->getStringForKey("Name", ""), "小明");
    // The number is read from the decoded text; the encoded form would not convert to 12.
    EXPECT_EQ(store->getIntegerForKey("Count", 0), 12);
    EXPECT_TRUE(store->getBoolForKey("Flag", false));
    EXPECT_EQ(store->getStringForKey("Missing", "plain"), "plain");  // defaults are not decoded
}
