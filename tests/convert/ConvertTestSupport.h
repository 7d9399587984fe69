#pragma once
// A temporary folder standing in for the development folder, the store and log reset around
// each test, and readers for what the conversions wrote: libxml2 for the exact element order,
// the game's own script reader for keys and values.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FileUtils.h"
#include "GameDialogue.h"
#include "GameXml.h"
#include "Log.h"
#include "ScriptText.h"

using Elements = std::vector<std::pair<std::string, std::string>>;

class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameXml::purgeSharedGameXml();
        GameDialogue::Destroy();
        engine::FileUtils::get().reset();
        engine::logbuf::setEcho(false);
        engine::logbuf::clear();
        std::string pattern = (std::filesystem::temp_directory_path() / "lumen-convert-XXXXXX").string();
        if (!mkdtemp(pattern.data())) FAIL() << "mkdtemp failed";
        dir_ = pattern;
        kbx_ = dir_ + "/kbx/";
        std::filesystem::create_directories(kbx_);
        dialogue()->kbxFolder = kbx_;
    }
    void TearDown() override {
        GameXml::purgeSharedGameXml();
        GameDialogue::Destroy();
        engine::FileUtils::get().reset();
        engine::logbuf::clear();
        engine::logbuf::setEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static GameDialogue* dialogue() { return GameDialogue::Share(); }
    const std::string& kbx() const { return kbx_; }
    const std::string& root() const { return dir_; }

    // A file below the development folder, its folders made.
    std::string write(const std::string& relative, const std::string& content) const {
        std::filesystem::path path = kbx_ + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // An empty document with the root element, as the tools expect their outputs to be.
    std::string makeDocument(const std::string& relative) const {
        std::filesystem::path path = kbx_ + relative;
        std::filesystem::create_directories(path.parent_path());
        GameXml::purgeSharedGameXml();
        GameXml::sharedGameXml()->initGameXMLFilePathEx(path.string().c_str());
        EXPECT_TRUE(GameXml::sharedGameXml()->createGameXMLFile());
        GameXml::purgeSharedGameXml();
        return path.string();
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(kbx_ + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(kbx_ + relative); }

    // The root's element children (name, text) in document order.
    Elements elements(const std::string& relative) const {
        Elements out;
        xmlDoc* doc = xmlReadFile((kbx_ + relative).c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) {
            ADD_FAILURE() << relative << " does not parse";
            return out;
        }
        if (xmlNode* r = xmlDocGetRootElement(doc)) {
            for (xmlNode* n = r->children; n; n = n->next) {
                if (n->type != XML_ELEMENT_NODE) continue;
                xmlChar* text = xmlNodeGetContent(n);
                out.emplace_back(reinterpret_cast<const char*>(n->name), text ? reinterpret_cast<const char*>(text) : "");
                xmlFree(text);
            }
        }
        xmlFreeDoc(doc);
        return out;
    }

    static int logCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : engine::logbuf::lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    std::string dir_, kbx_;
};

// What the game reads from a chapter: the four header keys and the line list.
struct ChapterKeys {
    std::string role, scene, music, sound;
    std::vector<std::string> lines;
    bool operator==(const ChapterKeys&) const = default;
};

// Through the game's own reader, the chapter file `name` found in `folder`.
inline ChapterKeys ReadChapter(const std::string& folder, const std::string& name) {
    engine::FileUtils::get().setSearchPaths({folder});
    GameXml* store = LoadScript(name.c_str());
    ChapterKeys keys{store->getStringForKey("Role", ""), store->getStringForKey("Scene", ""),
                     store->getStringForKey("Music", ""), store->getStringForKey("Sound", ""),
                     ReadNumberedList("Text", 511).strings()};
    GameXml::purgeSharedGameXml();
    return keys;
}

inline void PrintTo(const ChapterKeys& k, std::ostream* os) {
    *os << "{Role=" << k.role << " Scene=" << k.scene << " Music=" << k.music << " Sound=" << k.sound << " lines="
        << k.lines.size() << "}";
}

// The tagged text of a chapter: header elements, then one element per line.
inline std::string TaggedText(const ChapterKeys& k) {
    std::string t = "<Role>" + k.role + "</Role><Scene>" + k.scene + "</Scene><Music>" + k.music + "</Music><Sound>" +
                    k.sound + "</Sound>";
    for (size_t i = 0; i < k.lines.size(); ++i) {
        std::string n = std::to_string(i + 1);
        t += "<Text" + n + ">" + k.lines[i] + "</Text" + n + ">";
    }
    return t;
}
