#pragma once
// The commands of lumen-save; each returns the process's exit code (2 on an error).
#include <ostream>
#include <string>

namespace savetool {

int Show(const std::string& path, std::ostream& out, std::ostream& err);
// 0 when the files are the same in every field, 1 when they differ.
int DiffFiles(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err);
// Writes `output` (the file itself when empty) atomically.
int Set(const std::string& path, const std::string& field, const std::string& value, const std::string& output,
        std::ostream& out, std::ostream& err);

}  // namespace savetool
