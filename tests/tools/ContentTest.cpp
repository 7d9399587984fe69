// The demo content as generated into the build's resource folder: what the engine's tests,
// the benchmark and the logo scene load must be there with the promised sizes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <regex>

#include <filesystem>

#include "OggVorbis.h"
#include "OutputFolder.h"
#include "PictureManifest.h"

using namespace contentgen;

namespace {
std::string resource(const std::string& name) { return std::string(LUMEN_RESOURCES) + "/" + name; }

// On failure w and h keep their old values and the reason stays in IMG_GetError, which callers
// print.
bool pngSize(const std::string& name, int& w, int& h) {
    SDL_Surface* s = IMG_Load(resource(name).c_str());
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

struct Frame { int x, y, w, h; };

// Matches the sheet text with regular expressions, so attribute order and single spaces must be
// just as written here. A frame laid out differently is skipped rather than reported, and a
// repeated name keeps the last entry. If the file can't be read, the map is empty and image is
// left alone.
std::map<std::string, Frame> sheetFrames(const std::string& sheet, std::string& image) {
    std::string text;
    std::map<std::string, Frame> frames;
    if (!readFileText(resource(sheet), text)) return frames;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("<sheet image=\"([^\"]+)\">"))) image = m[1];
    std::regex frame("<frame name=\"([^\"]+)\" x=\"(\\d+)\" y=\"(\\d+)\" w=\"(\\d+)\" h=\"(\\d+)\"/>");
    // The groups hold digits only, so stoi always has a number to parse. A negative coordinate
    // would not match, and its frame would be missing from the map.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it)
        frames[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])};
    return frames;
}
}  // namespace

TEST(DemoContent, LoosePicturesHaveTheirSizes) {
    struct Case { const char* name; int w, h; };
    const Case cases[] = {
        {"Default@2x.png", 480, 320}, {"CpLogo.png", 480, 320},
        {"TestSprite.png", 64, 64},   {"Leaf.png", 16, 16},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(c.name, w, h)) << c.name << ": " << IMG_GetError();
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
    }
}

TEST(DemoContent, EngineTestSheetHasItsFrames) {
    std::string image;
    // This call also fills image, which the size check below needs to find the picture.
    auto frames = sheetFrames("EngineTest.plist", image);
    EXPECT_EQ(image, "EngineTest.png");
    int aw = 0, ah = 0;
    ASSERT_TRUE(pngSize(image, aw, ah));
    std::map<std::string, std::pair<int, int>> want = {
        {"Button.png", {96, 40}},
        {"Button1.png", {96, 40}},
    };
    // The equal count rules out extra frames and the loop rules out missing ones, so together they
    // pin the exact set.
    EXPECT_EQ(frames.size(), want.size());
    for (const auto& [name, size] : want) {
        ASSERT_TRUE(frames.count(name)) << name;
        // Indexing would insert a zero frame for an unknown name; the count check above prevents
        // that.
        const Frame& f = frames[name];
        EXPECT_EQ(f.w, size.first) << name;
        EXPECT_EQ(f.h, size.second) << name;
        // A frame may touch the sheet's edge but not cross it: one at x 96 with width 96 needs a
        // sheet at least 192 wide.
        EXPECT_LE(f.x + f.w, aw) << name;
        EXPECT_LE(f.y + f.h, ah) << name;
    }
}

TEST(DemoContent, ParticleFileUsesALoosePicture) {
    std::string text;
    ASSERT_TRUE(readFileText(resource("TestLeaf.plist"), text));
    // The closing quote after 40 is part of the search, so a max of 400 would fail, while
    // attributes after it are free to change.
    EXPECT_NE(text.find("<particles texture=\"Leaf.png\" max=\"40\""), std::string::npos) << text;
}

