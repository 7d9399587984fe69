#include <cstring>
#include <string>
#include <vector>

#include "HXmlParse.h"
#include "XmlTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// Runs the caller-owned buffer form and frees the buffers, as the readers do.
Names NamesOf(const char* file, bool* parsed = nullptr) {
    std::vector<char*> buffers;
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithFile(file, &buffers);
    if (parsed) *parsed = reader != nullptr;
    Names names(buffers.begin(), buffers.end());
    HXmlParse::freeElementNames(buffers);
    return names;
}

Names NamesOfData(const std::string& xml) {
    std::vector<char*> buffers;
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(xml.data(), xml.size(), &buffers);
    EXPECT_TRUE(reader) << xml;
    Names names(buffers.begin(), buffers.end());
    HXmlParse::freeElementNames(buffers);
    return names;
}

}  // namespace

using HXmlParseTest = XmlTest;

TEST_F(HXmlParseTest, ValuesAreTheElementTexts) {
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithFile("flat.xml", nullptr);
    ASSERT_TRUE(reader);
    struct Case { const char* key; const char* expected; };  // null: nothing stored
    const Case cases[] = {
        {"Scene", "教室"},
        {"Less", "a < b & c"},       // entities resolved
        {"Attr", "value"},           // attributes ignored
        {"Spaced", "  padded  "},    // no trimming
        {"Dup", "second"},           // the later non-empty text wins over the earlier one and the empty one
        {"Text3", nullptr},          // end tag without text
        {"Line3", nullptr},          // self-closing
        {"GameDefaultRoot", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> value = reader->find(c.key);
        if (!c.expected) {
            EXPECT_FALSE(value) << c.key << " holds \"" << *value << "\"";
        } else {
            ASSERT_TRUE(value) << c.key;
            EXPECT_EQ(*value, c.expected) << c.key;
        }
    }
    EXPECT_TRUE(reader->rootName().empty());
    EXPECT_FALSE(reader->insideRoot());
}

TEST_F(HXmlParseTest, ValueSplitIntoManyChunksIsWhole) {
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "春日&amp;";
    std::string xml = "<R><Long>" + longText + "</Long><Next>n</Next></R>";
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += "春日&";

    std::vector<char*> buffers;
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(xml.data(), xml.size(), &buffers);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->find("Long"));
    EXPECT_EQ(*reader->find("Long"), expected);
    EXPECT_EQ(Names(buffers.begin(), buffers.end()), (Names{"Long", "Next"}));
    HXmlParse::freeElementNames(buffers);
}

TEST_F(HXmlParseTest, NamesListFollowsTheText) {
    struct Case { const char* file; Names expected; };
    const Case cases[] = {
        // Whitespace after the root start tag lists the root; the empty element is listed
        // because whitespace follows it; the chunks around "&lt;" list Beta once.
        {"names.xml", {"Root", "Alpha", "Empty", "Beta"}},
        {"tight.xml", {"Alpha", "Beta"}},
    };
    for (const Case& c : cases) {
        bool parsed = false;
        EXPECT_EQ(NamesOf(c.file, &parsed), c.expected) << c.file;
        EXPECT_TRUE(parsed) << c.file;
    }

    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithFile("names.xml", nullptr);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->find("Root"));
    EXPECT_FALSE(reader->find("Empty"));
    ASSERT_TRUE(reader->find("Beta"));
    EXPECT_EQ(*reader->find("Beta"), "x < y");
}

TEST_F(HXmlParseTest, StringNamesOverloadMatchesTheBuffers) {
    Names names;
    EXPECT_TRUE(HXmlParse::parserWithFile("names.xml", names));
    EXPECT_EQ(names, NamesOf("names.xml"));
}

TEST_F(HXmlParseTest, LongNamesAreCutToFitTheBuffer) {
    std::string ascii(200, 'k');
    std::string wide;
    for (int i = 0; i < 50; ++i) wide += "键";  // 3 bytes each: 150 bytes
    Names names = NamesOfData("<R><" + ascii + ">1</" + ascii + "><" + wide + ">2</" + wide + "></R>");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], ascii.substr(0, 127));
    EXPECT_EQ(names[1], wide.substr(0, 126));  // never half a character
}

