#include "ScriptText.h"

#include <cstdio>
#include <cstring>

#include "GameXml.h"
#include "TextField.h"

std::string CutText(const std::string& text, size_t maxBytes) {
    return text.substr(0, Utf8CutLength(text.c_str(), maxBytes));
}

bool BracketedValue(const std::string& text, const char* marker, std::string& value, size_t maxBytes) {
    size_t first = text.find(marker);
    if (first == std::string::npos) return false;
    size_t last = text.rfind(marker);
    if (last == first) return false;
    size_t start = first + std::strlen(marker);
    value = CutText(text.substr(start, last - start), maxBytes);
    return true;
}

bool TakeBracketed(std::string& text, const char* marker, std::string& value, size_t maxBytes) {
    if (!BracketedValue(text, marker, value, maxBytes)) return false;
    size_t first = text.find(marker);
    size_t end = text.rfind(marker) + std::strlen(marker);
    text.erase(first, end - first);
    return true;
}

bool TakeHeader(std::string& text, const char* marker, std::string& argument, size_t maxBytes) {
    size_t at = text.find(marker);
    if (at == std::string::npos) return false;
    argument = CutText(text.substr(0, at), maxBytes);
    text.erase(0, at + std::strlen(marker));
    return true;
}

void ReplaceWrittenBreaks(std::string& text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
}

std::vector<std::string> ReadNumberedList(const char* file, const char* prefix, size_t maxBytes, int first) {
    GameXml::purgeSharedGameXml();
    GameXml* store = GameXml::sharedGameXml();
    store->initGameXMLFilePath(file);
    std::vector<std::string> list;
    for (int n = first;; ++n) {
        char key[160];
        std::snprintf(key, sizeof key, "%s%d", prefix, n);
        std::string value = store->getStringForKey(key, "");
        if (value.empty()) break;
        list.push_back(CutText(value, maxBytes));
    }
    return list;
}

int Utf8TrailBytes(unsigned char lead) {
    if (lead >= 0xF0) return 3;
    if (lead >= 0xE0) return 2;
    if (lead >= 0x80) return 1;
    return 0;
}
