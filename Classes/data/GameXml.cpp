#include "GameXml.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "Base64.h"
#include "FileUtils.h"
#include "Log.h"

namespace {

constexpr const char* kRootName = "GameDefaultRoot";
constexpr const char* kEncoding = "utf-8";

// Class-wide state; purgeSharedGameXml returns all of it to the start.
struct StoreState {
    std::unique_ptr<GameXml> instance;
    std::string filePath;
    bool pathInitialized = false;
    engine::Ptr<HXmlParse> currentDocument;
};
StoreState& State() {
    static StoreState state;
    return state;
}

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

bool IsBlankText(const xmlNode* node) {
    return node && node->type == XML_TEXT_NODE && xmlIsBlankNode(node);
}

// A document saved with indentation reads back with blank text around its elements; a new key
// goes before the closing blank, after a copy of its predecessor's indentation, so the file
// stays readable for the authors.
void AppendKey(xmlDoc* doc, xmlNode* root, const char* key, const char* value) {
    xmlNode* element = xmlNewDocNode(doc, nullptr, X(key), nullptr);
    xmlAddChild(element, xmlNewDocText(doc, X(value)));
    xmlNode* last = root->last;
    xmlNode* lastElement = IsBlankText(last) ? last->prev : nullptr;
    if (lastElement && lastElement->type == XML_ELEMENT_NODE && IsBlankText(lastElement->prev)) {
        // In this order: libxml2 merges a text node into a neighbouring text node.
        xmlAddPrevSibling(last, element);
        xmlAddPrevSibling(element, xmlNewDocText(doc, lastElement->prev->content));
    } else {
        xmlAddChild(root, element);
    }
}

void SetContent(xmlDoc* doc, xmlNode* element, const char* value) {
    // Children are replaced by one raw text node: the value is text, never markup.
    xmlNode* child = element->children;
    while (child) {
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    xmlAddChild(element, xmlNewDocText(doc, X(value)));
}

bool Save(const std::string& path, xmlDoc* doc) {
    if (xmlSaveFormatFileEnc(path.c_str(), doc, kEncoding, 1) < 0) {
        engine::log("can not save xml file");
        return false;
    }
    return true;
}

}  // namespace

GameXml* GameXml::sharedGameXml() {
    StoreState& s = State();
    if (!s.instance) s.instance.reset(new GameXml());
    return s.instance.get();
}

void GameXml::purgeSharedGameXml() {
    StoreState& s = State();
    s.instance.reset();
    s.filePath.clear();
    s.pathInitialized = false;
    s.currentDocument.reset();
}

void GameXml::initGameXMLFilePath(const char* name) {
    StoreState& s = State();
    if (s.pathInitialized) return;
    s.currentDocument = HXmlParse::parserWithFile(name, nullptr);
    s.pathInitialized = true;
}

void GameXml::initGameXMLFilePathEx(const char* path) {
    StoreState& s = State();
    if (s.pathInitialized) return;
    s.filePath = path ? path : "";
    s.pathInitialized = true;
}

std::string GameXml::getGameXMLFilePath() const { return State().filePath; }

bool GameXml::isGameXMLFileExist() const {
    const std::string& path = State().filePath;
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool GameXml::createGameXMLFile() {
    xmlDoc* doc = xmlNewDoc(X("1.0"));
    if (!doc) {
        engine::log("can not create xml doc");
        return false;
    }
    xmlNode* root = xmlNewDocNode(doc, nullptr, X(kRootName), nullptr);
    if (!root) {
        engine::log("can not create root node");
        xmlFreeDoc(doc);
        return false;
    }
    xmlDocSetRootElement(doc, root);
    bool saved = Save(State().filePath, doc);
    xmlFreeDoc(doc);
    return saved;
}

HXmlParse* GameXml::currentDocument() const { return State().currentDocument.get(); }

const std::string* GameXml::lookup(const char* key, std::string& decoded) const {
    HXmlParse* doc = currentDocument();
    if (!doc || !key) return nullptr;
    const std::string* text = doc->find(key);
    if (!text || !base64Values) return text;
    decoded = Base64String(*text);
    return &decoded;
}

std::string GameXml::getStringForKey(const char* key, const char* defaultValue) const {
    std::string decoded;
    const std::string* text = lookup(key, decoded);
    if (text) return *text;
    return defaultValue ? defaultValue : "";
}

int GameXml::getIntegerForKey(const char* key, int defaultValue) const {
    std::string decoded;
    const std::string* text = lookup(key, decoded);
    return text ? std::atoi(text->c_str()) : defaultValue;
}

double GameXml::getDoubleForKey(const char* key, double defaultValue) const {
    std::string decoded;
    const std::string* text = lookup(key, decoded);
    return text ? std::atof(text->c_str()) : defaultValue;
}

float GameXml::getFloatForKey(const char* key, float defaultValue) const {
    std::string decoded;
    const std::string* text = lookup(key, decoded);
    return text ? static_cast<float>(std::atof(text->c_str())) : defaultValue;
}

bool GameXml::getBoolForKey(const char* key, bool defaultValue) const {
    std::string decoded;
    const std::string* text = lookup(key, decoded);
    return text ? *text == "true" : defaultValue;
}

std::vector<std::string> GameXml::getNumberedList(const char* prefix) const {
    std::vector<std::string> list;
    if (!prefix) return list;
    for (int n = 1;; ++n) {
        std::string key = prefix + std::to_string(n);
        std::string value = getStringForKey(key.c_str(), "");
        if (value.empty()) break;
        list.push_back(std::move(value));
    }
    return list;
}

void GameXml::setStringForKey(const char* key, const char* value) {
    if (!key || !value) return;
    const std::string& path = State().filePath;
    // No DTD or external entity is loaded and nothing comes from the network; libxml2's own
    // complaints are muted, the lines below are the ones that count.
    xmlDoc* doc = nullptr;
    if (engine::FileUtils::fileExists(path))
        doc = xmlReadFile(path.c_str(), kEncoding,
                          XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        engine::log("can not read xml file");
        return;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root) {
        engine::log("read root node error");
        Save(path, doc);
        xmlFreeDoc(doc);
        return;
    }
    xmlNode* match = nullptr;
    for (xmlNode* child = root->children; child && !match; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, X(key)) == 0) match = child;
    if (match)
        SetContent(doc, match, value);
    else
        AppendKey(doc, root, key, value);
    Save(path, doc);
    xmlFreeDoc(doc);
}

void GameXml::setIntegerForKey(const char* key, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    setStringForKey(key, text);
}

void GameXml::setDoubleForKey(const char* key, double value) {
    // "%f" of a large double runs to hundreds of digits.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    setStringForKey(key, text);
}

void GameXml::setFloatForKey(const char* key, float value) { setDoubleForKey(key, value); }

void GameXml::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }

std::string GameXml::Base64String(std::string_view text) {
    if (text.empty()) return std::string();
    return vexaParseData(text.substr(1));
}

std::string GameXml::vexaSaveData(const void* bytes, size_t length) { return base64::encode(bytes, length); }

std::string GameXml::vexaParseData(std::string_view text) { return base64::decode(text); }
