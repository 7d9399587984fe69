#pragma once
// The resource folder being written: a file is only rewritten when its bytes change, so
// timestamps (and whatever depends on them) stay put between runs.
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

class OutputFolder {
public:
    explicit OutputFolder(std::string dir) : dir_(std::move(dir)) {}
    bool prepare(std::string& error);  // creates the folder
    // Writes name inside the folder unless it already holds exactly these bytes.
    bool write(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);
    bool write(const std::string& name, const std::string& text, std::string& error);
    const std::string& dir() const { return dir_; }
    int written() const { return written_; }
    int unchanged() const { return unchanged_; }
    const std::vector<std::string>& writtenNames() const { return writtenNames_; }

private:
    std::string dir_;
    int written_ = 0, unchanged_ = 0;
    std::vector<std::string> writtenNames_;
};

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out);
bool readFileText(const std::string& path, std::string& out);

}  // namespace contentgen
