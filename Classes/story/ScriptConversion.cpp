// The authors' batch conversions of GameDialogue: tagged text to chapter documents, chapter
// documents normalised, documents re-encoded with Base64 values, and a re-worded version of a
// chapter merged into its script lines. Nothing in the game calls them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FileUtils.h"
#include "GameDialogue.h"
#include "GameXml.h"
#include "Log.h"
#include "ScriptText.h"

namespace {

// ReadLimited stops at this many bytes without reporting it, so a longer file is converted only as
// far as it fits, and a tag pair whose end lies beyond the limit counts as missing.
constexpr size_t kInputBytes = 81919;    // tagged text and documents
constexpr size_t kVersionBytes = 81920;  // version text files
constexpr size_t kValueBytes = 511;
constexpr size_t kBase64ValueBytes = 4095;
constexpr size_t kElementNameBytes = 31;
constexpr size_t kHeaderBytes = 63;
constexpr size_t kVersionLineBytes = 511;
constexpr size_t kMarkerBytes = 31;
constexpr size_t kLongMarkerBytes = 63;
// Numbered files run from 0 to 599; numbers without a file are skipped.
constexpr int kNumberedFiles = 600;
constexpr int kVersionFiles = 700;

const char* const kBase64Documents[] = {"Button",  "Data",         "Event", "GodChapter", "Message",
                                        "MessageControl", "Phone", "PhoneControl", "Photo", "Property",
                                        "Select",  "Teach",        "Vote"};

// At most maxBytes of the file; false when it does not open.
bool ReadLimited(const std::string& path, size_t maxBytes, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The buffer is made as large as the limit and then shrunk to what fread delivered. An empty
    // file therefore gives true with an empty text; false means only that the open failed.
    out.assign(maxBytes, '\0');
    size_t n = std::fread(out.data(), 1, maxBytes, f);
    std::fclose(f);
    out.resize(n);
    return true;
}

bool FileOpens(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Removes one occurrence at most; text that does not hold `what` is left as it is.
void EraseFirst(std::string& text, const std::string& what) {
    size_t at = text.find(what);
    if (at != std::string::npos) text.erase(at, what.size());
}

// `format` must take exactly one int. The result is held to 63 characters, which the short key and
// file names used here stay well below.
std::string Numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Points the store's write side at `path`.
void WriteTo(const std::string& path) {
    // The store is shared and has one current file, so whatever is still needed from the document
    // loaded before must be copied out before this call. Each WriteKey that follows goes to
    // `path`.
    GameXml::purgeSharedGameXml();
    GameXml::sharedGameXml()->initGameXMLFilePathEx(path.c_str());
}

void WriteKey(const std::string& key, const std::string& value) {
    GameXml::sharedGameXml()->setStringForKey(key.c_str(), value.c_str());
}

std::string WithoutLeadingSpaces(const std::string& line) {
    size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : line.substr(at);
}

// "n）" when the text holds it, else "n)"; "" when neither occurs.
std::string EntryToken(const std::string& text, int n) {
    std::string full = std::to_string(n) + "）";
    if (text.find(full) != std::string::npos) return full;
    std::string ascii = std::to_string(n) + ")";
    if (text.find(ascii) != std::string::npos) return ascii;
    return std::string();
}

// The first position of the entry's token, fullwidth form first.
size_t FindEntry(const std::string& text, int n) {
    size_t at = text.find(std::to_string(n) + "）");
    return at != std::string::npos ? at : text.find(std::to_string(n) + ")");
}

// `text` starts with the token: takes the rest of its line and removes token, line and the
// line end. CR LF is the format; a bare LF or CR is taken as a line end too, so that a file
// saved without CRs does not lose the first character of each following entry.
std::string TakeEntryLine(std::string& text, size_t tokenBytes) {
    size_t end = text.find_first_of("\r\n", tokenBytes);
    if (end == std::string::npos) {
        std::string line = text.substr(tokenBytes);
        text.clear();
        return line;
    }
    std::string line = text.substr(tokenBytes, end - tokenBytes);
    size_t after = end + 1;
    if (text[end] == '\r' && after < text.size() && text[after] == '\n') ++after;
    text.erase(0, after);
    return line;
}

struct VersionEntries {
    std::vector<std::string> speakers, texts;
};

// Eats its own copy of the text from the front, entry by entry, and stops at the first number it
// cannot find. A number written twice before the next one gives a speaker line and then a words
// line; written once it gives words alone. "1)Ann", "1)Hi", "2)Bye" on three lines become speakers
// "Ann" and "", texts "Hi" and "Bye". Both vectors grow together, so one index serves both.
VersionEntries ParseVersionText(std::string text) {
    VersionEntries entries;
    for (int n = 1;; ++n) {
        std::string token = EntryToken(text, n);
        if (token.empty()) break;
        // Everything in front of the token goes, including further lines of the entry before: an
        // entry's text is a single line.
        text.erase(0, text.find(token));
        std::string first = TakeEntryLine(text, token.size());
        size_t again = FindEntry(text, n);
        size_t next = FindEntry(text, n + 1);
        std::string speaker, words;
        // The repeat counts only if it stands before the next entry. After a one-line entry 1, the
        // "1)" inside a later "11)" comes behind "2)" and so is not taken for a second line.
        if (again != std::string::npos && (next == std::string::npos || next > again)) {
            text.erase(0, again);
            const std::string full = std::to_string(n) + "）";
            // The repeated token may be written in the other form than the first, so it is
            // measured anew. For n = 12 the fullwidth form has 2 + 3 = 5 bytes in UTF-8 and the
            // ASCII form 2 + 1 = 3.
            const size_t againBytes = text.compare(0, full.size(), full) == 0 ? full.size() : std::to_string(n).size() + 1;
            std::string second = TakeEntryLine(text, againBytes);
            speaker = first;
            words = second;
        } else {
            words = first;
        }
        // Spaces are removed before the cut, so they do not use up the line's bytes. A one-line
        // entry still pushes an empty speaker to keep the two vectors in step.
        entries.speakers.push_back(CutText(WithoutLeadingSpaces(speaker), kVersionLineBytes));
        entries.texts.push_back(CutText(WithoutLeadingSpaces(words), kVersionLineBytes));
    }
    return entries;
}

// The predefined entities and numeric character references; anything else stays as written.
std::string ResolveReferences(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    static const std::pair<const char*, char> named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (const auto& [name, c] : named) {
            if (text.compare(i, std::strlen(name), name) == 0) {
                out += c;
                i += std::strlen(name);
                done = true;
                break;
            }
        }
        // The longest useful references, such as "&#x10FFFF;" and "&#1114111;", have their
        // semicolon 9 bytes after the "&". The limit of 10 leaves room for one more digit and
        // keeps a distant, unrelated semicolon from being taken as the end.
        size_t semi = text.find(';', i);
        if (!done && text.compare(i, 2, "&#") == 0 && semi != std::string::npos && semi - i <= 10) {
            bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
            std::string digits = text.substr(i + (hex ? 3 : 2), semi - i - (hex ? 3 : 2));
            char* end = nullptr;
            unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // The digits must be used up to the last character, and the number must be a Unicode
            // scalar value: zero, the surrogates D800 to DFFF and anything above 10FFFF are left
            // as written.
            if (!digits.empty() && end && *end == '\0' && cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                // Encodes the code point as UTF-8 in one to four bytes. "&#xE9;" takes the
                // two-byte branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
                if (cp < 0x80) {
                    out += char(cp);
                } else if (cp < 0x800) {
                    out += char(0xC0 | (cp >> 6));
                    out += char(0x80 | (cp & 0x3F));
                } else if (cp < 0x10000) {
                    out += char(0xE0 | (cp >> 12));
                    out += char(0x80 | ((cp >> 6) & 0x3F));
                    out += char(0x80 | (cp & 0x3F));
                } else {
                    out += char(0xF0 | (cp >> 18));
                    out += char(0x80 | ((cp >> 12) & 0x3F));
                    out += char(0x80 | ((cp >> 6) & 0x3F));
                    out += char(0x80 | (cp & 0x3F));
                }
                i = semi + 1;
                done = true;
            }
        }
        // Only the "&" itself is copied here; the characters after it go through the loop as
        // ordinary text.
        if (!done) out += text[i++];
    }
    return out;
}

}  // namespace

