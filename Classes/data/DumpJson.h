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
    // Texts are written as UTF-8 whatever bytes they hold: a byte that does not belong to a
    // well-formed character becomes the escape of its Latin-1 character (\u0080..\u00ff), so
    // the dump stays valid JSON and the bytes can be told from the text.
    void quoted(const char* s) {
        text += '"';
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
        while (*p) {
            const size_t n = Utf8Length(p);
            if (n > 1) {
                text.append(reinterpret_cast<const char*>(p), n);
                p += n;
                continue;
            }
            const unsigned char c = *p++;
            if (c == '"' || c == '\\') { text += '\\'; text += char(c); }
            else if (c < 0x20 || c >= 0x80) { char esc[8]; std::snprintf(esc, sizeof esc, "\\u%04x", c); text += esc; }
            else text += char(c);
        }
        text += '"';
    }
    // Bytes of the well-formed UTF-8 character at p (no overlong forms, no surrogates, at most
    // U+10FFFF); 1 for ASCII and for a byte that starts no such character.
    static size_t Utf8Length(const unsigned char* p) {
        const unsigned char c = p[0];
        unsigned char low = 0x80, high = 0xBF;
        size_t n = 1;
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) { n = 3; if (c == 0xE0) low = 0xA0; if (c == 0xED) high = 0x9F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 4; if (c == 0xF0) low = 0x90; if (c == 0xF4) high = 0x8F; }
        else return 1;
        if (p[1] < low || p[1] > high) return 1;  // also stops at the terminating NUL
        for (size_t i = 2; i < n; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return 1;
        return n;
    }
};
