#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace runner {

Json Json::boolean(bool b) {
    Json j;
    j.type_ = Type::Bool;
    j.bool_ = b;
    return j;
}

Json Json::number(double n) {
    Json j;
    j.type_ = Type::Number;
    j.number_ = n;
    return j;
}

Json Json::string(std::string s) {
    Json j;
    j.type_ = Type::String;
    j.string_ = std::move(s);
    return j;
}

Json Json::array() {
    Json j;
    j.type_ = Type::Array;
    return j;
}

Json Json::object() {
    Json j;
    j.type_ = Type::Object;
    return j;
}

const Json* Json::find(std::string_view key) const {
    for (const Member& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

void Json::set(std::string key, Json value) {
    for (Member& m : members_) {
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    }
    members_.emplace_back(std::move(key), std::move(value));
}

void Json::push(Json value) { items_.push_back(std::move(value)); }

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the byte there starts none
// (a stray continuation, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
size_t utf8Length(const std::string& s, size_t i) {
    auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
    unsigned c = at(0);
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c >= 0xE1 && c <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

void hexEscape(unsigned char c, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 15];
}

// Well-formed characters are written as they are, so a \u0080..\u00ff escape in the output
// always stands for a byte that was not UTF-8: the text stays valid UTF-8 and the bytes can be
// told apart and recovered.
void dumpString(const std::string& s, std::string& out) {
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const size_t n = utf8Length(s, i);
            if (n == 0) {
                hexEscape(c, out);
            } else {
                out.append(s, i, n);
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
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) hexEscape(c, out);
            else out += static_cast<char>(c);
        }
    }
    out += '"';
}

void dumpNumber(double n, std::string& out) {
    if (!std::isfinite(n)) {  // JSON has no such numbers
        out += "null";
        return;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, ec == std::errc() ? end : buf);
}

void dumpValue(const Json& v, std::string& out) {
    switch (v.type()) {
    case Json::Type::Null: out += "null"; break;
    case Json::Type::Bool: out += v.asBool() ? "true" : "false"; break;
    case Json::Type::Number: dumpNumber(v.asNumber(), out); break;
    case Json::Type::String: dumpString(v.asString(), out); break;
    case Json::Type::Array: {
        out += '[';
        bool first = true;
        for (const Json& item : v.items()) {
            if (!first) out += ',';
            first = false;
            dumpValue(item, out);
        }
        out += ']';
        break;
    }
    case Json::Type::Object: {
        out += '{';
        bool first = true;
        for (const Json::Member& m : v.members()) {
            if (!first) out += ',';
            first = false;
            dumpString(m.first, out);
            out += ':';
            dumpValue(m.second, out);
        }
        out += '}';
        break;
    }
    }
}

void appendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    bool parseDocument(Json& out, std::string& error) {
        skipSpace();
        if (!parseValue(out, 0)) {
            error = error_;
            return false;
        }
        skipSpace();
        if (pos_ != s_.size()) {
            fail("unexpected text after the value");
            error = error_;
            return false;
        }
        return true;
    }

private:
    static constexpr int kMaxDepth = 200;  // deeper input is refused rather than overflowing the stack

    bool fail(const std::string& what) {
        error_ = what + " at offset " + std::to_string(pos_);
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return fail("bad literal");
        pos_ += word.size();
        return true;
    }

    bool parseValue(Json& out, int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        if (pos_ >= s_.size()) return fail("unexpected end of text");
        char c = s_[pos_];
        switch (c) {
        case '{': return parseObject(out, depth);
        case '[': return parseArray(out, depth);
        case '"': {
            std::string str;
            if (!parseString(str)) return false;
            out = Json::string(std::move(str));
            return true;
        }
        case 't': out = Json::boolean(true); return literal("true");
        case 'f': out = Json::boolean(false); return literal("false");
        case 'n': out = Json(); return literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return parseNumber(out);
            return fail(std::string("unexpected character '") + c + "'");
        }
    }

    bool parseNumber(Json& out) {
        size_t start = pos_;
        auto digits = [&]() {
            size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (s_[pos_] == '-') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (!digits()) {
            return fail("bad number");
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digits()) return fail("bad number");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) return fail("bad number");
        }
        double n = 0;
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, n);
        if (ec == std::errc::result_out_of_range) return fail("number out of range");
        if (ec != std::errc() || end != s_.data() + pos_) return fail("bad number");
        out = Json::number(n);
        return true;
    }

    bool hex4(uint32_t& cp) {
        if (pos_ + 4 > s_.size()) return fail("bad \\u escape");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            char h = s_[pos_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= h - '0';
            else if (h >= 'a' && h <= 'f') cp |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') cp |= h - 'A' + 10;
            else return fail("bad \\u escape");
        }
        return true;
    }

    bool parseString(std::string& out) {
        ++pos_;  // opening quote
        while (true) {
            if (pos_ >= s_.size()) return fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return fail("control character in string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) return fail("unterminated string");
            char e = s_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (s_.substr(pos_, 2) != "\\u") return fail("lone surrogate");
                    pos_ += 2;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate");
                }
                appendUtf8(cp, out);
                break;
            }
            default: return fail(std::string("bad escape '\\") + e + "'");
            }
        }
    }

    bool parseArray(Json& out, int depth) {
        ++pos_;
        out = Json::array();
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            Json item;
            skipSpace();
            if (!parseValue(item, depth + 1)) return false;
            out.push(std::move(item));
            skipSpace();
            if (pos_ >= s_.size()) return fail("unterminated array");
            char c = s_[pos_++];
            if (c == ']') return true;
            if (c != ',') return fail("expected ',' or ']'");
        }
    }

    bool parseObject(Json& out, int depth) {
        ++pos_;
        out = Json::object();
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a member name");
            std::string key;
            if (!parseString(key)) return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
            ++pos_;
            skipSpace();
            Json value;
            if (!parseValue(value, depth + 1)) return false;
            out.set(std::move(key), std::move(value));
            skipSpace();
            if (pos_ >= s_.size()) return fail("unterminated object");
            char c = s_[pos_++];
            if (c == '}') return true;
            if (c != ',') return fail("expected ',' or '}'");
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

bool parseIndex(std::string_view digits, long& out) {
    if (digits.empty()) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size() && out >= 0;
}

}  // namespace

