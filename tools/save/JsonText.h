#pragma once
// JSON text of the save tool, written as the state dump writes it: UTF-8 whatever bytes a text
// holds. A byte that is not part of a well-formed UTF-8 character is written as the escape of
// its Latin-1 character (\u0080 to \u00ff); well-formed characters are never escaped, so such
// an escape always stands for one raw byte.
#include <nlohmann/json.hpp>

#include <string>

namespace savetool {

// Whether every byte belongs to a well-formed UTF-8 character.
bool IsUtf8(const std::string& text);

// The value as a JSON string; `pretty` indents objects and arrays by two spaces, keeping an
// object or array of plain values on one line.
std::string JsonText(const nlohmann::ordered_json& value, bool pretty = true);

}  // namespace savetool
