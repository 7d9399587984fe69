#include "ScriptLines.h"

ScriptLines::ScriptLines(std::initializer_list<std::string_view> lines) {
    size_t bytes = 0;
    for (std::string_view line : lines) bytes += line.size() + 1;
    reserve(lines.size(), bytes);
    for (std::string_view line : lines) push_back(line);
}

void ScriptLines::reserve(size_t lines, size_t bytes) {
    starts_.reserve(lines);
    text_.reserve(bytes);
}

void ScriptLines::push_back(std::string_view line) {
    starts_.push_back(text_.size());
    text_.append(line).push_back('\0');
}

void ScriptLines::clear() {
    text_.clear();
    starts_.clear();
}

std::vector<std::string> ScriptLines::strings() const {
    return {begin(), end()};
}