TEST_F(HXmlParseTest, TextOutsideTheRootIsIgnored) {
    // The root's own end ends the listing: nothing after it is listed or stored.
    Names names = NamesOfData("<?xml version=\"1.0\"?>\n<R><A>1</A></R>\n<!-- tail -->\n");
    EXPECT_EQ(names, (Names{"A"}));
}

TEST_F(HXmlParseTest, FailedParseGivesNull) {
    for (const char* file : {"missing.xml", "malformed.xml", LUMEN_FIXTURES "/xml/flat.xml"}) {
        engine::logbuf::clear();
        std::vector<char*> buffers;
        EXPECT_FALSE(HXmlParse::parserWithFile(file, &buffers)) << file;
        HXmlParse::freeElementNames(buffers);
        EXPECT_FALSE(engine::logbuf::lines().empty()) << file;
    }
    const std::string bad = "<R><A>1</A>";
    EXPECT_FALSE(HXmlParse::parserWithData(bad.data(), bad.size(), nullptr));
    EXPECT_FALSE(HXmlParse::parserWithFile(nullptr, nullptr));
}

TEST_F(HXmlParseTest, ReusedReaderStartsClean) {
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithFile("flat.xml", nullptr);
    ASSERT_TRUE(reader);
    const std::string bad = "<Other><A>1</A>";  // stops inside its root
    EXPECT_FALSE(reader->initHXmlParseData(bad.data(), bad.size(), nullptr));
    // A stale root name would store the trailing newline under "Root".
    const std::string good = "<Root><A>1</A>\n</Root>";
    ASSERT_TRUE(reader->initHXmlParseData(good.data(), good.size(), nullptr));
    EXPECT_FALSE(reader->find("Scene"));
    EXPECT_FALSE(reader->find("Root"));
    ASSERT_TRUE(reader->find("A"));
    EXPECT_EQ(reader->values().size(), 1u);
}

TEST_F(HXmlParseTest, OnlyUtf8DocumentsAreRead) {
    using namespace std::string_literals;
    struct Case { std::string doc; bool read; };
    const Case cases[] = {
        {"<R><A>1</A></R>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><A>1</A></R>", true},
        {"<?xml version='1.0' encoding='utf-8'?><R><A>1</A></R>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><A>1</A></R>", true},
        {"<?xml version=\"1.0\"?><R><A>1</A></R>", true},
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><R><A>1</A></R>", false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><A>1</A></R>", false},
        {"\xFF\xFE<\0R\0>\0<\0/\0R\0>\0"s, false},
        {"<\0R\0>\0<\0/\0R\0>\0"s, false},              // UTF-16 without a mark
        {"<\0\0\0R\0\0\0>\0\0\0"s, false},             // UCS-4
        {"\0\0\0<\0\0\0R\0\0\0>"s, false},
    };
    for (const Case& c : cases) {
        engine::logbuf::clear();
        engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(c.doc.data(), c.doc.size(), nullptr);
        EXPECT_EQ(reader != nullptr, c.read) << c.doc;
        EXPECT_EQ(engine::logbuf::contains("-----请使用utf-8格式!"), !c.read) << c.doc;
        if (reader) {
            EXPECT_EQ(reader->find("A").value_or(""), "1") << c.doc;
        }
    }

    engine::logbuf::clear();
    EXPECT_FALSE(HXmlParse::parserWithFile("gbk.xml", nullptr));
    EXPECT_EQ(engine::logbuf::lines(), std::vector<std::string>{"-----请使用utf-8格式!"});
}

