#include "FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Log.h"

namespace engine {

namespace {

bool hasDotDot(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (!::realpath(p.c_str(), buf)) return "";
    return buf;
}

bool isInside(const std::string& real, const std::string& dir) {
    if (dir == "/") return true;
    return real.size() > dir.size() && real.compare(0, dir.size(), dir) == 0 &&
           real[dir.size()] == '/';
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool makeDirs(const std::string& dir) {
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        if (cur.empty()) continue;
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

FileUtils& FileUtils::get() {
    static FileUtils instance;
    return instance;
}

void FileUtils::reset() {
    searchPaths_.clear();
    writable_.clear();
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) { searchPaths_ = std::move(dirs); }

void FileUtils::addSearchPath(const std::string& dir) { searchPaths_.push_back(dir); }

bool FileUtils::isSafeRelativeName(const std::string& name) {
    return !name.empty() && name.front() != '/' && !hasDotDot(name) &&
           name.find('\0') == std::string::npos;
}

namespace {

enum class Walk { Plain, Missing, Unsure };

// Steps through the name's components below its folder without following any of them (the
// last one only when `last` is set). Plain: each exists and none is a link, so the file's real
// path is the folder's real path plus the name. Missing: one is absent, and so is the whole
// name. Unsure: a link, or a "." or empty component, for realpath to settle.
Walk walkName(const std::string& candidate, size_t nameStart, bool last = true) {
    std::string prefix;
    size_t start = nameStart;
    while (start <= candidate.size()) {
        size_t end = candidate.find('/', start);
        if (end == std::string::npos) end = candidate.size();
        const size_t length = end - start;
        if (length == 0 || (length == 1 && candidate[start] == '.')) return Walk::Unsure;
        if (end == candidate.size() && !last) break;
        const char* path = candidate.c_str();
        if (end < candidate.size()) {
            prefix.assign(candidate, 0, end);
            path = prefix.c_str();
        }
        struct stat st;
        if (::lstat(path, &st) != 0) return Walk::Missing;
        if (S_ISLNK(st.st_mode)) return Walk::Unsure;
        start = end + 1;
    }
    return Walk::Plain;
}

// All of an open file. A plain file with a size goes into a string one byte longer, so that
// the read that fills it also shows where it ends; anything else (a pipe, a file of the
// system's that claims no size, one that grew meanwhile) is read on until it ends.
bool readAll(int fd, std::string& out) {
    struct stat st;
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    std::string data(plain ? static_cast<size_t>(st.st_size) + 1 : 65536, '\0');
    size_t filled = 0;
    for (;;) {
        if (filled == data.size()) data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        filled += static_cast<size_t>(n);
        // A plain file that came up short has ended.
        if (plain && filled < data.size()) break;
    }
    data.resize(filled);
    out = std::move(data);
    return true;
}

}  // namespace

// Logs a refusal and sets `refused`; a name that is simply absent is not logged here.
std::string FileUtils::resolve(const std::string& name, bool& refused) const {
    refused = false;
    if (!isSafeRelativeName(name)) {
        refused = true;
        log("FileUtils: refused resource name \"%s\"", name.c_str());
        return "";
    }
    for (const std::string& dir : searchPaths_) {
        const std::string candidate = join(dir, name);
        // Without a link below the folder the file lies in it, wherever the folder really is;
        // that saves resolving both paths on every lookup.
        if (!dir.empty()) {
            const Walk walk = walkName(candidate, candidate.size() - name.size());
            if (walk == Walk::Missing) continue;
            if (walk == Walk::Plain) return candidate;
        }
        if (!fileExists(candidate)) continue;
        // A link may point anywhere; only what really lies in the folder is served.
        const std::string real = realPath(candidate);
        const std::string realDir = realPath(dir);
        if (real.empty() || realDir.empty() || !isInside(real, realDir)) {
            refused = true;
            log("FileUtils: refused resource \"%s\": it leads outside %s", name.c_str(),
                dir.c_str());
            return "";
        }
        return candidate;
    }
    return "";
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    bool refused;
    return resolve(name, refused);
}

bool FileUtils::readResource(const std::string& name, std::string& out) const {
    // The common case in one go: a name without links below its folder is opened without
    // following its last component, which spares the lookup's separate look at it.
    if (isSafeRelativeName(name)) {
        for (const std::string& dir : searchPaths_) {
            if (dir.empty()) break;
            const std::string candidate = join(dir, name);
            const Walk walk = walkName(candidate, candidate.size() - name.size(), false);
            if (walk == Walk::Missing) continue;
            if (walk == Walk::Unsure) break;
            const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                if (errno == ENOENT || errno == ENOTDIR) continue;
                break;  // a link, or a file that cannot be opened: the careful way decides
            }
            const bool ok = readAll(fd, out);
            ::close(fd);
            if (!ok) log("FileUtils: cannot read %s", candidate.c_str());
            return ok;
        }
    }
    bool refused;
    const std::string path = resolve(name, refused);
    if (path.empty()) {
        if (!refused) log("FileUtils: resource not found: %s", name.c_str());
        return false;
    }
    if (!readFile(path, out)) {
        log("FileUtils: cannot read %s", path.c_str());
        return false;
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    writable_ = d;
}

bool FileUtils::prepareToWrite(const std::string& path) const {
    if (writable_.empty() || folderOf(path) != writable_) return true;
    struct stat st;
    if (::stat(writable_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (makeDirs(writable_)) return true;
    log("FileUtils: cannot create writable folder %s: %s", writable_.c_str(), std::strerror(errno));
    return false;
}

std::string FileUtils::folderProblem(const std::string& dir) {
    if (dir.empty()) return "no folder named";
    // The nearest part of the path that exists decides: a folder that may be written to, or
    // the folder itself.
    std::string at = dir;
    while (at.size() > 1 && at.back() == '/') at.pop_back();
    for (;;) {
        struct stat st;
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return at + " is not a folder";
            if (::access(at.c_str(), W_OK | X_OK) != 0) return at + ": " + std::strerror(errno);
            return "";
        }
        if (errno != ENOENT && errno != ENOTDIR) return at + ": " + std::strerror(errno);
        const std::string up = folderOf(at);
        if (up == at) return at + ": " + std::strerror(ENOENT);
        at = up;
    }
}

std::string FileUtils::writableFile(const std::string& name) const {
    if (writable_.empty()) return "";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return "";
    return join(writable_, name);
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = readAll(fd, out);
    ::close(fd);
    return ok;
}

bool FileUtils::fileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileUtils::writeFileAtomic(const std::string& path, const void* data, size_t size) {
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    auto fail = [&](const char* what) {
        const int err = errno;
        ::unlink(tmp.c_str());
        log("FileUtils: cannot write %s (%s: %s)", path.c_str(), what, std::strerror(err));
        return false;
    };
    if (!get().prepareToWrite(path)) return fail("create the folder");
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail("open");
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    const bool flushed = written && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    if (std::fclose(f) != 0 || !flushed) return fail(written ? "flush" : "write");
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    // The rename itself lives in the folder's entry; make it durable too.
    const int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
