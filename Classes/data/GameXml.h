#pragma once
// The key-value store over flat XML documents (root "GameDefaultRoot", one child per key).
// Read side: one script file parsed through the engine's file lookup, answering typed lookups
// with defaults. Write side: a document at an explicit path, edited and saved on every change;
// only the authors' conversion tools use it, and the path comes from them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HXmlParse.h"
#include "Ref.h"

class GameXml {
public:
    static GameXml* sharedGameXml();
    // Destroys the instance and forgets both sides' files; every reader calls it before
    // opening another document.
    static void purgeSharedGameXml();

    // Each does nothing once either of them has run (until the next purge).
    void initGameXMLFilePath(const char* name);  // read side: parse a resource
    void initGameXMLFilePathEx(const char* path);  // write side: remember the path
    std::string getGameXMLFilePath() const;
    bool isGameXMLFileExist() const;
    bool createGameXMLFile();

    // A missing key (or an element without text) yields the default unchanged.
    std::string getStringForKey(const char* key, const char* defaultValue = "") const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
    float getFloatForKey(const char* key, float defaultValue = 0.0f) const;
    bool getBoolForKey(const char* key, bool defaultValue = false) const;  // only "true" is true
    // The values of prefix + first, prefix + first + 1, ... up to the first missing or empty
    // one, in order; the visitor's text is valid until the next purge. Returns how many there were.
    int forEachNumbered(const char* prefix, const std::function<void(int n, std::string_view text)>& visit,
                        int first = 1) const;
    std::vector<std::string> getNumberedList(const char* prefix) const;

    // Write to the document at the write path; the read side is not updated.
    void setStringForKey(const char* key, const char* value);
    void setStringForKey(const char* key, const std::string& value) { setStringForKey(key, value.c_str()); }
    void setIntegerForKey(const char* key, int value);
    void setDoubleForKey(const char* key, double value);
    void setFloatForKey(const char* key, float value);
    void setBoolForKey(const char* key, bool value);

    // A value written as "z" + Base64: drops the first character and decodes the rest.
    static std::string Base64String(std::string_view text);
    static std::string vexaSaveData(const void* bytes, size_t length);
    static std::string vexaParseData(std::string_view text);

    // The read side's document; null before initGameXMLFilePath or when its parse failed.
    HXmlParse* currentDocument() const;

    // When true every value read passes through Base64String first.
    bool base64Values = false;

private:
    GameXml() = default;
    // The key's text, NUL-terminated right after its end; `decoded` holds it for encoded values.
    std::optional<std::string_view> lookup(std::string_view key, std::string& decoded) const;
};