// Cuts the writable path after its third slash: "/data/data/app/files/" gives "/data/data/". A
// path with fewer slashes is returned whole, with a slash added if it lacks one. An empty path
// stays empty, so the result is then relative.
std::string GameDialogue::GetCurrentFile() {
    const std::string& path = engine::FileUtils::get().writablePath();
    size_t at = 0;
    for (int slash = 0; slash < 3; ++slash) {
        at = path.find('/', at);
        if (at == std::string::npos) {
            if (path.empty() || path.back() == '/') return path;
            return path + "/";
        }
        ++at;
    }
    return path.substr(0, at);
}

// A folder set in kbxFolder takes precedence over the default below GetCurrentFile. The result
// ends in "/" in each case, and callers append file names to it directly.
std::string GameDialogue::KbxFolder() {
    if (kbxFolder.empty()) return GetCurrentFile() + "kbx/";
    if (kbxFolder.back() != '/') return kbxFolder + "/";
    return kbxFolder;
}

// Moves one element out of workText into the store's current file, so WriteTo must have run first.
// If the start tag or a later end tag is missing, the key is still written, with an empty value,
// and workText stays as it is.
void GameDialogue::_TextToXml(const char* key) {
    const std::string start = std::string("<") + key + ">";
    const std::string end = std::string("</") + key + ">";
    std::string value;
    size_t from = workText.find(start);
    // The end tag is looked for after the start tag: one before it closes nothing.
    size_t to = from == std::string::npos ? std::string::npos : workText.find(end, from + start.size());
    if (to != std::string::npos) {
        value = workText.substr(from + start.size(), to - from - start.size());
        // References are resolved before the cut, so the limit counts the real characters and
        // cannot split a reference. In tagged text an "&" is just a character and stays.
        if (workTextIsXml) value = ResolveReferences(value);
        value = CutText(value, kValueBytes);
        // Since the element is removed, a second call with the same key would find the next
        // element of that name.
        workText.erase(from, to + end.size() - from);
    }
    WriteKey(key, value);
}

