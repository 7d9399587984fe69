#pragma once
// A small JSON value and parser for the game's state, and the dotted paths scenarios use to
// point into it: `record.property[0][19]`.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runner {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    Json() = default;
    static Json boolean(bool b);
    static Json number(double n);
    static Json string(std::string s);
    static Json array();
    static Json object();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }
    const std::vector<Json>& items() const { return items_; }
    const std::vector<Member>& members() const { return members_; }

    const Json* find(std::string_view key) const;  // objects only
    void set(std::string key, Json value);          // replaces a member of that name
    void push(Json value);                          // arrays only

    std::string dump() const;  // compact JSON text

    // The whole text must be one value (surrounding white space allowed).
    static bool parse(std::string_view text, Json& out, std::string& error);

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<Member> members_;
};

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
