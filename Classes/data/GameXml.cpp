#include "GameXml.h"

#include <climits>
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

std::optional<std::string_view> GameXml::lookup(std::string_view key, std::string& decoded) const {
    HXmlParse* doc = currentDocument();
    if (!doc) return std::nullopt;
    std::optional<std::string_view> text = doc->find(key);
    if (!text || !base64Values) return text;
    decoded = Base64String(*text);
    return std::string_view(decoded);
}

std::string GameXml::getStringForKey(const char* key, const char* defaultValue) const {
    std::string decoded;
    if (key)
        if (auto text = lookup(key, decoded)) return std::string(*text);
    return defaultValue ? defaultValue : "";
}

int GameXml::getIntegerForKey(const char* key, int defaultValue) const {
    std::string decoded;
    auto text = key ? lookup(key, decoded) : std::nullopt;
    return text ? std::atoi(text->data()) : defaultValue;
}

double GameXml::getDoubleForKey(const char* key, double defaultValue) const {
    std::string decoded;
    auto text = key ? lookup(key, decoded) : std::nullopt;
    return text ? std::atof(text->data()) : defaultValue;
}

float GameXml::getFloatForKey(const char* key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

bool GameXml::getBoolForKey(const char* key, bool defaultValue) const {
    std::string decoded;
    auto text = key ? lookup(key, decoded) : std::nullopt;
    return text ? *text == "true" : defaultValue;
}

int GameXml::forEachNumbered(const char* prefix, const std::function<void(int n, std::string_view text)>& visit,
                             int first) const {
    const StoreState& state = State();
    // The visitor may purge the store, and this object with it, and even load another file:
    // the walk holds its document, reads nothing of this object after the first visit, and
    // ends when the store no longer holds that document.
    const engine::Ptr<HXmlParse> doc = state.currentDocument;
    if (!prefix || !doc) return 0;
    const std::string_view head(prefix);
    const bool encoded = base64Values;
    std::string decoded;
    size_t cursor = 0;
    int n = first;
    for (; n < INT_MAX; ++n) {
        if (state.currentDocument.get() != doc.get()) break;
        std::optional<std::string_view> text = doc->findNumbered(head, n, cursor);
        if (text && encoded) {
            decoded = Base64String(*text);
            text = decoded;
        }
        if (!text || text->empty()) break;
        visit(n, *text);
    }
    return n - first;
}

std::vector<std::string> GameXml::getNumberedList(const char* prefix) const {
    std::vector<std::string> list;
    forEachNumbered(prefix, [&](int, std::string_view text) { list.emplace_back(text); });
    return list;
}

void GameXml::setStringForKey(const char* key, const char* value) {
    if (!key || !value) return;
    // Such a key would be saved as it stands and leave a file no parser reads again.
    if (xmlValidateName(X(key), 0) != 0) {
        engine::log("GameXml: \"%s\" is not an element name", key);
        return;
    }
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
