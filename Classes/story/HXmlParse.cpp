#include "HXmlParse.h"

#include <cstring>
#include <strings.h>

#include "Log.h"
#include "TextField.h"

namespace {

constexpr const char* kScriptEncoding = "UTF-8";

// The engine parser decodes every document to UTF-8 for its delegate; a reader asking for
// anything else would get bytes it cannot interpret.
bool ParserDeliversEncoding(const char* encoding) { return strcasecmp(encoding, "UTF-8") == 0; }

// Length of `name` cut to fit a names-list buffer without splitting a UTF-8 character.
size_t ListedNameLength(const std::string& name) {
    return Utf8CutLength(name.c_str(), HXmlParse::kNameBufferSize - 1);
}

}  // namespace

engine::Ptr<HXmlParse> HXmlParse::parserWithFile(const char* file, std::vector<char*>* elementNames) {
    engine::Ptr<HXmlParse> reader(new HXmlParse());
    if (!reader->initHXmlParse(file, elementNames)) return nullptr;
    return reader;
}

engine::Ptr<HXmlParse> HXmlParse::parserWithFile(const char* file, std::vector<std::string>& elementNames) {
    std::vector<char*> buffers;
    engine::Ptr<HXmlParse> reader = parserWithFile(file, &buffers);
    for (const char* name : buffers) elementNames.emplace_back(name);
    freeElementNames(buffers);
    return reader;
}

engine::Ptr<HXmlParse> HXmlParse::parserWithData(const char* data, size_t size,
                                                 std::vector<char*>* elementNames) {
    engine::Ptr<HXmlParse> reader(new HXmlParse());
    if (!reader->initHXmlParseData(data, size, elementNames)) return nullptr;
    return reader;
}

void HXmlParse::freeElementNames(std::vector<char*>& elementNames) {
    for (char* name : elementNames) delete[] name;
    elementNames.clear();
}

bool HXmlParse::beginParse(std::vector<char*>* elementNames) {
    values_.clear();
    elementNames_ = elementNames;
    collectedText_.clear();
    rootName_.clear();
    insideRoot_ = false;
    currentElement_.clear();
    if (!ParserDeliversEncoding(kScriptEncoding)) {
        engine::log("-----请使用utf-8格式!");
        elementNames_ = nullptr;
        return false;
    }
    return true;
}

bool HXmlParse::initHXmlParse(const char* file, std::vector<char*>* elementNames) {
    if (!beginParse(elementNames)) return false;
    bool ok = false;
    if (file) {
        engine::SaxParser parser(*this);
        ok = parser.parseResource(file);
    } else {
        engine::log("HXmlParse: no file name");
    }
    elementNames_ = nullptr;
    return ok;
}

bool HXmlParse::initHXmlParseData(const char* data, size_t size, std::vector<char*>* elementNames) {
    if (!beginParse(elementNames)) return false;
    engine::SaxParser parser(*this);
    bool ok = parser.parse(data, size);
    elementNames_ = nullptr;
    return ok;
}

const std::string* HXmlParse::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void HXmlParse::startElement(const char* name, const Attributes&) {
    collectedText_.clear();
    currentElement_ = name;
    if (!insideRoot_) {
        insideRoot_ = true;
        rootName_ = name;
    }
}

void HXmlParse::endElement(const char* name) {
    if (rootName_ == name) {
        insideRoot_ = false;
        rootName_.clear();
        return;
    }
    if (collectedText_.empty()) return;
    values_[name] = std::move(collectedText_);
    collectedText_.clear();
}

void HXmlParse::textHandler(const char* characters, int length) {
    if (rootName_.empty() || length <= 0) return;
    if (elementNames_) listCurrentElement();
    collectedText_.append(characters, static_cast<size_t>(length));
}

// One entry per run of text, so the chunks of one element list it once.
void HXmlParse::listCurrentElement() {
    size_t n = ListedNameLength(currentElement_);
    if (!elementNames_->empty()) {
        const char* last = elementNames_->back();
        if (std::strlen(last) == n && std::memcmp(last, currentElement_.data(), n) == 0) return;
    }
    char* copy = new char[kNameBufferSize];
    std::memcpy(copy, currentElement_.data(), n);
    copy[n] = '\0';
    elementNames_->push_back(copy);
}
