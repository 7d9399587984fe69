#pragma once
// A SAX XML parser on libxml2. Predefined entities and character references are resolved; text
// may arrive in several chunks for one element. No network or external entity is ever loaded.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    virtual void startElement(const char* name, const Attributes& attrs) = 0;
    virtual void endElement(const char* name) = 0;
    virtual void text(const char* chars, int len) = 0;
};

class SaxParser {
public:
    explicit SaxParser(SaxDelegate& delegate) : delegate_(delegate) {}
    // Both return false (and log one line naming the file) on malformed or missing input.
    bool parse(const char* data, size_t size);
    bool parse(const char* data, size_t size, const std::string& sourceName);  // named in errors
    bool parseResource(const std::string& name);  // looked up through FileUtils
    const std::string& error() const { return error_; }

    // Frees the parser context kept from the last good parse for the next one.
    static void reset();

private:
    SaxDelegate& delegate_;
    std::string error_;
};

}  // namespace engine
