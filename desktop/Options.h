#pragma once
// The command line of `lumen`.
#include <optional>
#include <string>
#include <vector>

namespace runner {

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

}  // namespace runner
