#pragma once
// A numbered list read from a script (a chapter's lines, the event table, a menu's entries).
// A list read from a parsed script points into the memory that parse keeps its texts in and
// holds that memory, so reading thousands of lines copies none of them; lines added one by one
// are copied into rooms of the list's own that never move.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ScriptLines {
public:
    using const_iterator = std::vector<std::string_view>::const_iterator;

    ScriptLines() = default;
    ScriptLines(std::initializer_list<std::string_view> lines);
    // Copies share what the lines point into; each adds its own lines to rooms of its own.
    ScriptLines(const ScriptLines& other);
    ScriptLines& operator=(const ScriptLines& other);
    ScriptLines(ScriptLines&& other) noexcept;
    ScriptLines& operator=(ScriptLines&& other) noexcept;

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // Valid as long as the list, or a copy of it, is. Const, so that assigning to a line (which
    // would change nothing) does not compile.
    const std::string_view operator[](size_t i) const { return lines_[i]; }
    const std::string_view front() const { return lines_.front(); }
    const std::string_view back() const { return lines_.back(); }
    const_iterator begin() const { return lines_.begin(); }
    const_iterator end() const { return lines_.end(); }

    void reserve(size_t lines) { lines_.reserve(lines); }
    // Lets the list point into `memory` without copying: `memory` is kept with the list.
    void keep(std::shared_ptr<const void> memory);
    // A line that lives in memory the list keeps (see keep), taken as it is.
    void pushKept(std::string_view line) { lines_.push_back(line); }
    // A line copied into the list's own rooms.
    void push_back(std::string_view line);
    void clear();
    // Each line as its own string, for code that keeps lines past the list.
    std::vector<std::string> strings() const;

    bool operator==(const ScriptLines& other) const { return lines_ == other.lines_; }

private:
    void newRoom(size_t bytes);  // the room the next copied lines go into

    std::vector<std::string_view> lines_;
    std::vector<std::shared_ptr<const void>> kept_;  // what the lines point into
    char* roomNext_ = nullptr;  // free bytes in the last room of this list's own
    size_t roomLeft_ = 0;
};
