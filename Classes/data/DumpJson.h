#pragma once
// The small JSON writer behind the state dump: objects, arrays, numbers and escaped strings.
// Scenes that show state write their own object with it (see SceneDumps.h).
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

class DumpJson {
public:
    std::string text;

    void open(char c) { comma(); text += c; }
    void close(char c) { text += c; }
    void key(const char* k) { comma(); quoted(k); text += ':'; }
    void string(const char* s) { comma(); quoted(s); }
    void number(double v) {
        comma();
        char buf[32];
        if (!std::isfinite(v)) std::snprintf(buf, sizeof buf, "null");
        else if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
        else std::snprintf(buf, sizeof buf, "%.6g", v);
        text += buf;
    }
    void null() { comma(); text += "null"; }

    template <class T>
        requires std::is_arithmetic_v<T>
    void field(const char* k, T v) { key(k); number(static_cast<double>(v)); }
    void field(const char* k, const char* s) { key(k); string(s); }
    template <class T, size_t N>
    void array(const char* k, const T (&values)[N]) {
        key(k);
        open('[');
        for (const T& v : values) number(static_cast<double>(v));
        close(']');
    }

private:
    // A value or key needs a comma unless it opens a container or follows its key.
    void comma() {
        if (!text.empty() && text.back() != '[' && text.back() != '{' && text.back() != ':') text += ',';
    }
    void quoted(const char* s) {
        text += '"';
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
            if (*p == '"' || *p == '\\') { text += '\\'; text += char(*p); }
            else if (*p < 0x20) { char esc[8]; std::snprintf(esc, sizeof esc, "\\u%04x", *p); text += esc; }
            else text += char(*p);
        }
        text += '"';
    }
};
