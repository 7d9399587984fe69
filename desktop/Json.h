#pragma once
// The game's state as JSON, and the dotted paths scenarios use to point into it:
// `record.property[0][19]`.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace runner {

// Members keep the order the game wrote them in, so a dump reads like the game's own.
using Json = nlohmann::ordered_json;

// The whole text must be one value; false with the reason (nothing is thrown).
bool parseJson(std::string_view text, Json& out, std::string& error);
// Compact text; the texts it holds are UTF-8, as parseJson made them.
std::string dumpJson(const Json& value);

// One step of a path: a member name, or an index `[i]`.
struct PathStep {
    std::string key;
    long index = -1;  // >= 0 for an index step
    bool isIndex() const { return index >= 0; }
};

bool parsePath(std::string_view path, std::vector<PathStep>& steps, std::string& error);
std::string pathText(const std::vector<PathStep>& steps, size_t count);  // the first `count` steps

// Follows a path; null and a reason naming the first step that does not exist. An index into
// an object looks up the member of that number ("events[3]" works on {"3": …} too).
const Json* lookup(const Json& root, const std::vector<PathStep>& steps, std::string& error);

// A scalar as scenarios see it: strings unquoted, everything else as compact JSON.
std::string valueText(const Json& v);
// Numbers compare within 1e-4 when both sides are numbers; otherwise the texts must be equal.
bool valueMatches(const Json& actual, std::string_view expected);

}  // namespace runner
