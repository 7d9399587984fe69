/*
 * Writes a JSON value as text with its own string and number rules and leaves only null, booleans
 * and integers to the library's dump. Value calls itself for nested objects and arrays and appends
 * everything to one output string. Strings and keys go through String, which copies well-formed
 * UTF-8 and escapes single bytes that do not belong to it. IsUtf8 uses the same sequence test, so
 * a text it accepts is written without any raw-byte escape.
 */
#include "JsonText.h"

#include <charconv>
#include <cmath>

namespace savetool {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the byte there starts none (a
// stray continuation, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8Length(const std::string& s, size_t i) {
    // Reading past the end gives 0, which no continuation range accepts. A sequence cut off by the
    // end of the text therefore fails without a separate length test.
    auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
    const unsigned c = at(0);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms. The narrower
    // second-byte ranges below do the same job for longer sequences: E0 80 80 is overlong, ED A0
    // 80 would be the surrogate U+D800, and F4 90 80 80 lies beyond U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c >= 0xE1 && c <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

void HexEscape(unsigned char c, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 15];
}

void String(const std::string& s, std::string& out) {
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = Utf8Length(s, i);
            // Only the one bad byte is used up. The next byte is tried afresh, so a good character
            // right after a stray byte is still copied whole.
            if (n == 0) {
                HexEscape(c, out);
            } else {
                out.append(s, i, n);
                // The loop adds the last step itself.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // JSON demands the escape only below 0x20; DEL is escaped here too, so that no control
            // character of ASCII reaches the output raw.
            if (c < 0x20 || c == 0x7f) HexEscape(c, out);
            else out += static_cast<char>(c);
        }
    }
    out += '"';
}

bool Plain(const nlohmann::ordered_json& v) { return !v.is_object() && !v.is_array(); }

// True for an empty object or array, which is why these come out as {} or [] on one line.
bool AllPlain(const nlohmann::ordered_json& v) {
    for (const auto& item : v) if (!Plain(item)) return false;
    return true;
}

void Value(const nlohmann::ordered_json& v, bool pretty, int depth, std::string& out) {
    switch (v.type()) {
    case nlohmann::json::value_t::string: String(v.get_ref<const std::string&>(), out); return;
    case nlohmann::json::value_t::number_float: {
        const double d = v.get<double>();
        // JSON has no way to write infinity or NaN.
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        char buf[32];
        // to_chars gives the shortest text that reads back as the same double, so 0.1 stays "0.1".
        // A whole number such as 2.0 comes out as "2", without a decimal point. The longest result
        // fits well inside the buffer.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, end);
        return;
    }
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array: {
        const bool object = v.is_object();
        // One line is used either for compact output or when no element is itself an object or
        // array. A single nested element puts every element of this level on its own line.
        const bool inline_ = !pretty || AllPlain(v);
        // Elements stand one level deeper than their brackets: at depth 0 they get two spaces, and
        // the closing bracket gets none.
        const std::string indent(size_t(depth + 1) * 2, ' ');
        out += object ? '{' : '[';
        bool first = true;
        auto item = [&](const std::string* key, const nlohmann::ordered_json& element) {
            // The space after the comma belongs only to pretty output on one line; elsewhere a
            // line break or nothing follows.
            if (!first) out += inline_ && pretty ? ", " : ",";
            first = false;
            if (!inline_) out += "\n" + indent;
            if (key) {
                String(*key, out);
                out += pretty ? ": " : ":";
            }
            Value(element, pretty, depth + 1, out);
        };
        if (object)
            for (const auto& [key, element] : v.items()) item(&key, element);
        else
            for (const auto& element : v) item(nullptr, element);
        if (!inline_ && !first) out += "\n" + std::string(size_t(depth) * 2, ' ');
        out += object ? '}' : ']';
        return;
    }
    default:
        out += v.dump();  // null, booleans, integers
        return;
    }
}

}  // namespace

// Steps from character to character, so it fails at the first byte that starts no valid sequence.
// An empty text passes.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8Length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string JsonText(const nlohmann::ordered_json& value, bool pretty) {
    std::string out;
    Value(value, pretty, 0, out);
    return out;
}

}  // namespace savetool
