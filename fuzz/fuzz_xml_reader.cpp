// Feeds arbitrary bytes to the script reader and checks what it hands on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "HXmlParse.h"
#include "Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logbuf::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char*> names;
    engine::Ptr<HXmlParse> reader =
        HXmlParse::parserWithData(reinterpret_cast<const char*>(data), size, &names);

    for (size_t i = 0; i < names.size(); ++i) {
        // Each buffer holds a terminated name; a repeated neighbour means one element's text
        // chunks were listed twice.
        if (strnlen(names[i], HXmlParse::kNameBufferSize) >= HXmlParse::kNameBufferSize) __builtin_trap();
        if (i > 0 && std::strcmp(names[i - 1], names[i]) == 0) __builtin_trap();
    }
    if (reader) {
        for (const auto& [key, value] : reader->values()) {
            if (key.empty() || value.empty()) __builtin_trap();
            if (reader->find(key) != std::string_view(value)) __builtin_trap();
        }
        if (reader->insideRoot() || !reader->rootName().empty()) __builtin_trap();
        // The numbered walk must agree with looking each key up by name, whatever the order
        // the document holds them in.
        size_t checked = 0;
        for (const auto& entry : reader->values()) {
            if (++checked > 8) break;
            std::string_view prefix(entry.first);
            while (!prefix.empty() && prefix.back() >= '0' && prefix.back() <= '9') prefix.remove_suffix(1);
            size_t cursor = 0;
            for (int n = -1; n <= 24; ++n) {
                const std::string key = std::string(prefix) + std::to_string(n);
                if (reader->findNumbered(prefix, n, cursor) != reader->find(key)) __builtin_trap();
            }
        }
    }
    HXmlParse::freeElementNames(names);
    engine::logbuf::clear();
    return 0;
}
