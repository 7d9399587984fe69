#pragma once
// File lookup confined to the search paths, and the writable folder. A name that is absolute
// or leads outside a search path ("..", a link out of the folder) is refused and logged.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& get();
    void reset();  // no search paths, no writable folder

    void setSearchPaths(std::vector<std::string> dirs);  // earlier folders win
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of a resource, or "" when it is in no search path or the name is refused.
    std::string fullPathFor(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPathFor(name).empty(); }
    // The whole file; false (and one log line) when missing or unreadable.
    bool readResource(const std::string& name, std::string& out) const;

    // Only remembered: the folder is made by the first write into it, so a run that writes
    // nothing leaves nothing behind.
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writable_; }
    // Call before writing `path`: makes the writable folder when the path lies directly in it
    // and it is missing. False (and one log line) only when it cannot be made.
    bool prepareToWrite(const std::string& path) const;
    // Why `dir` can neither be used nor made as a folder ("" when it can).
    static std::string folderProblem(const std::string& dir);
    // Path of a plain file name inside the writable folder; "" for a name with a separator
    // or "..", or when there is no writable folder.
    std::string writableFile(const std::string& name) const;

    // Helpers on plain paths.
    static bool readFile(const std::string& path, std::string& out);
    static bool fileExists(const std::string& path);
    // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`,
    // so a crash never leaves a truncated file. Makes the writable folder as prepareToWrite does.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size);
    static bool isSafeRelativeName(const std::string& name);

private:
    std::string resolve(const std::string& name, bool& refused) const;

    std::vector<std::string> searchPaths_;
    std::string writable_;
};

}  // namespace engine
