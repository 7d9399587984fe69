#pragma once
// Reads one flat script file (a root element holding leaf elements) into a dictionary from
// element name to text, and optionally lists the element names in document order.
#include <cstddef>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Ref.h"
#include "SaxParser.h"

class HXmlParse : public engine::Ref, public engine::SaxDelegate {
public:
    // Keys and texts live in one arena per parse: a chapter is hundreds of small strings.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Values = std::pmr::unordered_map<std::pmr::string, std::pmr::string, KeyHash, std::equal_to<>>;

    // Size of each buffer appended to a names list; names are cut to fit, NUL included.
    static constexpr size_t kNameBufferSize = 128;

    // Parses a resource found through the engine's file lookup. Null when the file is missing
    // or not well-formed. Each entry appended to `elementNames` is a `new char[128]` that the
    // caller frees with delete[] (freeElementNames does that). `elementNames` may be null.
    static engine::Ptr<HXmlParse> parserWithFile(const char* file, std::vector<char*>* elementNames);
    // The same, with the names copied into strings (nothing for the caller to free).
    static engine::Ptr<HXmlParse> parserWithFile(const char* file, std::vector<std::string>& elementNames);
    // Parses bytes already in memory. Both refuse a document in another encoding than UTF-8.
    static engine::Ptr<HXmlParse> parserWithData(const char* data, size_t size,
                                                 std::vector<char*>* elementNames);
    static void freeElementNames(std::vector<char*>& elementNames);

    bool initHXmlParse(const char* file, std::vector<char*>* elementNames);
    bool initHXmlParseData(const char* data, size_t size, std::vector<char*>* elementNames);

    void startElement(const char* name, const Attributes& attributes) override;
    void endElement(const char* name) override;
    void textHandler(const char* characters, int length);
    void text(const char* chars, int len) override { textHandler(chars, len); }

    const Values& values() const { return *values_; }
    // Empty when the key is missing (or its element was empty). The text is NUL-terminated and
    // lives as long as this parse.
    std::optional<std::string_view> find(std::string_view key) const;

    const std::string& rootName() const { return rootName_; }
    bool insideRoot() const { return insideRoot_; }
    const std::string& currentElement() const { return currentElement_; }

private:
    // Clears the state of an earlier parse.
    void beginParse(std::vector<char*>* elementNames);
    // False (and a log line) for a document that is not UTF-8 or not well-formed.
    bool parseBytes(const char* data, size_t size, const char* sourceName, std::vector<char*>* elementNames);
    void listCurrentElement();

    std::string rootName_;
    bool insideRoot_ = false;
    std::pmr::monotonic_buffer_resource arena_;
    std::optional<Values> values_{std::in_place, &arena_};
    std::string currentElement_;
    std::string collectedText_;
    std::vector<char*>* elementNames_ = nullptr;  // only during a parse; owned by the caller
};
