#include "HXmlParse.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <utility>

#include "FileUtils.h"
#include "Log.h"
#include "TextField.h"

namespace {

// Keys are mostly under sixteen bytes: two overlapping loads compare them without a call.
bool SameKey(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    auto load = [](const char* at, auto word) {
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    if (n >= 8 && n <= 16)
        return load(a.data(), std::uint64_t{}) == load(b.data(), std::uint64_t{}) &&
               load(a.data() + n - 8, std::uint64_t{}) == load(b.data() + n - 8, std::uint64_t{});
    if (n >= 4 && n < 8)
        return load(a.data(), std::uint32_t{}) == load(b.data(), std::uint32_t{}) &&
               load(a.data() + n - 4, std::uint32_t{}) == load(b.data() + n - 4, std::uint32_t{});
    return std::memcmp(a.data(), b.data(), n) == 0;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Scripts are UTF-8. The parser is set up for that alone: a document that announces anything
// else (a UTF-16 byte order mark, another declared encoding) is refused, not transcoded.
bool ReadableAsUtf8(std::string_view doc) {
    if (doc.size() >= 2 && ((doc[0] == '\xFE' && doc[1] == '\xFF') || (doc[0] == '\xFF' && doc[1] == '\xFE')))
        return false;
    // UTF-8 markup holds no NUL; one among the first bytes is UTF-16 or UCS-4 without a mark.
    if (doc.substr(0, 4).find('\0') != std::string_view::npos) return false;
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

// The first arena block of the last reader that went, for the next one.
struct SpareBlock {
    std::unique_ptr<std::byte[]> data;
    size_t size = 0;
};
SpareBlock& Spare() {
    static SpareBlock spare;
    return spare;
}
// A block past this is freed rather than kept after its reader.
constexpr size_t kSpareBlockLimit = size_t{64} << 20;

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

HXmlParse::~HXmlParse() {
    values_.reset();
    slots_.reset();
    entries_.reset();
    arena_.reset();
    SpareBlock& spare = Spare();
    if (block_ && blockSize_ > spare.size && blockSize_ <= kSpareBlockLimit) {
        spare.data = std::move(block_);
        spare.size = blockSize_;
    }
}

void HXmlParse::releaseSpareMemory() {
    SpareBlock& spare = Spare();
    spare.data.reset();
    spare.size = 0;
}

void HXmlParse::beginParse(std::vector<char*>* elementNames, size_t size) {
    // Whatever lives in the arena goes before the arena's memory.
    values_.reset();
    slots_.reset();
    entries_.reset();
    arena_.reset();
    kept_.reset();
    // About one element in fifty bytes of a script.
    const size_t expected = size / 48 + 8;
    // One block for the entries and the slots (see indexEntries), with room for alignment.
    const size_t block = expected * sizeof(Entry) + 4 * expected * sizeof(std::uint64_t) + 64;
    if (size > 0 && blockSize_ < block) {
        SpareBlock& spare = Spare();
        if (spare.size >= block) {
            block_ = std::move(spare.data);
            blockSize_ = spare.size;
            spare.size = 0;
        } else {
            block_.reset(new std::byte[block]);
            blockSize_ = block;
        }
    }
    if (size > 0) arena_.emplace(block_.get(), blockSize_);
    else arena_.emplace();
    entries_.emplace(&*arena_);
    slots_.emplace(&*arena_);
    textNext_ = textEnd_ = nullptr;
    indexed_ = 0;
    if (size > 0) entries_->reserve(expected);
    elementNames_ = elementNames;
    pendingLength_ = 0;
    rootName_.clear();
    insideRoot_ = false;
    currentElement_.clear();
}

bool HXmlParse::parseBytes(std::string&& document, const char* sourceName, std::vector<char*>* elementNames) {
    beginParse(elementNames, document.size());
    if (!ReadableAsUtf8(document)) {
        engine::log("-----请使用utf-8格式!");
        elementNames_ = nullptr;
        return false;
    }
    // The parser reads its own copy, so the bytes read from the file can hold what is kept:
    // each stored element gives its key, its text and two terminators, never more bytes than
    // its own markup took. They are already in memory, where a fresh block for the texts would
    // cost a page fault every few kilobytes of a long chapter.
    kept_ = std::make_shared<KeptTexts>();
    kept_->document = std::move(document);
    textNext_ = kept_->document.data();
    textEnd_ = textNext_ + kept_->document.size();
    engine::SaxParser parser(*this);
    bool ok = false;
    try {
        ok = parser.parse(kept_->document.data(), kept_->document.size(), sourceName);
    } catch (...) {
        indexEntries();
        elementNames_ = nullptr;
        throw;
    }
    indexEntries();
    elementNames_ = nullptr;
    return ok;
}

bool HXmlParse::initHXmlParse(const char* file, std::vector<char*>* elementNames) {
    beginParse(nullptr, 0);
    std::string data;
    if (!file) {
        engine::log("HXmlParse: no file name");
        return false;
    }
    // The engine's lookup logs the one line that names a missing or refused file.
    if (!engine::FileUtils::get().readResource(file, data)) return false;
    return parseBytes(std::move(data), file, elementNames);
}

bool HXmlParse::initHXmlParseData(const char* data, size_t size, std::vector<char*>* elementNames) {
    return parseBytes(data ? std::string(data, size) : std::string(), "<memory>", elementNames);
}

const HXmlParse::Values& HXmlParse::values() const {
    if (!values_) {
        values_.emplace(entries_->size(), KeyHash{}, std::equal_to<>{}, &*arena_);
        for (const Entry& e : *entries_) values_->emplace(e.key(), e.text());
    }
    return *values_;
}

size_t HXmlParse::slotFor(std::string_view key, size_t hash) const {
    const size_t mask = slots_->size() - 1;
    const std::uint64_t tag = SlotTag(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = (*slots_)[i];
        if (slot == 0) return i;
        if ((slot & ~kSlotEntryMask) != tag) continue;
        const Entry& e = (*entries_)[(slot & kSlotEntryMask) - 1];
        if (e.hash == hash && SameKey(e.key(), key)) return i;
    }
}

// Indexing after the parse rather than at each end tag: in a long chapter every slot is a cache
// miss, and here the misses of the next few entries overlap instead of stalling the parse one
// by one. A key seen again gives its text to its first entry and is dropped.
void HXmlParse::indexEntries() {
    std::pmr::vector<Entry>& list = *entries_;
    if (!slots_->empty() && indexed_ == list.size()) return;
    size_t size = 16;
    while (size < 2 * list.size()) size *= 2;
    slots_->assign(size, 0);
    // Plain pointers: the compiler cannot tell that a slot written does not move the entries.
    std::uint64_t* const slots = slots_->data();
    Entry* const entries = list.data();
    const size_t count = list.size();
    const size_t mask = size - 1;
    constexpr size_t kAhead = 16;
    size_t kept = 0;
    for (size_t n = 0; n < count; ++n) {
        if (n + kAhead < count) __builtin_prefetch(&slots[entries[n + kAhead].hash & mask]);
        const Entry e = entries[n];
        const std::uint64_t tag = SlotTag(e.hash);
        size_t i = e.hash & mask;
        for (;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots[i];
            if (slot == 0) break;
            if ((slot & ~kSlotEntryMask) != tag) continue;
            Entry& first = entries[(slot & kSlotEntryMask) - 1];
            if (first.hash == e.hash && SameKey(first.key(), e.key())) break;
        }
        if (const size_t at = slots[i] & kSlotEntryMask) {
            entries[at - 1] = e;  // the later text wins, in the first one's place
            continue;
        }
        entries[kept++] = e;
        slots[i] = tag | kept;
    }
    list.resize(kept);
    indexed_ = kept;
}

void HXmlParse::roomAfterPending(size_t bytes) {
    const size_t need = pendingLength_ + bytes;
    if (need <= static_cast<size_t>(textEnd_ - textNext_)) return;
    // Only a document whose texts outgrow its markup would get here (see parseBytes).
    const size_t size = need < 4096 ? 4096 : 2 * need;
    // Kept with the document, so that lists sharing the texts keep these too.
    char* room = kept_->rooms.emplace_back(new char[size]).get();
    if (pendingLength_ > 0) std::memcpy(room, textNext_, pendingLength_);
    textNext_ = room;
    textEnd_ = room + size;
}

std::optional<std::string_view> HXmlParse::findNumberedByHash(std::string_view prefix, int n) const {
    char digits[16];
    const size_t length = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    std::string key;
    key.reserve(prefix.size() + length);
    key.append(prefix).append(digits, length);
    return find(key);
}

std::optional<std::string_view> HXmlParse::find(std::string_view key) const {
    if (slots_->empty()) return std::nullopt;
    const size_t hash = KeyHash{}(key);
    const size_t at = (*slots_)[slotFor(key, hash)] & kSlotEntryMask;
    if (at == 0) return std::nullopt;
    return (*entries_)[at - 1].text();
}

void HXmlParse::startElement(const char* name, const Attributes&) {
    pendingLength_ = 0;
    if (elementNames_) currentElement_ = name;
    if (!insideRoot_) {
        insideRoot_ = true;
        rootName_ = name;
    }
}

void HXmlParse::endElement(const char* name) {
    const std::string_view key(name);
    if (rootName_ == key) {
        indexEntries();
        insideRoot_ = false;
        rootName_.clear();
        pendingLength_ = 0;
        return;
    }
    if (pendingLength_ == 0) return;
    // The text is already in place; it is terminated and kept, and its key follows it.
    roomAfterPending(key.size() + 2);
    char* text = textNext_;
    // An entry counts its lengths in 32 bits; libxml2 refuses names that long long before.
    constexpr size_t kLongest = 0xFFFFFFFFu;
    const size_t length = pendingLength_ <= kLongest ? pendingLength_ : Utf8CutLength(text, kLongest);
    text[length] = '\0';
    textNext_ += length + 1;
    pendingLength_ = 0;
    const size_t hash = KeyHash{}(key);
    char* copy = textNext_;
    std::memcpy(copy, key.data(), key.size());
    copy[key.size()] = '\0';
    textNext_ += key.size() + 1;
    entries_->push_back(Entry{text, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(key.size()), hash});
}

// Text goes straight to where it will be kept, just past what is kept so far; a start tag or
// the end of the element decides whether it stays.
void HXmlParse::textHandler(const char* characters, int length) {
    if (rootName_.empty() || length <= 0) return;
    if (elementNames_) listCurrentElement();
    roomAfterPending(static_cast<size_t>(length));
    std::memcpy(textNext_ + pendingLength_, characters, static_cast<size_t>(length));
    pendingLength_ += static_cast<size_t>(length);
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

size_t HXmlParse::KeyHash::operator()(std::string_view s) const noexcept {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    auto load64 = [](const unsigned char* at) {
        std::uint64_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    auto load32 = [](const unsigned char* at) {
        std::uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return static_cast<std::uint64_t>(v);
    };
    auto mix = [](std::uint64_t h, std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 32);
    };
    std::uint64_t h = 0xCBF29CE484222325ull ^ n;
    for (; n > 16; n -= 16, p += 16) h = mix(mix(h, load64(p)), load64(p + 8));
    // The last up-to-16 bytes as two loads that may overlap.
    if (n >= 8) {
        h = mix(mix(h, load64(p)), load64(p + n - 8));
    } else if (n >= 4) {
        h = mix(h, load32(p) | load32(p + n - 4) << 32);
    } else if (n > 0) {
        h = mix(h, p[0] | static_cast<std::uint64_t>(p[n / 2]) << 8 | static_cast<std::uint64_t>(p[n - 1]) << 16);
    }
    return static_cast<size_t>(mix(h, 0));
}