namespace {

// Role, Scene, Music, Sound, then Text1 .. TextN with N the number after the last "</Text".
void ExtractChapter(GameDialogue& d) {
    for (const char* key : {"Role", "Scene", "Music", "Sound"}) d._TextToXml(key);
    size_t last = d.workText.rfind("</Text");
    if (last == std::string::npos) return;
    // Skips the six bytes of "</Text" and reads the digits: "</Text12>" gives 12. Position
    // decides, not size, so the line with the highest number has to stand last. Numbers absent
    // below it are written as empty values.
    int count = std::atoi(d.workText.c_str() + last + 6);
    for (int n = 1; n <= count; ++n) d._TextToXml(Numbered("Text%d", n).c_str());
}

}  // namespace

// Each numbered .txt file becomes an .xml file with the same base name in the same folder. A null
// prefix counts as an empty one.
void GameDialogue::TextToXml(const char* prefix) {
    const std::string folder = KbxFolder();
    const std::string head = prefix ? prefix : "";
    for (int i = 0; i < kNumberedFiles; ++i) {
        std::string base = folder + head + std::to_string(i);
        if (!ReadLimited(base + ".txt", kInputBytes, workText)) continue;
        // _TextToXml reads this flag together with workText, so the two must be set as a pair
        // before ExtractChapter runs.
        workTextIsXml = false;
        WriteTo(base + ".xml");
        ExtractChapter(*this);
    }
}

// Only what stands between the root tags is carried over. A document lacking either tag is skipped
// before WriteTo, so no target is set up for it. The prefix chooses the input only; the output
// name is "Chapter" and the number whatever the prefix.
void GameDialogue::XmlToXml(const char* prefix) {
    const std::string folder = KbxFolder();
    const std::string head = prefix ? prefix : "";
    const std::string open = "<GameDefaultRoot>", close = "</GameDefaultRoot>";
    for (int i = 0; i < kNumberedFiles; ++i) {
        std::string text;
        if (!ReadLimited(folder + head + std::to_string(i) + ".xml", kInputBytes, text)) continue;
        size_t at = text.find(open);
        if (at == std::string::npos) continue;
        text.erase(0, at + open.size());
        at = text.find(close);
        if (at == std::string::npos) continue;
        text.erase(at);
        workText = text;
        workTextIsXml = true;
        WriteTo(folder + "New/Chapter" + std::to_string(i) + ".xml");
        ExtractChapter(*this);
    }
}

// The fixed names come first, then Chapter0 to Chapter599. A name in the list need not have a
// file: _ChangeBase64Text returns before touching the store when the read fails.
std::vector<std::string> GameDialogue::Base64Documents() {
    std::vector<std::string> names(std::begin(kBase64Documents), std::end(kBase64Documents));
    for (int i = 0; i < kNumberedFiles; ++i) names.push_back(Numbered("Chapter%d", i));
    return names;
}

