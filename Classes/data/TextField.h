#pragma once
// Copying into fixed-size text fields: always NUL-terminated, never past the field, and never
// ending in half a UTF-8 character.
#include <cstddef>
#include <cstring>
#include <string>

inline size_t Utf8CutLength(const char* src, size_t maxBytes) {
    const size_t n = std::strlen(src);
    if (n <= maxBytes) return n;
    // A character has at most three continuation bytes; a longer run is not UTF-8, and backing
    // off over it would cut the text away.
    for (size_t back = 0; back < 4 && back <= maxBytes; ++back) {
        const size_t at = maxBytes - back;
        if ((static_cast<unsigned char>(src[at]) & 0xC0) != 0x80) return at;
    }
    return maxBytes;
}

inline void CopyText(char* dst, size_t fieldSize, const char* src) {
    if (fieldSize == 0) return;
    if (!src) src = "";
    size_t n = Utf8CutLength(src, fieldSize - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

template <size_t N>
void CopyText(char (&dst)[N], const char* src) { CopyText(dst, N, src); }
template <size_t N>
void CopyText(char (&dst)[N], const std::string& src) { CopyText(dst, N, src.c_str()); }

// A field read from a file may lack its terminator; make it safe to read as text.
template <size_t N>
void TerminateText(char (&field)[N]) {
    field[N - 1] = '\0';
    size_t n = std::strlen(field);
    field[Utf8CutLength(field, n)] = '\0';
}
