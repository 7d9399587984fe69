/*
 * Puts files into one folder, leaving alone those whose bytes already match, and loads whole files
 * into memory. Call prepare before write, since write does not create the folder itself. Both
 * write overloads end in the byte version, which compares, writes a temporary file and renames it
 * over the target, updating the counts and names that callers read afterwards.
 */
#include "OutputFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace contentgen {

namespace fs = std::filesystem;

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool readFileText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool OutputFolder::prepare(std::string& error) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_)) {
        error = "cannot create " + dir_ + ": " + ec.message();
        return false;
    }
    return true;
}

bool OutputFolder::write(const std::string& name, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    std::string path = (fs::path(dir_) / name).string();
    std::error_code ec;
    // Comparing sizes first spares reading a file that must differ. A missing file fails the first
    // test and goes straight to writing.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::vector<uint8_t> old;
        if (readFileBytes(path, old) && old == bytes) {
            ++unchanged_;
            return true;
        }
    }
    // Write beside and rename, so a reader never sees half a file.
    std::string tmp = path + ".tmp";
    {
        // The stream lives only in this block, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            error = "cannot write " + tmp;
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    // Reached only after the rename succeeded, so a failed write changes neither the count nor the
    // list.
    ++written_;
    writtenNames_.push_back(name);
    return true;
}

bool OutputFolder::write(const std::string& name, const std::string& text, std::string& error) {
    return write(name, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace contentgen