void GameDialogue::ChangeBase64(const char* prefix) {
    for (const std::string& name : Base64Documents()) _ChangeBase64Text(prefix, name.c_str());
}

// With the declaration and the root tags gone, the loop takes the name in the first tag left and
// has _Base64TextToXml write that element and remove it from workText. It ends when no "<" with a
// ">" behind it remains.
void GameDialogue::_ChangeBase64Text(const char* prefix, const char* name) {
    const std::string folder = KbxFolder();
    if (!ReadLimited(folder + (prefix ? prefix : "") + name + ".xml", kInputBytes, workText)) return;
    WriteTo(folder + "Base64/" + name + ".xml");
    EraseFirst(workText, "<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    EraseFirst(workText, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    EraseFirst(workText, "<GameDefaultRoot>");
    EraseFirst(workText, "</GameDefaultRoot>");
    // The text goes through "%s" because it may hold percent signs, which would be read as
    // conversions if it were the format itself.
    engine::log("%s", workText.c_str());
    for (;;) {
        size_t lt = workText.find('<');
        size_t gt = lt == std::string::npos ? lt : workText.find('>', lt);
        if (gt == std::string::npos) break;
        const size_t before = workText.size();
        std::string element = CutText(workText.substr(lt + 1, gt - lt - 1), kElementNameBytes);
        _Base64TextToXml(element.c_str());
        // A name that matches no tag (cut short, or taken from markup that is not a plain
        // element) removes nothing: drop that tag so the pass always ends.
        if (workText.size() == before) workText.erase(lt, gt + 1 - lt);
    }
}

// Accepts the inside of any tag form: dropping the first slash turns "Scene", "/Scene" and
// "Scene/" alike into the key "Scene". Like _TextToXml it writes to the store's current file.
void GameDialogue::_Base64TextToXml(const char* name) {
    std::string key = name ? name : "";
    EraseFirst(key, "/");
    const std::string start = "<" + key + ">", end = "</" + key + ">", empty = "<" + key + "/>";
    std::string value;
    size_t from = workText.find(start);
    size_t to = from == std::string::npos ? std::string::npos : workText.find(end, from + start.size());
    if (to != std::string::npos) {
        // References are resolved and the value cut before encoding, so the limit applies to the
        // plain bytes and the encoded value may be longer.
        value = CutText(ResolveReferences(workText.substr(from + start.size(), to - from - start.size())),
                        kBase64ValueBytes);
        workText.erase(from, to + end.size() - from);
    } else {
        // Without a complete pair, one of each lone form is removed and the key gets an empty
        // value: "<Scene/>" leaves workText through the third line.
        EraseFirst(workText, start);
        EraseFirst(workText, end);
        EraseFirst(workText, empty);
    }
    // An empty value is written as it is, without the "z" and without encoding.
    WriteKey(key, value.empty() ? value : "z" + GameXml::vexaSaveData(value.data(), value.size()));
}

void GameDialogue::ChangeVersionAll(const char* folder) {
    const std::string base = KbxFolder() + (folder ? folder : "") + "/Chapter";
    for (int i = 0; i < kVersionFiles; ++i)
        if (FileOpens(base + std::to_string(i) + ".txt")) ChangeVersion(folder, Numbered("Chapter%d", i).c_str());
}

// Reads the new wording from `folder`, the old script through LoadScript, and writes the merged
// chapter twice. With "EN" and "Chapter5" the input is EN/Chapter5.txt and the outputs are
// ENXml/Chapter5.xml and ENTxt/Chapter5.txt. The old script must be read completely before WriteTo
// points the store elsewhere.
void GameDialogue::ChangeVersion(const char* folder, const char* name) {
    const std::string kbx = KbxFolder();
    const std::string dir = folder ? folder : "";
    const std::string chapter = name ? name : "";
    GameXml::purgeSharedGameXml();
    std::string version;
    if (!ReadLimited(kbx + dir + "/" + chapter + ".txt", kVersionBytes, version)) return;
    VersionEntries entries = ParseVersionText(version);

    GameXml* store = LoadScript((chapter + ".xml").c_str());
    const char* const headerKeys[] = {"Role", "Scene", "Music", "Sound"};
    std::string header[4];
    for (int k = 0; k < 4; ++k) header[k] = CutText(store->getStringForKey(headerKeys[k], ""), kHeaderBytes);
    // The list returned here is a temporary that goes at the end of the statement, and its views
    // may go with it; strings() makes copies that last through both passes.
    std::vector<std::string> oldLines = ReadNumberedList("Text", kValueBytes).strings();

    WriteTo(kbx + dir + "Xml/" + chapter + ".xml");
    for (int k = 0; k < 4; ++k) WriteKey(headerKeys[k], header[k]);
    for (size_t i = 0; i < oldLines.size(); ++i) {
        // Old lines and new entries are paired by position. When the new text has fewer entries,
        // the rest of the old lines is left out of the output; surplus entries are ignored.
        if (i >= entries.texts.size()) {
            engine::log("TextBug-%s", chapter.c_str());
            break;
        }
        _ChangeVersion(oldLines[i].c_str(), entries.speakers[i].c_str(), entries.texts[i].c_str(), chapter.c_str(),
                       int(i));
    }

    const std::string txtPath = kbx + dir + "Txt/" + chapter + ".txt";
    // Opening with "wb" empties a file from an earlier run. This has to come before the loop
    // below, because _ChangeVersionTxt only appends.
    if (FILE* f = std::fopen(txtPath.c_str(), "wb")) {
        for (int k = 0; k < 4; ++k)
            std::fprintf(f, "<%s>%s</%s>", headerKeys[k], header[k].c_str(), headerKeys[k]);
        std::fclose(f);
    }
    for (size_t i = 0; i < oldLines.size(); ++i) {
        if (i >= entries.texts.size()) {
            engine::log("TextBug-%s", chapter.c_str());
            break;
        }
        _ChangeVersionTxt(folder, oldLines[i].c_str(), entries.speakers[i].c_str(), entries.texts[i].c_str(),
                          chapter.c_str(), int(i));
    }
}

// Keeps the old line's control items and replaces its speaker and words. With speaker "Anna" and
// text "Hi", the old line "bg1#|'|Ann'|Hello+|5+|" becomes "bg1#|'|Anna'|Hi+|5+|". Old text that
// belongs to no item is dropped.
std::string GameDialogue::RebuildVersionLine(const char* oldLine, const char* speaker, const char* text) {
    std::string old = oldLine ? oldLine : "";
    std::string result;
    struct Header { const char* marker; size_t bytes; };
    const Header headers[] = {{"#|", kMarkerBytes}, {"@|", kMarkerBytes},     {"$|", kMarkerBytes},
                              {"%|", kMarkerBytes}, {"~|", kMarkerBytes},     {">|", kLongMarkerBytes},
                              {"?|", kLongMarkerBytes}};
    // Each header takes everything in front of its marker along, even another header: "a@|b#|" is
    // taken whole as the "#|" item and comes out unchanged.
    for (const Header& h : headers) {
        std::string argument;
        if (TakeHeader(old, h.marker, argument, h.bytes)) result += argument + h.marker;
    }
    size_t first = old.find("'|");
    // The new speaker is used only if the old line had a speaker marker; a line without one stays
    // without one. A single "'|" is enough and comes out as a full pair.
    if (first != std::string::npos) {
        size_t last = old.rfind("'|");
        old.erase(first, last + 2 - first);
        result += "'|";
        result += speaker ? speaker : "";
        result += "'|";
    }
    result += text ? text : "";
    // Blocks are placed behind the new words in this order, wherever they stood in the old line. A
    // marker that occurs just once forms no block and goes with the old words.
    for (const char* marker : {"+|", "^|", "*|", "!|", "T|"}) {
        std::string value;
        if (TakeBlock(old, marker, value, kMarkerBytes)) result += marker + value + marker;
    }
    return result;
}

// `index` counts from 0 while the keys start at Text1.
void GameDialogue::_ChangeVersion(const char* oldLine, const char* speaker, const char* text, const char*,
                                  int index) {
    WriteKey(Numbered("Text%d", index + 1), RebuildVersionLine(oldLine, speaker, text));
}

void GameDialogue::_ChangeVersionTxt(const char* folder, const char* oldLine, const char* speaker, const char* text,
                                     const char* name, int index) {
    const std::string path = KbxFolder() + (folder ? folder : "") + "Txt/" + (name ? name : "") + ".txt";
    // Opened in append mode for each line, so calls must come in line order and after the header
    // items were written.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return;
    std::string line = RebuildVersionLine(oldLine, speaker, text);
    // The line is written raw, without character references, which suits TextToXml: it reads
    // tagged text with workTextIsXml off.
    std::fprintf(f, "<Text%d>%s</Text%d>", index + 1, line.c_str(), index + 1);
    std::fclose(f);
}