TEST(DemoContent, MusicAndClickHaveTheirLengths) {
    struct Case { const char* name; double minSeconds, maxSeconds; };
    // Both bounds are inclusive and in seconds of decoded audio; the small lower bound for the
    // click still catches an empty clip.
    const Case cases[] = {{"Music9.ogg", 8, 20}, {"Sound1.ogg", 0.01, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readFileBytes(resource(c.name), bytes)) << c.name;
        DecodedAudio audio;
        std::string err;
        ASSERT_TRUE(decodeOgg(bytes, audio, err)) << c.name << ": " << err;
        EXPECT_GE(audio.seconds(), c.minSeconds) << c.name;
        EXPECT_LE(audio.seconds(), c.maxSeconds) << c.name;
    }
}

// One palette for the whole demo: a colour written in hex is one nobody chose from it.
TEST(DemoContent, EveryPictureColourIsNamedFromThePalette) {
    namespace fs = std::filesystem;
    // Counts the manifests checked, so that a moved or empty content folder fails at the end
    // instead of passing with nothing looked at.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(std::string(LUMEN_SOURCE_DIR) + "/content")) {
        std::string name = entry.path().filename().string();
        // rfind at position 0 is a prefix test: pictures.txt and pictures-home.txt pass, while
        // pictures.txt.orig is skipped for its extension.
        if (name.rfind("pictures", 0) != 0 || entry.path().extension() != ".txt") continue;
        ++files;
        std::string text;
        ASSERT_TRUE(readFileText(entry.path().string(), text)) << name;
        std::vector<PictureSpec> pics;
        ManifestError err;
        // The manifest must parse before its columns are read by position below.
        ASSERT_TRUE(parsePictureManifest(text, name, pics, err)) << err.text();
        for (const ManifestLine& line : splitManifest(text, false)) {
            // Words count from 0: name, sheet, size, shape, then colours. A line too short to have
            // colours or options gives empty strings, which pass.
            std::string colours = line.words.size() > 4 ? line.words[4] : "";
            std::string rest = line.words.size() > 5 ? line.rest(5) : "";
            EXPECT_EQ(colours.find('#'), std::string::npos) << name << ":" << line.number << " " << colours;
            // Past the colours, only these two options are searched, so a # in a label is allowed.
            for (const char* key : {"hairColor=#", "accent=#"})
                EXPECT_EQ(rest.find(key), std::string::npos) << name << ":" << line.number;
        }
    }
    EXPECT_GT(files, 0);
}

// The cast must tell apart by outline alone, before colour: hair and accessories differ.
TEST(DemoContent, TheGirlsHaveDifferentSilhouettes) {
    const char* cast[] = {"RoleYugiri1.png", "RoleMei1.png", "RoleAone1.png", "RoleHaruka1.png",
                          "RoleShiori1.png"};
    // One mask for each picture, one entry for each pixel, row by row from the top, so the same
    // index means the same spot in pictures of equal size.
    std::vector<std::vector<bool>> masks;
    for (const char* name : cast) {
        SDL_Surface* loaded = IMG_Load(resource(name).c_str());
        ASSERT_NE(loaded, nullptr) << name << ": " << IMG_GetError();
        // In RGBA32 the alpha is the fourth byte of a pixel on either byte order, which the byte
        // offset +3 below relies on. Rows are stepped by pitch because they may be padded beyond 4
        // * w bytes.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        std::vector<bool> mask;
        // The head and shoulders: the name tag below is the same plate for everyone.
        for (int y = 0; y < s->h / 2; ++y)
            for (int x = 0; x < s->w; ++x)
                mask.push_back(static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] > 128);
        SDL_FreeSurface(s);
        masks.push_back(std::move(mask));
    }
    // Starting j after i compares each pair once: five pictures give ten pairs.
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            // The loop below indexes both masks with one k, so unequal lengths must stop the test
            // here.
            ASSERT_EQ(masks[i].size(), masks[j].size());
            size_t apart = 0;
            // Each pixel that is solid in one picture and clear in the other adds 1; 250 such
            // pixels still fail, 251 pass.
            for (size_t k = 0; k < masks[i].size(); ++k) apart += masks[i][k] != masks[j][k];
            EXPECT_GT(apart, 250u) << cast[i] << " and " << cast[j];
        }
}
