/*
 * Covers the writing half of GameXml. storeFor points a fresh store at a file in the temporary
 * folder, the setters change that file on disk at once, and ReadSaved parses it again with
 * libxml2, independently of the store's own reader. Writing does not feed the store's lookups, so
 * reading a value back takes a purge and a new load. A store keeps the first path it is given,
 * whether for reading or for writing.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

#include "XmlTestSupport.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// The root's name and its element children (name, text) as libxml2 reads the saved file.
struct Saved {
    // Stays false when libxml2 rejects the file, which tells a broken file from one with an empty
    // root.
    bool parsed = false;
    std::string root;
    Elements elements;
};

Saved ReadSaved(const std::string& path) {
    Saved saved;
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return saved;
    saved.parsed = true;
    if (xmlNode* root = xmlDocGetRootElement(doc)) {
        saved.root = reinterpret_cast<const char*>(root->name);
        for (xmlNode* n = root->children; n; n = n->next) {
            // Text between elements is skipped, so comparisons see just the elements and their
            // order.
            if (n->type != XML_ELEMENT_NODE) continue;
            // The content comes back with entities resolved, as an allocated string that has to be
            // freed after the copy.
            xmlChar* text = xmlNodeGetContent(n);
            saved.elements.emplace_back(reinterpret_cast<const char*>(n->name),
                                        text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
    }
    xmlFreeDoc(doc);
    return saved;
}

}  // namespace

// Pairs a store with the file it writes: path() names the file of the latest storeFor call.
// Setting the path creates nothing, so a test calls createGameXMLFile or writes the file itself
// before using a setter.
class GameXmlWriteTest : public XmlTest {
protected:
    // A store whose write side points at `name` in the temporary folder.
    GameXml* storeFor(const std::string& name) {
        path_ = tempDir() + "/" + name;
        // Without the purge the store would keep the path of an earlier call.
        GameXml::purgeSharedGameXml();
        GameXml* store = GameXml::sharedGameXml();
        store->initGameXMLFilePathEx(path_.c_str());
        return store;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST_F(GameXmlWriteTest, CreateWritesAnEmptyRoot) {
    GameXml* store = storeFor("new.xml");
    EXPECT_EQ(store->getGameXMLFilePath(), path());
    EXPECT_FALSE(store->isGameXMLFileExist());
    ASSERT_TRUE(store->createGameXMLFile());
    EXPECT_TRUE(store->isGameXMLFileExist());
    Saved saved = ReadSaved(path());
    EXPECT_TRUE(saved.parsed);
    EXPECT_EQ(saved.root, "GameDefaultRoot");
    EXPECT_TRUE(saved.elements.empty());
    EXPECT_NE(readAll(path()).find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos);
}

TEST_F(GameXmlWriteTest, SetReplacesTheFirstMatchOrAppends) {
    GameXml* store = storeFor("keys.xml");
    ASSERT_TRUE(store->createGameXMLFile());
    store->setStringForKey("Text1", "一");
    store->setStringForKey("Text2", "二");
    store->setStringForKey("Text1", "first");
    store->setStringForKey("Text1", "last");
    store->setStringForKey("Scene", "教室");
    Saved saved = ReadSaved(path());
    // Text1 was set three times and keeps its first place with the last value; new keys go to the
    // end in the order they were set.
    EXPECT_EQ(saved.elements, (Elements{{"Text1", "last"}, {"Text2", "二"}, {"Scene", "教室"}}));
}

TEST_F(GameXmlWriteTest, OnlyTheFirstOfDuplicateKeysChanges) {
    GameXml* store = storeFor("dup.xml");
    // Written after the path was set, which works because a setter reads the file when it is
    // called.
    writeTemp("dup.xml", "<GameDefaultRoot>note<A>1</A><B>2</B><A>3</A></GameDefaultRoot>");
    store->setStringForKey("A", "x");
    // libxml2 names its text nodes "text", so a search by node name alone would overwrite "note"
    // instead of adding an element.
    store->setStringForKey("text", "t");  // a text node is not a key
    Saved saved = ReadSaved(path());
    EXPECT_EQ(saved.elements, (Elements{{"A", "x"}, {"B", "2"}, {"A", "3"}, {"text", "t"}}));
    EXPECT_NE(readAll(path()).find("note"), std::string::npos);
}

TEST_F(GameXmlWriteTest, TypedSettersWriteTheirText) {
    GameXml* store = storeFor("typed.xml");
    ASSERT_TRUE(store->createGameXMLFile());
    store->setIntegerForKey("Int", -42);
    store->setDoubleForKey("Double", 2.5);
    store->setFloatForKey("Float", 0.125f);
    store->setBoolForKey("Yes", true);
    store->setBoolForKey("No", false);
    store->setDoubleForKey("Huge", 1e300);
    store->setStringForKey("Markup", "a<b & \"c\"");
    // Huge was the sixth key set, so it sits at index 5.
    std::string huge = ReadSaved(path()).elements.at(5).second;
    EXPECT_EQ(huge.substr(0, 4), "1000");
    // 1e300 in fixed notation has 301 digits, then a point and six decimals: 308 characters that
    // must not be cut.
    EXPECT_EQ(huge.size(), 301u + 7u);
    Elements saved = ReadSaved(path()).elements;
    // Taken out so the remaining elements can be compared as one list.
    saved.erase(saved.begin() + 5);
    EXPECT_EQ(saved, (Elements{{"Int", "-42"}, {"Double", "2.500000"}, {"Float", "0.125000"},
                               {"Yes", "true"}, {"No", "false"}, {"Markup", "a<b & \"c\""}}));
}

TEST_F(GameXmlWriteTest, WrittenFileReadsBackThroughTheStore) {
    GameXml* store = storeFor("Chapter9.xml");
    ASSERT_TRUE(store->createGameXMLFile());
    store->setStringForKey("Text1", "她说：“你好 & <再见>”");
    store->setIntegerForKey("EventNum", 3);
    // The 6 is the byte length of two three-byte characters, and the "z" is the marker that
    // decoding drops.
    store->setStringForKey("Base", "z" + GameXml::vexaSaveData("你好", 6));
    // The write side never updates the read side.
    EXPECT_EQ(store->currentDocument(), nullptr);

    // Makes the bare name below resolve to the file just written.
    engine::FileUtils::get().setSearchPaths({tempDir()});
    GameXml::purgeSharedGameXml();
    store = GameXml::sharedGameXml();
    store->initGameXMLFilePath("Chapter9.xml");
    EXPECT_EQ(store->getStringForKey("Text1", ""), "她说：“你好 & <再见>”");
    EXPECT_EQ(store->getIntegerForKey("EventNum", 0), 3);
    // Switched on only now, because Text1 and EventNum were stored as plain text and would be
    // decoded too.
    store->base64Values = true;
    EXPECT_EQ(store->getStringForKey("Base", ""), "你好");
}

TEST_F(GameXmlWriteTest, UnusableKeyOrValueChangesNothing) {
    GameXml* store = storeFor("null.xml");
    ASSERT_TRUE(store->createGameXMLFile());
    store->setStringForKey("A", "1");
    const std::string before = readAll(path());
    // A null key or value is skipped without a log line, unlike the badly formed keys below.
    store->setStringForKey(nullptr, "x");
    store->setStringForKey("A", static_cast<const char*>(nullptr));
    store->setIntegerForKey(nullptr, 3);
    EXPECT_TRUE(engine::logbuf::lines().empty());
    // None of these is a valid XML element name; writing one would leave a file that no longer
    // parses. Each attempt logs one line.
    for (const char* key : {"two words", "1st", "a<b", ""}) {
        engine::logbuf::clear();
        store->setStringForKey(key, "x");
        EXPECT_EQ(engine::logbuf::lines().size(), 1u) << key;
    }
    EXPECT_EQ(readAll(path()), before);
    EXPECT_TRUE(ReadSaved(path()).parsed);
}

TEST_F(GameXmlWriteTest, PathIsSetOnce) {
    GameXml* store = storeFor("first.xml");
    // Both this call and the next are ignored, as the store already has a write path.
    store->initGameXMLFilePathEx((tempDir() + "/second.xml").c_str());
    store->initGameXMLFilePath("flat.xml");
    EXPECT_EQ(store->getGameXMLFilePath(), path());
    EXPECT_EQ(store->currentDocument(), nullptr);

    GameXml::purgeSharedGameXml();
    store = GameXml::sharedGameXml();
    store->initGameXMLFilePath("flat.xml");
    // The same rule the other way round: after a read file is set, a write path is refused and the
    // loaded document stays.
    store->initGameXMLFilePathEx(path().c_str());
    EXPECT_EQ(store->getGameXMLFilePath(), "");
    EXPECT_NE(store->currentDocument(), nullptr);
}

TEST_F(GameXmlWriteTest, WriteErrorsAreLogged) {
    struct Case {
        const char* what;
        const char* content;  // null: no file
        const char* logText;
    };
    const Case cases[] = {
        {"missing file", nullptr, "can not read xml file"},
        {"empty file", "", "can not read xml file"},
        {"no root", "<?xml version=\"1.0\"?>\n", "read root node error"},
    };
    for (const Case& c : cases) {
        GameXml* store = storeFor("broken.xml");
        // All cases share one file name, so the file left by the previous case is removed; without
        // this the missing-file case could find one.
        std::filesystem::remove(path());
        if (c.content) writeTemp("broken.xml", c.content);
        // Cleared after the file is prepared, so that only the setter's own message is counted.
        engine::logbuf::clear();
        store->setStringForKey("A", "1");
        EXPECT_TRUE(engine::logbuf::contains(c.logText)) << c.what;
        EXPECT_EQ(engine::logbuf::lines().size(), 1u) << c.what;
        // A setter neither creates nor repairs a file it cannot read, so the key must not turn up
        // in it.
        EXPECT_EQ(readAll(path()).find("<A>"), std::string::npos) << c.what;
    }

    // The parent folder does not exist and createGameXMLFile does not make it, so saving fails.
    GameXml* store = storeFor("no-such-dir/x.xml");
    engine::logbuf::clear();
    EXPECT_FALSE(store->createGameXMLFile());
    EXPECT_TRUE(engine::logbuf::contains("can not save xml file"));
    EXPECT_FALSE(store->isGameXMLFileExist());
}

TEST_F(GameXmlWriteTest, ExternalEntitiesAreNeverLoaded) {
    writeTemp("secret.txt", "TOPSECRET");
    GameXml* store = storeFor("xxe.xml");
    // The entity names a file in the same folder as the document, so a parser that loads external
    // entities would find it and its text could end up in the saved file.
    writeTemp("xxe.xml",
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE GameDefaultRoot [<!ENTITY ext SYSTEM \"secret.txt\">]>\n"
              "<GameDefaultRoot><A>&ext;</A></GameDefaultRoot>\n");
    store->setStringForKey("B", "2");
    EXPECT_EQ(readAll(path()).find("TOPSECRET"), std::string::npos);
    Saved saved = ReadSaved(path());
    // The document stays editable: A is kept and B is added after it. Fatal because elements[1] is
    // read next.
    ASSERT_EQ(saved.elements.size(), 2u);
    EXPECT_EQ(saved.elements[1], (std::pair<std::string, std::string>{"B", "2"}));
}