std::string Json::dump() const {
    std::string out;
    dumpValue(*this, out);
    return out;
}

bool Json::parse(std::string_view text, Json& out, std::string& error) {
    return Parser(text).parseDocument(out, error);
}

bool parsePath(std::string_view path, std::vector<PathStep>& steps, std::string& error) {
    steps.clear();
    size_t i = 0;
    bool wantName = true;  // at the start and after '.'
    while (i < path.size()) {
        if (path[i] == '[') {
            if (wantName && !steps.empty()) {
                error = "'[' right after '.' in path '" + std::string(path) + "'";
                return false;
            }
            size_t close = path.find(']', i);
            long index = -1;
            if (close == std::string_view::npos || !parseIndex(path.substr(i + 1, close - i - 1), index)) {
                error = "bad index in path '" + std::string(path) + "'";
                return false;
            }
            steps.push_back({"", index});
            i = close + 1;
            wantName = false;
        } else if (path[i] == '.') {
            if (wantName) {
                error = "empty name in path '" + std::string(path) + "'";
                return false;
            }
            ++i;
            wantName = true;
        } else {
            if (!wantName) {
                error = "expected '.' or '[' in path '" + std::string(path) + "'";
                return false;
            }
            size_t end = path.find_first_of(".[]", i);
            if (end == std::string_view::npos) end = path.size();
            if (end < path.size() && path[end] == ']') {
                error = "stray ']' in path '" + std::string(path) + "'";
                return false;
            }
            steps.push_back({std::string(path.substr(i, end - i)), -1});
            i = end;
            wantName = false;
        }
    }
    if (steps.empty() || wantName) {
        error = "empty name in path '" + std::string(path) + "'";
        return false;
    }
    return true;
}

std::string pathText(const std::vector<PathStep>& steps, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < steps.size(); ++i) {
        if (steps[i].isIndex()) {
            out += "[" + std::to_string(steps[i].index) + "]";
        } else {
            if (!out.empty()) out += '.';
            out += steps[i].key;
        }
    }
    return out;
}

const Json* lookup(const Json& root, const std::vector<PathStep>& steps, std::string& error) {
    const Json* at = &root;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PathStep& step = steps[i];
        const Json* next = nullptr;
        if (step.isIndex() && at->isArray()) {
            if (static_cast<size_t>(step.index) < at->items().size()) next = &at->items()[step.index];
        } else if (at->isObject()) {
            next = at->find(step.isIndex() ? std::to_string(step.index) : step.key);
        }
        if (!next) {
            std::string where = i == 0 ? "the state" : pathText(steps, i);
            if (step.isIndex() && at->isArray())
                error = where + " has " + std::to_string(at->items().size()) + " items, no [" +
                        std::to_string(step.index) + "]";
            else if (at->isObject())
                error = where + " has no '" + pathText({step}, 1) + "'";
            else if (at->isArray())
                error = where + " is an array, it has no '" + step.key + "'";
            else
                error = where + " is " + at->dump() + ", not an object or array";
            return nullptr;
        }
        at = next;
    }
    return at;
}

std::string valueText(const Json& v) { return v.isString() ? v.asString() : v.dump(); }

bool valueMatches(const Json& actual, std::string_view expected) {
    if (actual.isNumber()) {
        double want = 0;
        auto [end, ec] = std::from_chars(expected.data(), expected.data() + expected.size(), want);
        if (ec == std::errc() && end == expected.data() + expected.size() && std::isfinite(want))
            return std::fabs(actual.asNumber() - want) <= 1e-4;
    }
    return valueText(actual) == expected;
}

}  // namespace runner