// Texts are gathered where they will be kept; one that outgrows the room a document's size
// promises moves, and whatever was kept before it stays readable.
TEST_F(HXmlParseTest, TextsBeyondTheDocumentsSizeMoveWhole) {
    const std::string tiny = "<R/>";
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(tiny.data(), tiny.size(), nullptr);
    ASSERT_TRUE(reader);
    // The reader as the parser drives it, with far more text than four bytes of markup.
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "长";
    reader->startElement("R", {});
    reader->startElement("First", {});
    reader->text("1", 1);
    reader->endElement("First");
    reader->startElement("Big", {});
    for (size_t at = 0; at < big.size(); at += 999) {
        const std::string chunk = big.substr(at, 999);
        reader->text(chunk.data(), static_cast<int>(chunk.size()));
    }
    reader->endElement("Big");
    reader->startElement("First", {});
    reader->text("again", 5);
    reader->endElement("First");
    reader->endElement("R");
    EXPECT_EQ(reader->find("Big").value_or(""), big);
    EXPECT_EQ(reader->find("First").value_or(""), "again");
    EXPECT_EQ(reader->values().size(), 2u);
}

TEST_F(HXmlParseTest, MixedContentKeepsTheTextAfterTheLastChild) {
    // Not a shape scripts use, but one the reader must survive: text before a child is
    // dropped when the child starts, the tail is the outer element's text.
    const std::string xml = "<R><A>lost<B>b</B>tail</A>\n<C>c</C></R>";
    engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(xml.data(), xml.size(), nullptr);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->find("A").value_or(""), "tail");
    EXPECT_EQ(reader->find("B").value_or(""), "b");
    EXPECT_EQ(reader->find("C").value_or(""), "c");
    EXPECT_FALSE(reader->find("R"));
}

// A key seen again keeps its first place and takes the later text, so the numbered walk and
// the key count see it once, however far apart the two are.
TEST_F(HXmlParseTest, RepeatedKeysKeepTheirFirstPlace) {
    std::string farApart = "<R><Text1>a</Text1><Text2>b</Text2>";
    for (int n = 3; n <= 300; ++n) farApart += "<Text" + std::to_string(n) + ">t</Text" + std::to_string(n) + ">";
    farApart += "<Text1>late</Text1></R>";
    struct Case { std::string doc; std::vector<std::string> walked; size_t keys; };
    const Case cases[] = {
        {"<R><Text1>a</Text1><Text2>b</Text2><Text1>c</Text1><Text3>d</Text3></R>", {"c", "b", "d"}, 3},
        {"<R><Text1>a</Text1><Text1></Text1><Text2>b</Text2></R>", {"a", "b"}, 2},
        {"<R><Text2>b</Text2><Text1>a</Text1><Text2>B</Text2><Text2>BB</Text2></R>", {"a", "BB"}, 2},
        {farApart, {"late", "b"}, 300},
    };
    for (const Case& c : cases) {
        engine::Ptr<HXmlParse> reader = HXmlParse::parserWithData(c.doc.data(), c.doc.size(), nullptr);
        ASSERT_TRUE(reader) << c.doc;
        EXPECT_EQ(reader->keyCount(), c.keys) << c.doc;
        size_t cursor = 0;
        for (size_t i = 0; i < c.walked.size(); ++i)
            EXPECT_EQ(reader->findNumbered("Text", static_cast<int>(i + 1), cursor).value_or("-"), c.walked[i]) << c.doc;
        EXPECT_EQ(reader->find("Text1").value_or("-"), c.walked[0]) << c.doc;
        EXPECT_EQ(reader->values().size(), c.keys) << c.doc;
    }
}

