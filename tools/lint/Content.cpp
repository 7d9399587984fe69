/*
 * Gathers the files of several folders under their relative names and loads the XML scripts among
 * them for checking. Load first lists the folders, then lets threads read the scripts, check their
 * UTF-8 and index their tags, and finally parses scripts and sprite sheets on the calling thread.
 * A script that could not be read or holds a bad byte is not parsed. The tag index points into the
 * bytes of its file, so those must not be changed while the index is in use.
 */
#include "Content.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Log.h"
#include "SaxParser.h"

namespace fs = std::filesystem;

namespace lint {

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Reserved up front and never resized after: the key lines point into these bytes.
    if (size < 0) return false;
    out.resize(size_t(size));
    in.seekg(0);
    in.read(out.data(), size);
    return bool(in) || in.eof();
}

// Bytes from 0x80 up are accepted, so names in other scripts count. A slash or question mark is
// not, which leaves out end tags and the XML declaration.
bool NameStart(unsigned char c) { return c == '_' || c == ':' || std::isalpha(c) || c >= 0x80; }

// The line of every start tag, by element name: one pass over the bytes, looking only at "<".
void IndexKeyLines(ScriptFile& f) {
    const char* p = f.bytes.data();
    const char* end = p + f.bytes.size();
    int line = 1;
    const char* counted = p;
    while (p < end) {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!lt) break;
        line += int(std::count(counted, lt, '\n'));
        counted = lt;
        p = lt + 1;
        if (p < end && *p == '!' && end - p >= 3 && p[1] == '-' && p[2] == '-') {
            // A comment may hold markup of its own.
            const char* close = static_cast<const char*>(memmem(p, size_t(end - p), "-->", 3));
            // An unclosed comment ends the scan. The newlines inside a closed one are still
            // counted at the next "<", because counted stays at the comment's start.
            p = close ? close + 3 : end;
            continue;
        }
        if (p >= end || !NameStart(static_cast<unsigned char>(*p))) continue;
        const char* q = p;
        while (q < end && *q != '>' && *q != '/' && !std::isspace(static_cast<unsigned char>(*q))) ++q;
        // A name that occurs again overwrites the entry, so the last occurrence gives the line.
        f.keyLines[std::string_view(p, size_t(q - p))] = line;
        p = q;
    }
}

// Frame names of one of our sprite sheets: <frame name="..."/> inside <sheet>.
class SheetFrames : public engine::SaxDelegate {
public:
    explicit SheetFrames(std::unordered_set<std::string>& frames) : frames_(frames) {}
    void startElement(const char* name, const Attributes& attrs) override {
        // Matched by name alone, whatever element it is nested in.
        if (std::strcmp(name, "frame") != 0) return;
        for (const auto& [key, value] : attrs)
            if (key == "name") frames_.insert(value);
    }
    void endElement(const char*) override {}
    void text(const char*, int) override {}

private:
    std::unordered_set<std::string>& frames_;
};

}  // namespace

// Returns the offset of the first byte of the first malformed sequence, or npos when there is
// none.
size_t FirstBadUtf8(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        // Long runs of ASCII go eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            // The mask picks the top bit of each of the eight bytes; a set bit means one of them
            // is not ASCII, and the slower path below takes over.
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        // The range of the second byte is narrowed for four lead bytes. After E0 and F0 it rules
        // out overlong forms such as E0 80 80, after ED the surrogates (ED A0 80 would be U+D800),
        // and after F4 values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (i + len > n) return i;
        if (b[i + 1] < lo || b[i + 1] > hi) return i;
        for (size_t k = 2; k < len; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
        i += len;
    }
    return std::string::npos;
}

int ScriptFile::LineAt(size_t offset) const {
    // Clamped, so an offset past the end, npos included, gives the last line.
    offset = std::min(offset, bytes.size());
    return 1 + int(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(offset), '\n'));
}

std::vector<std::string_view> ScriptFile::Numbered(std::string_view prefix, int first) const {
    std::vector<std::string_view> list;
    if (!doc) return list;
    size_t cursor = 0;
    for (int n = first;; ++n) {
        std::optional<std::string_view> v = doc->findNumbered(prefix, n, cursor);
        // Stops at the first number that is missing or empty: Text1, Text2 and Text4 give two
        // values.
        if (!v || v->empty()) break;
        list.push_back(*v);
    }
    return list;
}

// Works from the tag index instead of the document, so it also serves files that do not parse and
// sees numbers behind a gap: Text1, Text2 and Text4 give 1, 2 and 4.
std::vector<int> ScriptFile::NumbersOf(std::string_view prefix) const {
    std::vector<int> numbers;
    for (const auto& [key, line] : keyLines) {
        (void)line;
        if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) continue;
        std::string_view digits(key);
        digits.remove_prefix(prefix.size());
        // Nine digits always fit an int. Text0 is kept, but Text07 is not, as a leading zero is
        // not how a number is written here.
        if (digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) continue;
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        numbers.push_back(std::atoi(std::string(digits).c_str()));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void Content::Load(const std::vector<std::string>& folders, unsigned threads) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            missingFolders_.push_back(folder);
            continue;
        }
        // The error code keeps the walk from throwing; an error ends the walk of this folder.
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = fs::relative(it->path(), folder, ec).generic_string();
            files_.emplace(name, it->path().string());  // an earlier folder keeps its file
        }
    }

    std::vector<ScriptFile*> todo;
    std::vector<std::string> sheets;
    for (const auto& [name, path] : files_) {
        if (EndsWith(name, ".xml")) {
            ScriptFile& f = scripts_[name];
            f.name = name;
            f.path = path;
            // The pointer is kept while more scripts are inserted, so the container must not move
            // its elements.
            todo.push_back(&f);
        } else if (EndsWith(name, ".plist")) {
            sheets.push_back(path);
        }
    }

    // Reading, the UTF-8 check and the key lines touch nothing shared: one file per task.
    // Past a few threads the serial parse dominates and more only cost their start.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    threads = std::min<unsigned>(threads, unsigned(std::max<size_t>(1, todo.size())));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to a single worker, so no two threads touch the same script.
        for (size_t i; (i = next.fetch_add(1)) < todo.size();) {
            ScriptFile& f = *todo[i];
            if (!ReadFile(f.path, f.bytes)) {
                f.parseError = "cannot be read";
                continue;
            }
            f.badByte = FirstBadUtf8(f.bytes);
            IndexKeyLines(f);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; with one thread the pool stays empty.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    // The game's reader logs what it refuses, and the log is one for the process: parse here.
    for (ScriptFile* f : todo) {
        if (!f->parseError.empty() || f->badByte != std::string::npos) continue;
        // The log length before the parse shows whether this file added a message; if so, the last
        // one becomes its error.
        const size_t before = engine::logbuf::lines().size();
        f->doc = HXmlParse::parserWithData(f->bytes.data(), f->bytes.size(), nullptr);
        if (!f->doc) {
            const auto& lines = engine::logbuf::lines();
            f->parseError = lines.size() > before ? lines.back() : "not well-formed";
        }
    }

    for (const std::string& path : sheets) {
        std::string bytes;
        if (!ReadFile(path, bytes)) continue;
        // The sheets share one set, so a frame is known by its name and not by its sheet.
        SheetFrames frames(frames_);
        engine::SaxParser parser(frames);
        parser.parse(bytes.data(), bytes.size(), path);
    }
}

}  // namespace lint
