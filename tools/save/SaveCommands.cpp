/*
 * Carries out the three commands on top of the save file functions: show a file as JSON, list the
 * differences of two files, and change one field. Results go to one stream and messages to the
 * other, so the output can be piped on. Each command loads and checks its input first and stops
 * with the error code at the first failure. Only Set writes a file, and it does so after the new
 * value has been accepted.
 */
#include "SaveCommands.h"

#include "FileUtils.h"
#include "JsonText.h"
#include "SaveFile.h"

namespace savetool {

namespace {
// Kept apart from 1, which DiffFiles returns for files that differ.
constexpr int kError = 2;
}

int Show(const std::string& path, std::ostream& out, std::ostream& err) {
    SaveFile file;
    std::string error;
    if (!Load(path, file, error)) {
        err << "lumen-save: " << error << "\n";
        return kError;
    }
    out << JsonText(ToJson(file)) << "\n";
    return 0;
}

int DiffFiles(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err) {
    SaveFile fa, fb;
    std::string error;
    std::vector<Difference> differences;
    bool otherBytes = false;
    // The steps run from left to right and stop at the first failure, so error holds the message
    // of exactly that step.
    if (!Load(a, fa, error) || !Load(b, fb, error) || !Diff(fa, fb, differences, otherBytes, error)) {
        err << "lumen-save: " << error << "\n";
        return kError;
    }
    // Compact JSON escapes tabs and line breaks inside texts, so each difference stays on one line
    // with two tabs between its columns.
    for (const Difference& d : differences)
        out << d.path << "\t" << JsonText(d.a, false) << "\t" << JsonText(d.b, false) << "\n";
    if (otherBytes) out << "(bytes outside the named fields differ too)\n";
    // A difference only in unnamed bytes has no line of its own but still gives 1.
    return differences.empty() && !otherBytes ? 0 : 1;
}

int Set(const std::string& path, const std::string& field, const std::string& value, const std::string& output,
        std::ostream& out, std::ostream& err) {
    SaveFile file;
    std::string error;
    Leaf leaf;
    // Load must come first, since holdsRecord depends on the kind it finds, and that decides which
    // names Resolve accepts.
    if (!Load(path, file, error) || !Resolve(file.holdsRecord(), field, leaf, error)) {
        err << "lumen-save: " << error << "\n";
        return kError;
    }
    // The old value has to be read now, because WriteLeaf overwrites it in place.
    const auto before = ReadLeaf(file.bytes, leaf);
    if (!WriteLeaf(file.bytes, leaf, value, error)) {
        err << "lumen-save: " << error << "\n";
        return kError;
    }
    const std::string target = output.empty() ? path : output;
    // The whole file is written back from memory, so bytes outside the changed field stay as they
    // were loaded.
    if (!engine::FileUtils::writeFileAtomic(target, file.bytes.data(), file.bytes.size())) {
        err << "lumen-save: cannot write " << target << "\n";
        return kError;
    }
    // The new value is read back from the bytes instead of echoing the argument, so it shows what
    // was stored: "0.10" in a float field appears as 0.1.
    out << leaf.path << ": " << JsonText(before, false) << " -> " << JsonText(ReadLeaf(file.bytes, leaf), false)
        << " (" << target << ")\n";
    return 0;
}

}  // namespace savetool
