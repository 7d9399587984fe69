#pragma once
// The content set the linter reads: every file of the folders (an earlier folder wins), the
// frames of every sprite sheet, and each script file parsed by the game's own reader with the
// line of each of its keys.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "HXmlParse.h"

namespace lint {

struct ScriptFile {
    std::string name;
    std::string path;
    std::string bytes;
    engine::Ptr<HXmlParse> doc;  // null when the file is not UTF-8 or not well-formed
    size_t badByte = std::string::npos;  // offset of the first byte that is not UTF-8
    std::string parseError;
    // Element name (a view into `bytes`) -> line of its last start tag.
    std::unordered_map<std::string_view, int> keyLines;

    int LineOf(std::string_view key) const {
        auto it = keyLines.find(key);
        return it == keyLines.end() ? 0 : it->second;
    }
    int LineAt(size_t offset) const;
    std::optional<std::string_view> Find(std::string_view key) const {
        if (!doc) return std::nullopt;
        return doc->find(key);
    }
    // The numbered list prefix + first, prefix + first + 1, ... as the game reads it (up to the
    // first missing or empty value), uncut.
    std::vector<std::string_view> Numbered(std::string_view prefix, int first = 1) const;
    // Keys prefix + n (decimal, as the game writes them) present in the file, whatever their order.
    std::vector<int> NumbersOf(std::string_view prefix) const;
};

class Content {
public:
    // Indexes the folders, reads every script file (".xml") and the sprite sheets (".plist").
    void Load(const std::vector<std::string>& folders, unsigned threads);

    const ScriptFile* Script(const std::string& name) const {
        auto it = scripts_.find(name);
        return it == scripts_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, ScriptFile>& Scripts() const { return scripts_; }
    // A file of the content set, or a frame of one of its sprite sheets.
    bool HasPicture(const std::string& name) const {
        return files_.count(name) > 0 || frames_.count(name) > 0;
    }
    bool HasFile(const std::string& name) const { return files_.count(name) > 0; }
    const std::vector<std::string>& MissingFolders() const { return missingFolders_; }

private:
    std::unordered_map<std::string, std::string> files_;  // name -> path
    std::unordered_set<std::string> frames_;
    std::map<std::string, ScriptFile> scripts_;
    std::vector<std::string> missingFolders_;
};

// Offset of the first byte that does not belong to a well-formed UTF-8 character, or npos.
size_t FirstBadUtf8(std::string_view bytes);

}  // namespace lint
