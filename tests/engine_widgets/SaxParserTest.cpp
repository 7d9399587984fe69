/*
 * Feeds XML to the SAX parser and compares the events a delegate receives with the expected list.
 * Journal turns the callbacks into strings, and the fixture's parse runs one document from memory
 * and keeps the error text. Beyond plain events the tests cover how failures are logged, that
 * nothing is fetched from outside the document, that entities do not explode, and that one
 * document leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "Log.h"
#include "SaxParser.h"
#include "WidgetTestEnv.h"

namespace {

using wt::logLinesWith;

// Writes every event as one entry, and gathers the text of each element as a real delegate
// must: chunk by chunk until the element ends.
class Journal : public engine::SaxDelegate {
public:
    void startElement(const char* name, const Attributes& attrs) override {
        std::string e = std::string("<") + name;
        for (const auto& [k, v] : attrs) e += " " + k + "=" + v;
        events.push_back(e + ">");
        // A new element drops whatever text came before it, so in mixed content such as
        // <a>x<b/></a> the "x" gets no entry in events. It is still kept in all.
        gathering.clear();
    }
    void endElement(const char* name) override {
        // Only the end of the element tells that its text is complete. Empty elements get no text
        // entry.
        if (!gathering.empty()) events.push_back("text:" + gathering);
        gathering.clear();
        events.push_back(std::string("</") + name + ">");
    }
    void text(const char* chars, int len) override {
        ++chunks;
        // The chunk is taken by its length; nothing here relies on a terminating zero.
        gathering.append(chars, static_cast<size_t>(len));
        all.append(chars, static_cast<size_t>(len));
    }
    std::vector<std::string> events;
    // gathering is emptied at each element boundary, while all keeps every character of the
    // document, even of one that fails halfway.
    std::string gathering, all;
    int chunks = 0;
};

class SaxParserTest : public wt::WidgetTest {
protected:
    // Makes a new parser for every call but does not clear the journal, so a test that parses
    // several documents and looks at the events has to reset it. The error is copied out because
    // the parser is gone on return.
    bool parse(const std::string& xml) {
        engine::SaxParser parser(journal);
        bool ok = parser.parse(xml.data(), xml.size());
        error = parser.error();
        return ok;
    }
    Journal journal;
    std::string error;
};

TEST_F(SaxParserTest, ElementsAttributesAndTextInOrder) {
    ASSERT_TRUE(parse(R"(<root a="1" b="two"><item k="v"/><name>Lin</name></root>)"));
    const std::vector<std::string> expected{"<root a=1 b=two>", "<item k=v>", "</item>",
                                            "<name>", "text:Lin", "</name>", "</root>"};
    EXPECT_EQ(journal.events, expected);
    EXPECT_EQ(error, "");
}

TEST_F(SaxParserTest, EntitiesAndCharacterReferencesAreResolved) {
    // References are resolved once only: "&amp;#38;" gives the literal text "&#38;", which is not
    // read again as a reference, while "&#38;&lt;" gives "&<". The decimal 20013 and the
    // hexadecimal 4E2D are the same character.
    ASSERT_TRUE(parse(R"(<r q="&quot;x&quot; &amp; &#20013;" e="&amp;#38; &#38;&lt;">a &lt; b &gt; c &#x4E2D;&apos;</r>)"));
    const std::vector<std::string> expected{"<r q=\"x\" & 中 e=&#38; &<>", "text:a < b > c 中'", "</r>"};
    EXPECT_EQ(journal.events, expected);
}

TEST_F(SaxParserTest, TextWithEntitiesArrivesInChunks) {
    ASSERT_TRUE(parse("<r>a &lt; b</r>"));
    // The delegate cannot assume one call per element.
    EXPECT_GT(journal.chunks, 1);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"<r>", "text:a < b", "</r>"}));
}

TEST_F(SaxParserTest, CdataIsText) {
    // Inside CDATA, tags and a bare ampersand are plain characters, so no <b> element may be
    // reported.
    ASSERT_TRUE(parse("<r><![CDATA[<b>bold</b> & more]]></r>"));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"<r>", "text:<b>bold</b> & more", "</r>"}));
}

TEST_F(SaxParserTest, ChineseTextNamesAndValues) {
    ASSERT_TRUE(parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><对话 人物=\"小雪\">你好，世界！</对话>"));
    const std::vector<std::string> expected{"<对话 人物=小雪>", "text:你好，世界！", "</对话>"};
    EXPECT_EQ(journal.events, expected);
}

TEST_F(SaxParserTest, MalformedInputFailsWithOneLogLine) {
    using namespace std::string_literals;
    // In order: crossed tags, empty input, an unclosed element, an unquoted attribute, no element
    // at all, an undeclared entity, two roots and bytes that are not UTF-8. The last one has the s
    // suffix so that its zero bytes count towards the length instead of ending the string.
    const std::string cases[] = {"<a><b></a>", "", "<a>", "<a x=1/>", "just text", "<a>&nosuch;</a>",
                                 "<a></a><b></b>", "<a>\xff\xfe</a>",
                                 "<\0\0\0R\0\0\0>\0\0\0\0\0\0\0"s};  // UCS-4 that does not convert
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        engine::logbuf::clear();
        // Capturing starts before the parse, so anything the library printed by itself would be
        // caught.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(xml));
        // The log is the one channel: libxml2 prints nothing of its own.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(error, "");
        EXPECT_EQ(engine::logbuf::lines().size(), 1u);
        // A document without a file appears in the log as "<memory>".
        EXPECT_EQ(logLinesWith("<memory>"), 1u);
    }
}

TEST_F(SaxParserTest, ResourcesAreFoundThroughTheSearchPaths) {
    engine::FileUtils::get().setSearchPaths({LUMEN_FIXTURES "/widgets"});
    engine::SaxParser parser(journal);
    ASSERT_TRUE(parser.parseResource("dialogue.xml"));
    ASSERT_FALSE(journal.events.empty());
    EXPECT_EQ(journal.events.front(), "<Chapter id=3>");
    EXPECT_NE(std::find(journal.events.begin(), journal.events.end(), "text:早上好 & 欢迎"),
              journal.events.end());

    // The same parser goes on to a second and a third document, and error() must speak of the
    // latest one.
    EXPECT_FALSE(parser.parseResource("broken.xml"));
    EXPECT_NE(parser.error(), "");
    EXPECT_EQ(logLinesWith("broken.xml"), 1u);

    engine::logbuf::clear();
    EXPECT_FALSE(parser.parseResource("absent.xml"));
    EXPECT_NE(parser.error(), "");
    // Both the lookup and the parse could report a missing file, but together they may log only
    // one line.
    EXPECT_EQ(engine::logbuf::lines().size(), 1u);
    EXPECT_EQ(logLinesWith("absent.xml"), 1u);
}

TEST_F(SaxParserTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
    // The files really exist and can be read, so the test would notice if the parser followed a
    // reference to them.
    writeFile("secret.txt", "TOP-SECRET");
    writeFile("evil.dtd", "<!ENTITY e \"FROM-THE-DTD\">");
    const std::string secret = "file://" + path("secret.txt");
    const std::string dtd = "file://" + path("evil.dtd");
    // Four ways out of the document: an external entity, an external DTD, a parameter entity that
    // pulls in a DTD, and an entity fetched over HTTP.
    const std::string cases[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r>&x;</r>",
        "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"http://127.0.0.1:1/x\">]><r>&x;</r>",
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        journal = Journal{};
        parse(xml);  // refusing the document or dropping the reference are both fine
        // Searches all rather than events, because text that leaked before a failure may never
        // have reached the end of its element.
        EXPECT_EQ(journal.all.find("TOP-SECRET"), std::string::npos);
        EXPECT_EQ(journal.all.find("FROM-THE-DTD"), std::string::npos);
    }
}

TEST_F(SaxParserTest, NestedInternalEntitiesDoNotBlowUp) {
    // Ten levels of ten references each: a billion characters if expanded.
    std::string xml = "<!DOCTYPE r [<!ENTITY a \"xxxxxxxxxx\">";
    std::string prev = "a";
    // Each entity is ten references to the one before: a is ten characters, b stands for 100, c
    // for 1000, and so on up to j.
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string body;
        for (int i = 0; i < 10; ++i) body += "&" + prev + ";";
        xml += std::string("<!ENTITY ") + c + " \"" + body + "\">";
        prev = std::string(1, c);
    }
    xml += "]><r>&j;</r>";
    const auto start = std::chrono::steady_clock::now();
    // The result is ignored, since the document may be refused or cut short. What matters is that
    // little text comes out and that it does not take long.
    parse(xml);
    EXPECT_LT(journal.all.size(), 1000u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The parser keeps the context of a good parse for the next one: nothing a document declared
// or left behind may reach the one after it.
TEST_F(SaxParserTest, NothingCarriesOverToTheNextDocument) {
    struct Step {
        const char* xml;
        bool ok;
        std::vector<std::string> events;
    };
    // The order matters, because most steps leave something the next could trip over: a default
    // attribute, an entity, an encoding, elements still open. The fixture makes a new parser for
    // each step, so this also covers anything kept outside a single parser object.
    const Step steps[] = {
        {"<!DOCTYPE r [<!ATTLIST r d CDATA \"dflt\">]><r/>", true, {"<r d=dflt>", "</r>"}},
        {"<r/>", true, {"<r>", "</r>"}},  // the default belonged to the document before
        {"<!DOCTYPE r [<!ENTITY x \"declared\">]><r>&x;</r>", false, {}},  // never expanded
        {"<r>x</r>", true, {"<r>", "text:x", "</r>"}},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>", true, {"<r>", "text:\xC3\xA9", "</r>"}},
        {"<r>中文</r>", true, {"<r>", "text:中文", "</r>"}},  // read as UTF-8 again
        {"<r><open>", false, {}},
        {"<a><b>1</b></a>", true, {"<a>", "<b>", "text:1", "</b>", "</a>"}},
        {"<r>&x;</r>", false, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.xml);
        journal = Journal();
        EXPECT_EQ(parse(step.xml), step.ok);
        // A failed document may have reported some events before the error, so its events are not
        // compared.
        if (step.ok) {
            EXPECT_EQ(journal.events, step.events);
        }
    }
}

TEST_F(SaxParserTest, ADelegateExceptionComesOutOfParse) {
    class Thrower : public engine::SaxDelegate {
    public:
        void startElement(const char* name, const Attributes&) override {
            ++starts;
            // The exception must leave parse with its type intact, and no further element may be
            // reported on the way out.
            if (std::string(name) == "boom") throw std::runtime_error("bad element");
        }
        void endElement(const char*) override {}
        void text(const char*, int) override {}
        int starts = 0;
    } thrower;
    engine::SaxParser parser(thrower);
    const std::string xml = "<r><boom/><after/><after/></r>";
    EXPECT_THROW(parser.parse(xml.data(), xml.size()), std::runtime_error);
    // r and boom make two. Had the parse gone on, the two after elements would make it four.
    EXPECT_EQ(thrower.starts, 2) << "the parse stops at the throw";
}

}  // namespace
