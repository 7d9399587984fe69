#pragma once
// The --trace file: scene switches, host calls and log lines, one per line, each starting with
// its kind ("scene", "host", "log").
#include <fstream>
#include <string>

namespace runner {

class Trace {
public:
    // False and the reason ("PATH: the system's error") when the file cannot be written.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // Line breaks inside `text` are written as "\n" so that one event stays one line.
    void write(const char* kind, const std::string& text);

private:
    std::ofstream out_;
};

}  // namespace runner
