#include "HXmlParse.h"

#include <cstring>
#include <strings.h>

#include "FileUtils.h"
#include "Log.h"
#include "TextField.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Scripts are UTF-8. The parser is set up for that alone: a document that announces anything
// else (a UTF-16 byte order mark, another declared encoding) is refused, not transcoded.
bool ReadableAsUtf8(std::string_view doc) {
    if (doc.size() >= 2 && ((doc[0] == '\xFE' && doc[1] == '\xFF') || (doc[0] == '\xFF' && doc[1] == '\xFE')))
        return false;
    if (doc.substr(0, kUtf8Bom.size()) == kUtf8Bom) doc.remove_prefix(kUtf8Bom.size());
    if (doc.substr(0, 5) != "<?xml") return true;
    // Anything malformed here is left for the parser to report.
    size_t close = doc.find("?>");
    if (close == std::string_view::npos) return true;
    std::string_view decl = doc.substr(0, close);
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return true;
    decl.remove_prefix(at + 8);
    size_t quote = decl.find_first_of("\"'");
    if (quote == std::string_view::npos) return true;
    size_t end = decl.find(decl[quote], quote + 1);
    if (end == std::string_view::npos) return true;
    std::string_view name = decl.substr(quote + 1, end - quote - 1);
    return EqualsNoCase(name, "UTF-8") || EqualsNoCase(name, "UTF8");
}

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

void HXmlParse::beginParse(std::vector<char*>* elementNames) {
    // The map's buckets live in the arena too: drop the map before the arena's memory.
    values_.reset();
    arena_.release();
    values_.emplace(&arena_);
    elementNames_ = elementNames;
    collectedText_.clear();
    rootName_.clear();
    insideRoot_ = false;
    currentElement_.clear();
}

bool HXmlParse::parseBytes(const char* data, size_t size, const char* sourceName,
                           std::vector<char*>* elementNames) {
    beginParse(elementNames);
    if (!ReadableAsUtf8(std::string_view(data ? data : "", data ? size : 0))) {
        engine::log("-----请使用utf-8格式!");
        elementNames_ = nullptr;
        return false;
    }
    engine::SaxParser parser(*this);
    bool ok = parser.parse(data, size, sourceName);
    elementNames_ = nullptr;
    return ok;
}

bool HXmlParse::initHXmlParse(const char* file, std::vector<char*>* elementNames) {
    beginParse(elementNames);
    elementNames_ = nullptr;
    std::string data;
    if (!file) {
        engine::log("HXmlParse: no file name");
        return false;
    }
    // The engine's lookup logs the one line that names a missing or refused file.
    if (!engine::FileUtils::get().readResource(file, data)) return false;
    return parseBytes(data.data(), data.size(), file, elementNames);
}

bool HXmlParse::initHXmlParseData(const char* data, size_t size, std::vector<char*>* elementNames) {
    return parseBytes(data, size, "<memory>", elementNames);
}

std::optional<std::string_view> HXmlParse::find(std::string_view key) const {
    auto it = values_->find(key);
    if (it == values_->end()) return std::nullopt;
    return std::string_view(it->second);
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
    // A copy, not a move: the collecting buffer keeps its capacity for the next element.
    auto [it, added] = values_->try_emplace(std::pmr::string(name, &arena_));
    it->second.assign(collectedText_);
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