// Keys and texts are kept in the bytes read from the file, written while the parse runs. A
// long document (the parser moves through its input in pieces) whose texts come out of
// entities, references, CDATA and line ends, with little markup around them, must read back
// whole through both ways in.
TEST_F(HXmlParseTest, DenseLongDocumentReadsBackWhole) {
    struct Pattern { const char* written; const char* read; };
    const Pattern patterns[] = {
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&#x1F600;&#65;&#x4E00;", "\xF0\x9F\x98\x80" "A" "\xE4\xB8\x80"},
        {"<![CDATA[<b>&amp;</b>]]>", "<b>&amp;</b>"},
        {"1\r\n2\r3", "1\n2\n3"},
        {"今天的阳光真好", "今天的阳光真好"},
        {"x", "x"},
    };
    constexpr int kCount = 3000;
    std::string doc = "<R>";
    std::vector<std::string> expected;
    for (int n = 1; n <= kCount; ++n) {
        const Pattern& p = patterns[n % std::size(patterns)];
        const std::string key = "T" + std::to_string(n);
        doc += "<" + key + ">" + p.written + "</" + key + ">";
        expected.emplace_back(p.read);
    }
    doc += "<a>tail</a></R>";

    auto check = [&](const HXmlParse& reader, const char* way) {
        size_t cursor = 0;
        for (int n = 1; n <= kCount; ++n) {
            ASSERT_EQ(reader.findNumbered("T", n, cursor).value_or("-"), expected[n - 1]) << way << " T" << n;
            ASSERT_EQ(reader.find("T" + std::to_string(n)).value_or("-"), expected[n - 1]) << way << " T" << n;
        }
        EXPECT_EQ(reader.find("a").value_or("-"), "tail") << way;
        EXPECT_EQ(reader.keyCount(), static_cast<size_t>(kCount) + 1) << way;
    };

    engine::Ptr<HXmlParse> fromMemory = HXmlParse::parserWithData(doc.data(), doc.size(), nullptr);
    ASSERT_TRUE(fromMemory);
    check(*fromMemory, "memory");

    writeTemp("Dense.xml", doc);
    engine::FileUtils::get().setSearchPaths({tempDir()});
    engine::Ptr<HXmlParse> fromFile = HXmlParse::parserWithFile("Dense.xml", nullptr);
    ASSERT_TRUE(fromFile);
    check(*fromFile, "file");
    // A second parse into the same reader replaces the bytes the first one's texts live in.
    const std::string small = "<R><T1>again</T1></R>";
    ASSERT_TRUE(fromFile->initHXmlParseData(small.data(), small.size(), nullptr));
    EXPECT_EQ(fromFile->find("T1").value_or("-"), "again");
    EXPECT_FALSE(fromFile->find("T2"));
}

// A reader that goes leaves its index memory to the next one. Whatever the earlier reader left
// in it must not show through, and two readers alive at once must not share it.
TEST_F(HXmlParseTest, MemoryLeftByAGoneReaderHoldsNothingOfIt) {
    std::string big = "<R>";
    for (int n = 1; n <= 2000; ++n) big += "<A" + std::to_string(n) + ">old " + std::to_string(n) + "</A" + std::to_string(n) + ">";
    big += "</R>";
    engine::Ptr<HXmlParse> first = HXmlParse::parserWithData(big.data(), big.size(), nullptr);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->find("A1500").value_or("-"), "old 1500");
    first = nullptr;

    const std::string small = "<R><B1>new</B1><B2>two</B2></R>";
    engine::Ptr<HXmlParse> second = HXmlParse::parserWithData(small.data(), small.size(), nullptr);
    ASSERT_TRUE(second);
    engine::Ptr<HXmlParse> third = HXmlParse::parserWithData(big.data(), big.size(), nullptr);
    ASSERT_TRUE(third);
    struct Case { const HXmlParse* reader; const char* key; const char* expected; };  // null: missing
    const Case cases[] = {
        {second.get(), "B1", "new"}, {second.get(), "B2", "two"}, {second.get(), "A1", nullptr},
        {second.get(), "A1500", nullptr}, {third.get(), "A1", "old 1"}, {third.get(), "A2000", "old 2000"},
        {third.get(), "B1", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> value = c.reader->find(c.key);
        if (c.expected) EXPECT_EQ(value.value_or("-"), c.expected) << c.key;
        else EXPECT_FALSE(value) << c.key << " holds \"" << *value << "\"";
    }
    EXPECT_EQ(second->keyCount(), 2u);
    EXPECT_EQ(third->keyCount(), 2000u);
}
