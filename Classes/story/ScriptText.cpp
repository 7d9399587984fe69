/*
 * Implements the text handling shared by the script readers: cutting at character borders, taking
 * marked items out of a line, and reading numbers and numbered lists. The Take functions shorten
 * the caller's text as they go, so the order in which items are taken decides what later calls
 * see. LoadScript chooses the file that ReadNumberedList then reads from the shared store.
 */
#include "ScriptText.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameXml.h"
#include "Log.h"
#include "TextField.h"

namespace {
constexpr size_t kNumberBytes = 31;
}  // namespace

std::string CutText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    return text.substr(0, Utf8CutLength(text.c_str(), maxBytes));
}

size_t Utf8CharBytes(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0x80) return 2;
    return 1;
}

bool FindBlock(const std::string& text, const char* marker, std::string& inner, size_t maxBytes) {
    size_t first = text.find(marker);
    if (first == std::string::npos) return false;
    size_t last = text.rfind(marker);
    if (last == first) return false;
    // Markers in between belong to the value: with "+|", the text "a+|1+|2+|" gives "1+|2".
    size_t start = first + std::strlen(marker);
    inner = CutText(text.substr(start, last - start), maxBytes);
    return true;
}

bool TakeBlock(std::string& text, const char* marker, std::string& inner, size_t maxBytes) {
    if (!FindBlock(text, marker, inner, maxBytes)) return false;
    size_t first = text.find(marker);
    // The whole block is removed even when `inner` was cut to maxBytes.
    size_t end = text.rfind(marker) + std::strlen(marker);
    text.erase(first, end - first);
    return true;
}

// A marker at the very start gives an empty argument and still returns true.
bool TakeHeader(std::string& text, const char* marker, std::string& argument, size_t maxBytes) {
    size_t at = text.find(marker);
    if (at == std::string::npos) return false;
    argument = CutText(text.substr(0, at), maxBytes);
    text.erase(0, at + std::strlen(marker));
    return true;
}

// "a_b" gives "a" and leaves "b"; a further call on "b" fails, so the last item has to be read
// from `text` itself.
bool TakeField(std::string& text, std::string& field) {
    size_t sep = text.find('_');
    if (sep == std::string::npos) {
        engine::log("事件标示错误");
        field.clear();
        return false;
    }
    field = text.substr(0, sep);
    text.erase(0, sep + 1);
    return true;
}

int ScriptNumber(const std::string& text) {
    // strtol holds numbers too large for a long to its limits, and the checks below do the same
    // for int where long is wider.
    long v = std::strtol(text.substr(0, kNumberBytes).c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void ReplaceWrittenBreaks(std::string& text) {
    // Rewrites in place. `out` never gets ahead of `in`, so no byte is overwritten before it is
    // read.
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in, ++out) {
        if (text[in] == '\\' && in + 1 < text.size() && text[in + 1] == 'n') {
            text[out] = '\n';
            ++in;
        } else {
            text[out] = text[in];
        }
    }
    text.resize(out);
}

GameXml* LoadScript(const char* file) {
    GameXml::purgeSharedGameXml();
    GameXml* store = GameXml::sharedGameXml();
    store->initGameXMLFilePath(file);
    return store;
}

ScriptLines ReadNumberedList(const char* prefix, size_t maxBytes, int first) {
    ScriptLines list;
    const GameXml* store = GameXml::sharedGameXml();
    const HXmlParse* doc = store->currentDocument();
    if (!doc) return list;
    const auto cut = [maxBytes](std::string_view text) {
        // Texts are terminated, so the cut may look past the view.
        return text.size() <= maxBytes ? text : text.substr(0, Utf8CutLength(text.data(), maxBytes));
    };
    if (store->base64Values) {
        // Each decoded text lives only until the next one is decoded.
        store->forEachNumbered(prefix ? prefix : "", [&](int, std::string_view text) { list.push_back(cut(text)); },
                               first);
        return list;
    }
    // The texts live in the parse's memory: the list holds that and points into it.
    list.keep(doc->keptTexts());
    list.reserve(doc->keyCount());
    // A cut here only shortens the view, so a cut line has no terminating zero at its end; use its
    // size.
    doc->forEachNumbered(prefix ? prefix : "", first, [&](int, std::string_view text) { list.pushKept(cut(text)); });
    if (list.empty()) list.clear();  // nothing to keep the parse's memory for
    return list;
}
