/*
 * Carries text both ways between the game's UTF-8 and the VM's strings. Outbound, bytes are
 * decoded strictly into UTF-16 units and the VM gets them with an explicit length; inbound, the
 * VM's modified UTF-8 is borrowed, rewritten as plain UTF-8 and given back. The converters keep no
 * state between calls.
 */
#include "JniText.h"

namespace host::jni {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A surrogate written as a three-byte sequence: ED A0..BF xx.
bool IsEncodedSurrogate(const unsigned char* p, size_t left) {
    // The length test comes first, so the reads stay in bounds. ED 80..9F must not match: those
    // are the ordinary characters U+D000..U+D7FF.
    return left >= 3 && p[0] == 0xED && (p[1] & 0xE0) == 0xA0 && IsContinuation(p[2]);
}
char16_t SurrogateAt(const unsigned char* p) {
    // ED supplies the top nibble D, the other two bytes six bits each: ED A0 BD gives D000 | 800 |
    // 3D = D83D.
    return static_cast<char16_t>(0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
}
}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input: a sequence never yields more units than it has bytes, four bytes
    // giving two at most.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t length = 0;
        // least is the smallest code point that needs this length; C0 AF decodes to 2F, below 80,
        // and is refused as overlong.
        char32_t cp = 0, least = 0;
        if (lead < 0x80) { out.push_back(lead); ++i; continue; }
        if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; least = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; least = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; least = 0x10000; }
        else { out.push_back(kReplacement); ++i; continue; }

        size_t k = 1;
        for (; k < length && i + k < n && IsContinuation(static_cast<unsigned char>(utf8[i + k])); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // A cut-short sequence is one replacement; the byte that broke it starts afresh.
        if (k < length) { out.push_back(kReplacement); i += k; continue; }
        // Moves on before the value is checked, so a refused sequence is skipped whole and the
        // loop still advances.
        i += length;
        // Overlong forms, surrogate halves and values past U+10FFFF are not characters.
        if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) { out.push_back(kReplacement); continue; }
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 leaves F600: the upper ten bits, 3D, give D83D and the lower ten, 200, give
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

jstring NewJavaString(JNIEnv* env, const std::string& utf8) {
    // Not NewStringUTF: it expects modified UTF-8 and has no defined answer for bad bytes.
    std::u16string units = Utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string ModifiedUtf8ToUtf8(const char* bytes, size_t size) {
    std::string out;
    out.reserve(size);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size) {
        if (p[i] == 0xC0 && i + 1 < size && p[i + 1] == 0x80) {
            out.push_back('\0');
            i += 2;
            continue;
        }
        if (!IsEncodedSurrogate(p + i, size - i)) {
            out.push_back(static_cast<char>(p[i++]));
            continue;
        }
        const char16_t high = SurrogateAt(p + i);
        // The subtraction cannot wrap, as the test above has already found three bytes here.
        if (high < 0xDC00 && IsEncodedSurrogate(p + i + 3, size - i - 3) && SurrogateAt(p + i + 3) >= 0xDC00) {
            // ED A0 BD ED B8 80 holds D83D and DE00: 10000 + F400 + 200 = 1F600, written as F0 9F
            // 98 80.
            const char32_t cp = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (SurrogateAt(p + i + 3) - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            i += 6;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD for half a pair
            // Only this half is skipped; the next sequence is looked at afresh and may itself
            // begin a valid pair.
            i += 3;
        }
    }
    return out;
}

std::string JavaStringText(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize size = env->GetStringUTFLength(text);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();  // out of memory: treat as empty rather than let it reach the game
        return {};
    }
    // Copied before the release below, after which chars is no longer ours to read.
    std::string out = ModifiedUtf8ToUtf8(chars, static_cast<size_t>(size));
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace host::jni
