#include "Trace.h"

#include <cerrno>
#include <cstring>

namespace runner {

bool Trace::open(const std::string& path, std::string& error) {
    errno = 0;
    out_.open(path, std::ios::out | std::ios::trunc);
    if (out_.is_open()) return true;
    const int err = errno;
    error = path + ": " + (err ? std::strerror(err) : "cannot be opened");
    return false;
}

void Trace::write(const char* kind, const std::string& text) {
    if (!out_.is_open()) return;
    out_ << kind << ' ';
    for (char c : text) {
        if (c == '\n') out_ << "\\n";
        else if (c != '\r') out_ << c;
    }
    // Flushed per line: the trace is most wanted when the run crashes.
    out_ << std::endl;
}

}  // namespace runner
