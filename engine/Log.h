#pragma once
// The debug log: every line goes to stderr (unless muted), to an optional sink (the runner's
// trace file) and to a buffer that tests read and clear.
#include <functional>
#include <string>
#include <vector>

namespace engine {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

namespace logbuf {
const std::vector<std::string>& lines();
bool contains(const std::string& text);  // any line containing text
void clear();
void setSink(std::function<void(const std::string&)> sink);  // nullptr removes it
void setEcho(bool toStderr);                                 // default true
void reset();  // no lines, no sink, echo on, no message boxes
}  // namespace logbuf

// While one lives, what the process writes to stderr is dropped: for library calls that print
// their own noise (audio and video drivers probing for devices) when their result says all.
// The log's own lines are dropped too, so log after it has gone.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// The platform message box. Non-blocking here: it logs "MessageBox: <title>: <text>" and is
// remembered so that tests can read the last one.
void showMessageBox(const std::string& title, const std::string& text);
struct MessageBoxRecord { std::string title, text; };
const std::vector<MessageBoxRecord>& shownMessageBoxes();
void clearMessageBoxes();

}  // namespace engine
