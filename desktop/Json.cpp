/*
 * Parses and prints JSON, and finds and compares values by a textual path. parsePath splits the
 * path into steps, lookup follows them through a document, and valueText or valueMatches renders
 * or tests a value. Failures come back as a false or null result with error text; pathText turns
 * steps back into text for lookup's messages.
 */
#include "Json.h"

#include <charconv>
#include <cmath>

namespace runner {

namespace {

// The whole text has to be a number that fits a long: "3" passes, while "3x" stops early, and "-1"
// parses but fails the sign test.
bool parseIndex(std::string_view digits, long& out) {
    if (digits.empty()) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size() && out >= 0;
}

}  // namespace

// On failure out keeps its old value, since the throw comes before the assignment.
bool parseJson(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
}

// One line without indentation, with non-ASCII text left as UTF-8. Invalid UTF-8 becomes the
// replacement character; the default handler would throw.
std::string dumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// "a.b[2]" gives the steps a, b and index 2. Names carry index -1, which tells them from index
// steps. After a failure, steps may hold the part read so far.
bool parsePath(std::string_view path, std::vector<PathStep>& steps, std::string& error) {
    steps.clear();
    size_t i = 0;
    bool wantName = true;  // at the start and after '.'
    while (i < path.size()) {
        if (path[i] == '[') {
            // An index may open the path, as in "[0].x", so this refuses it just after a dot.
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
            // Reached by a name straight after an index, as in "a[0]b".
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
    // Catches the empty path and a trailing dot, as in "a.".
    if (steps.empty() || wantName) {
        error = "empty name in path '" + std::string(path) + "'";
        return false;
    }
    return true;
}

// Writes the first count steps: a, index 2, b with count 2 gives "a[2]".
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

// The result points into root, so it lasts no longer than root and its unchanged contents. With no
// steps it is root itself.
const Json* lookup(const Json& root, const std::vector<PathStep>& steps, std::string& error) {
    const Json* at = &root;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PathStep& step = steps[i];
        const Json* next = nullptr;
        if (step.isIndex() && at->is_array()) {
            if (static_cast<size_t>(step.index) < at->size()) next = &(*at)[static_cast<size_t>(step.index)];
        } else if (at->is_object()) {
            // On an object an index is tried as a key, so "[3]" finds the member "3".
            auto it = at->find(step.isIndex() ? std::to_string(step.index) : step.key);
            if (it != at->end()) next = &*it;
        }
        if (!next) {
            // Names the value where the walk stopped, from the steps before i: for "a.b.c" with b
            // missing, the message is "a has no 'b'".
            std::string where = i == 0 ? "the state" : pathText(steps, i);
            if (step.isIndex() && at->is_array())
                error = where + " has " + std::to_string(at->size()) + " items, no [" +
                        std::to_string(step.index) + "]";
            else if (at->is_object())
                error = where + " has no '" + pathText({step}, 1) + "'";
            else if (at->is_array())
                error = where + " is an array, it has no '" + step.key + "'";
            else
                error = where + " is " + dumpJson(*at) + ", not an object or array";
            return nullptr;
        }
        at = next;
    }
    return at;
}

// Strings come without quotes or escapes, so expected text can be written plainly.
std::string valueText(const Json& v) { return v.is_string() ? v.get_ref<const std::string&>() : dumpJson(v); }

// Numbers match within 0.0001, so 0.30000001 matches "0.3" and 2 matches "2.0". Expected text that
// is not wholly a finite number falls through to the exact text comparison, as do values of other
// types: true matches "true".
bool valueMatches(const Json& actual, std::string_view expected) {
    if (actual.is_number()) {
        double want = 0;
        auto [end, ec] = std::from_chars(expected.data(), expected.data() + expected.size(), want);
        if (ec == std::errc() && end == expected.data() + expected.size() && std::isfinite(want))
            return std::fabs(actual.get<double>() - want) <= 1e-4;
    }
    return valueText(actual) == expected;
}

}  // namespace runner
