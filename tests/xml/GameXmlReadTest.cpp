#include <string>
#include <vector>

#include "XmlTestSupport.h"

namespace {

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
    EXPECT_EQ(store->getStringForKey("Text3", "none"), "none");
    EXPECT_EQ(store->getStringForKey("Missing", nullptr), "");

    struct IntCase { const char* key; int def; int expected; };
    for (const IntCase& c : {IntCase{"EventNum", 0, 12}, IntCase{"Negative", 0, -3},
                             IntCase{"Scene", 5, 0}, IntCase{"Missing", 7, 7}})
        EXPECT_EQ(store->getIntegerForKey(c.key, c.def), c.expected) << c.key;

    struct BoolCase { const char* key; bool def; bool expected; };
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

TEST_F(GameXmlReadTest, SecondFileWithoutPurgeKeepsTheFirst) {
    GameXml* store = Load("flat.xml");
    store->initGameXMLFilePath("other.xml");
    EXPECT_EQ(store->getStringForKey("Scene", ""), "教室");
    EXPECT_EQ(store->getStringForKey("OtherOnly", "no"), "no");

    store = Load("other.xml");  // with the purge
    EXPECT_EQ(store->getStringForKey("Scene", ""), "操场");
    EXPECT_EQ(store->getStringForKey("OtherOnly", "no"), "yes");
}

TEST_F(GameXmlReadTest, UnreadableFileLeavesNoDocument) {
    for (const char* file : {"missing.xml", "malformed.xml"}) {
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
    store = GameXml::sharedGameXml();
    EXPECT_FALSE(store->base64Values);
    EXPECT_EQ(store->currentDocument(), nullptr);
    EXPECT_EQ(store->getStringForKey("Scene", "dflt"), "dflt");
    EXPECT_EQ(store->getGameXMLFilePath(), "");
}

TEST_F(GameXmlReadTest, Base64ValuesAreDecodedBeforeConversion) {
    GameXml* store = Load("encoded.xml");
    EXPECT_EQ(store->getStringForKey("Name", ""), "z5bCP5piO");
    store->base64Values = true;
    EXPECT_EQ(store->getStringForKey("Name", ""), "小明");
    EXPECT_EQ(store->getIntegerForKey("Count", 0), 12);
    EXPECT_TRUE(store->getBoolForKey("Flag", false));
    EXPECT_EQ(store->getStringForKey("Missing", "plain"), "plain");  // defaults are not decoded
}
