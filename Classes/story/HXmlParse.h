#pragma once
// Reads one flat script file (a root element holding leaf elements) into a dictionary from
// element name to text, and optionally lists the element names in document order.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
        // Element names are short: a few wide loads mixed by multiplication beat a byte loop.
        size_t operator()(std::string_view s) const noexcept;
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
    // A reader that goes leaves its index memory for the next one; this lets that go too.
    static void releaseSpareMemory();

    HXmlParse() = default;
    ~HXmlParse() override;
    HXmlParse(const HXmlParse&) = delete;
    HXmlParse& operator=(const HXmlParse&) = delete;

    bool initHXmlParse(const char* file, std::vector<char*>* elementNames);
    bool initHXmlParseData(const char* data, size_t size, std::vector<char*>* elementNames);

    void startElement(const char* name, const Attributes& attributes) override;
    void endElement(const char* name) override;
    void textHandler(const char* characters, int length);
    void text(const char* chars, int len) override { textHandler(chars, len); }

    // Every key with its text. Built when first asked for: the readers only look keys up.
    const Values& values() const;
    // Empty when the key is missing (or its element was empty). The text is NUL-terminated and
    // lives as long as this parse, or as long as anyone holds keptTexts().
    std::optional<std::string_view> find(std::string_view key) const;
    // The memory every key and text found here lives in: a list read from this parse can hold it
    // and point into it instead of copying the texts.
    std::shared_ptr<const void> keptTexts() const { return kept_; }
    // The text of `prefix` followed by `n` in decimal (Text1, Text2, ...), for numbers asked in
    // about the order the document holds them: looks a few entries past `cursor` before
    // hashing, and moves the cursor past what it found there. Start the cursor at 0.
    std::optional<std::string_view> findNumbered(std::string_view prefix, int n, size_t& cursor) const {
        // Scripts put a few single keys (Scene, Music, ...) among their numbered runs.
        constexpr size_t kLookAhead = 8;
        if (n < 0) return findNumberedByHash(prefix, n);  // numberAfter's -1 means "not numbered"
        const size_t end = entries_->size() < cursor + kLookAhead ? entries_->size() : cursor + kLookAhead;
        for (size_t i = cursor; i < end; ++i) {
            if (numberAfter((*entries_)[i].key(), prefix) == n) {
                cursor = i + 1;
                return (*entries_)[i].text();
            }
        }
        return findNumberedByHash(prefix, n);
    }
    // visit(n, text) for prefix + first, prefix + first + 1, ... up to the first one missing or
    // empty; returns how many it visited. The visitor must leave this parse alone.
    template <class Visit>
    int forEachNumbered(std::string_view prefix, int first, Visit&& visit) const {
        size_t cursor = 0;
        int n = first;
        for (; n < INT_MAX; ++n) {
            const std::optional<std::string_view> text = findNumbered(prefix, n, cursor);
            if (!text || text->empty()) break;
            visit(n, *text);
        }
        return n - first;
    }

    // How many keys the document holds (an upper bound for any one numbered list).
    size_t keyCount() const { return entries_->size(); }

    const std::string& rootName() const { return rootName_; }
    bool insideRoot() const { return insideRoot_; }

private:
    // A stored text and its key, both NUL-terminated, the key right after the text's NUL. Kept
    // small: a long script has one per line, and the index reads them all.
    struct Entry {
        const char* at;
        std::uint32_t textLength, keyLength;
        size_t hash;
        std::string_view text() const { return {at, textLength}; }
        std::string_view key() const { return {at + textLength + 1, keyLength}; }
    };

    // The number that `key` writes after `prefix` as the shortest decimal, or -1 when it is
    // not that (another prefix, a sign, a leading zero, no digits at all).
    static long long numberAfter(std::string_view key, std::string_view prefix) {
        if (key.size() <= prefix.size() || key.size() - prefix.size() > 10) return -1;
        const size_t digits = key.size() - prefix.size();
        for (size_t i = 0; i < prefix.size(); ++i)
            if (key[i] != prefix[i]) return -1;
        if (key[prefix.size()] == '0' && digits > 1) return -1;
        long long value = 0;
        for (size_t i = prefix.size(); i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') return -1;
            value = value * 10 + (key[i] - '0');
        }
        return value;
    }
    std::optional<std::string_view> findNumberedByHash(std::string_view prefix, int n) const;

    // Clears the state of an earlier parse; `size` is that of the next document (0 for none).
    void beginParse(std::vector<char*>* elementNames, size_t size);
    // False (and a log line) for a document that is not UTF-8 or not well-formed. The reader
    // keeps the bytes: keys and texts are written over them.
    bool parseBytes(std::string&& document, const char* sourceName, std::vector<char*>* elementNames);
    void listCurrentElement();
    // Makes room for `bytes` more after the text gathered so far, moving that text if need be.
    void roomAfterPending(size_t bytes);
    // The slot that holds `key`, or the empty slot where it would go.
    size_t slotFor(std::string_view key, size_t hash) const;
    static constexpr std::uint64_t kSlotEntryMask = 0xFFFFFFFFull;
    static std::uint64_t SlotTag(size_t hash) { return static_cast<std::uint64_t>(hash) & ~kSlotEntryMask; }
    // Builds the slots for the entries taken since the last time; the end of the root and the
    // end of a parse call it.
    void indexEntries();

    // The parsed bytes, the front of them overwritten with the keys and texts, and any room
    // taken when those outgrew the markup.
    struct KeptTexts {
        std::string document;
        std::vector<std::unique_ptr<char[]>> rooms;
    };
    std::shared_ptr<KeptTexts> kept_;
    std::string rootName_;
    bool insideRoot_ = false;
    // The arena's first block: taken over from the last reader that went, when large enough, so
    // a script loaded after another neither frees nor allocates it again.
    std::unique_ptr<std::byte[]> block_;
    size_t blockSize_ = 0;
    mutable std::optional<std::pmr::monotonic_buffer_resource> arena_{std::in_place};  // values() uses it too
    // One entry per key, in the order the keys first appeared (while parsing, one per element
    // with text). The slots index them by hash once the root has ended (open addressing, a power
    // of two in size, at most half full): entry number + 1 in the low half, 0 = free; the high
    // half holds the top of the key's hash, so a probe that passes other keys seldom reads
    // their entries.
    std::optional<std::pmr::vector<Entry>> entries_{std::in_place, &*arena_};
    std::optional<std::pmr::vector<std::uint64_t>> slots_{std::in_place, &*arena_};
    size_t indexed_ = 0;  // entries the slots cover
    char* textNext_ = nullptr;  // room for keys and texts, in the document unless it ran out
    char* textEnd_ = nullptr;
    mutable std::optional<Values> values_;
    std::string currentElement_;  // kept only while listing names
    size_t pendingLength_ = 0;  // text gathered at textNext_ for the element being read
    std::vector<char*>* elementNames_ = nullptr;  // only during a parse; owned by the caller
};
