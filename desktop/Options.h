#pragma once
// The command line of `lumen`.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// The save files `--load` takes, told apart by the names the game gives them.
enum class SaveKind { Quick, Slot, CarryOver };
// Every save file is one raw save record of this size (the game checks it against its record).
constexpr std::size_t kSaveRecordBytes = 7068;

struct Options {
    std::vector<std::string> resources;  // searched before the default folder, earlier first
    std::string writable = "lumen-data";  // relative to the working directory
    int platform = 3;
    int frameWidth = 480, frameHeight = 320;
    bool headless = false, window = false;
    std::string scenario;
    std::optional<unsigned> seed;
    std::optional<std::string> switches;  // the text of a switch page, applied at start
    bool chapterSelect = false;           // the title offers the chapter select
    std::optional<std::string> switchPage;  // address of the remote switch page; none = no fetch
    // A new game at this chapter (and line, 1-based) instead of the logo and the title.
    std::optional<int> chapter, line;
    // A save file to start from, as the title's continue would; its kind and slot number.
    std::string load;
    SaveKind loadKind = SaveKind::Quick;
    int loadSlot = 0;
    std::string trace;
    std::string screenshots;  // "" = the writable folder
    // Headless runs draw a frame only when it is read (a screenshot); this draws every frame.
    bool drawEveryFrame = false;
    bool help = false;

    // A scenario runs headless unless a window is asked for.
    bool runsHeadless() const { return headless || (!scenario.empty() && !window); }
    const std::string& screenshotFolder() const { return screenshots.empty() ? writable : screenshots; }
};

// args excludes the program name. False and a one-line reason on a bad command line.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usageText();

// The kind of save file a path names (by its file name) and, for a slot file, its slot; false
// with the reason when it is no save file the game writes or not one record long.
bool saveFileKind(const std::string& path, SaveKind& kind, int& slot, std::string& error);

}  // namespace runner
