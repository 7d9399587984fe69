/*
 * Keeps a list of text views together with shared ownership of the memory behind them. push_back
 * copies a line and a terminating zero into the current room, and newRoom opens another when the
 * line does not fit. Rooms are never resized, so earlier views stay valid. Copied lists share the
 * memory but not the free space in it.
 */
#include "ScriptLines.h"

#include <cstring>
#include <utility>

namespace {
constexpr size_t kRoomBytes = 4096;
}  // namespace

ScriptLines::ScriptLines(std::initializer_list<std::string_view> lines) {
    // One room is sized for all lines with their terminators: "ab" and "c" need 3 + 2 = 5 bytes.
    size_t bytes = 0;
    for (std::string_view line : lines) bytes += line.size() + 1;
    lines_.reserve(lines.size());
    if (bytes > 0) newRoom(bytes);
    for (std::string_view line : lines) push_back(line);
}

// The room members keep their defaults, so the copy's first push_back opens a new room instead of
// writing into the other's.
ScriptLines::ScriptLines(const ScriptLines& other) : lines_(other.lines_), kept_(other.kept_) {}

ScriptLines& ScriptLines::operator=(const ScriptLines& other) {
    if (this == &other) return *this;
    lines_ = other.lines_;
    kept_ = other.kept_;
    // The rest of the other's room is the other's to fill.
    roomNext_ = nullptr;
    roomLeft_ = 0;
    return *this;
}

ScriptLines::ScriptLines(ScriptLines&& other) noexcept
    : lines_(std::move(other.lines_)), kept_(std::move(other.kept_)), roomNext_(other.roomNext_),
      roomLeft_(other.roomLeft_) {
    // Resets the source's room pointer too, which would otherwise still lead into memory this list
    // now fills.
    other.clear();
}

ScriptLines& ScriptLines::operator=(ScriptLines&& other) noexcept {
    if (this == &other) return *this;
    lines_ = std::move(other.lines_);
    kept_ = std::move(other.kept_);
    roomNext_ = other.roomNext_;
    roomLeft_ = other.roomLeft_;
    other.clear();
    return *this;
}

void ScriptLines::keep(std::shared_ptr<const void> memory) {
    if (memory) kept_.push_back(std::move(memory));
}

void ScriptLines::push_back(std::string_view line) {
    const size_t need = line.size() + 1;
    if (need > roomLeft_) newRoom(need > kRoomBytes ? need : kRoomBytes);
    // An empty view may have a null pointer, which memcpy must not get.
    if (!line.empty()) std::memcpy(roomNext_, line.data(), line.size());
    roomNext_[line.size()] = '\0';
    lines_.emplace_back(roomNext_, line.size());
    roomNext_ += need;
    roomLeft_ -= need;
}

void ScriptLines::newRoom(size_t bytes) {
    std::shared_ptr<char[]> room(new char[bytes]);
    roomNext_ = room.get();
    roomLeft_ = bytes;
    kept_.push_back(std::move(room));
}

void ScriptLines::clear() {
    lines_.clear();
    kept_.clear();
    roomNext_ = nullptr;
    roomLeft_ = 0;
}

std::vector<std::string> ScriptLines::strings() const { return {lines_.begin(), lines_.end()}; }
