/*
 * Passes text through one process-wide state: log() formats and hands over to logLine(), which
 * under the lock echoes the line, calls the sink and then stores it. The logbuf functions read and
 * change that same state, and a message box is both recorded there and sent through log().
 * QuietStderr works apart from it, on the process's stderr descriptor.
 */
#include "Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> sink;
    bool echo = true;
    std::vector<MessageBoxRecord> boxes;
    // Lines may come from any thread (a download, a linter's workers); a sink may log again.
    std::recursive_mutex mutex;
};

// Built on first use, so logging from another static object's constructor finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // A va_list can be walked only once, so measuring uses the copy and writing the original. For
    // "%d" with 42, n is 2 and the second call gets 3 bytes, the last for the terminator.
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<size_t>(n));
        std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    }
    va_end(args);
    logLine(line);
}

void logLine(const std::string& line) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // A sink that logs would recurse; hold it aside while it runs.
    if (s.sink) {
        auto sink = std::move(s.sink);
        s.sink = nullptr;
        sink(line);
        // A sink installed during the call stays; otherwise the one held aside returns.
        if (!s.sink) s.sink = std::move(sink);
    }
    // Stored after the sink ran, so lines the sink logs come before the one that caused them.
    s.lines.push_back(line);
}

namespace logbuf {

const std::vector<std::string>& lines() { return state().lines; }

bool contains(const std::string& text) {
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    for (const std::string& l : state().lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void clear() {
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    state().lines.clear();
}

void setSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::recursive_mutex> hold(state().mutex);
    state().sink = std::move(sink);
}

void setEcho(bool toStderr) { state().echo = toStderr; }

void reset() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> hold(s.mutex);
    s.lines.clear();
    s.sink = nullptr;
    s.echo = true;
    s.boxes.clear();
}

}  // namespace logbuf

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // A saved_ of -1 tells the destructor there is nothing to restore.
    if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed while stderr still points at /dev/null, so leftover noise is dropped.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

void showMessageBox(const std::string& title, const std::string& text) {
    state().boxes.push_back({title, text});
    log("MessageBox: %s: %s", title.c_str(), text.c_str());
}

const std::vector<MessageBoxRecord>& shownMessageBoxes() { return state().boxes; }

void clearMessageBoxes() { state().boxes.clear(); }

}  // namespace engine
