/*
 * Queues pictures on a `ScreenshotWriter` and reads the PNG files back to see what reached the
 * disk. The red value of each picture identifies its shot, so a mixed-up or damaged file shows as
 * a wrong number. One test collects the results through `finish`, the other relies on the writer's
 * destructor.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenshotWriter.h"

namespace fs = std::filesystem;

namespace {

// A picture of one colour whose red channel says which shot it is.
std::vector<uint8_t> Picture(int w, int h, uint8_t red) {
    // The cast comes first so that the whole product is computed as `size_t`, with four bytes per
    // pixel.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 1] = 10;
        rgba[i + 2] = 20;
        rgba[i + 3] = 255;
    }
    return rgba;
}

// Returns the red value of the top left pixel, or 0 if the file cannot be loaded or converted.
uint8_t RedOf(const fs::path& file) {
    SDL_Surface* shot = IMG_Load(file.c_str());
    if (!shot) return 0;
    // The loaded surface may have another pixel layout. RGBA32 means bytes in the order red,
    // green, blue, alpha on any machine, so byte 0 is red.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    if (!rgba) return 0;
    const uint8_t red = static_cast<const uint8_t*>(rgba->pixels)[0];
    SDL_FreeSurface(rgba);
    return red;
}

class ScreenshotWriterTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lumen-shots-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

}  // namespace

TEST_F(ScreenshotWriterTest, FinishWaitsForEveryShotAndReportsTheFirstFailure) {
    runner::ScreenshotWriter writer;
    for (int i = 0; i < 6; ++i)
        writer.write((root_ / ("shot" + std::to_string(i) + ".png")).string(), Picture(48, 32, uint8_t(40 * i)), 48, 32);
    // The folder `missing` is never created, so both writes fail, and the message must name the
    // first of them.
    writer.write((root_ / "missing" / "a.png").string(), Picture(4, 4, 1), 4, 4);
    writer.write((root_ / "missing" / "b.png").string(), Picture(4, 4, 1), 4, 4);
    std::string error;
    EXPECT_FALSE(writer.finish(error));
    EXPECT_EQ(error, "cannot write " + (root_ / "missing" / "a.png").string());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(RedOf(root_ / ("shot" + std::to_string(i) + ".png")), 40 * i) << i;
    // A failure is reported once; what follows is judged on its own.
    error.clear();
    writer.write((root_ / "later.png").string(), Picture(4, 4, 7), 4, 4);
    EXPECT_TRUE(writer.finish(error)) << error;
    EXPECT_EQ(RedOf(root_ / "later.png"), 7);
    EXPECT_TRUE(writer.finish(error));  // nothing queued
}

TEST_F(ScreenshotWriterTest, ShotsStillQueuedAreWrittenWhenTheWriterGoes) {
    {
        // The inner block ends the writer's life without a call to `finish`, so its destructor
        // must leave all four files complete.
        runner::ScreenshotWriter writer;
        for (int i = 0; i < 4; ++i)
            writer.write((root_ / ("queued" + std::to_string(i) + ".png")).string(), Picture(480, 320, uint8_t(i + 1)),
                         480, 320);
    }
    // The reds run from 1 to 4, so the 0 that `RedOf` gives for an unreadable file cannot pass.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RedOf(root_ / ("queued" + std::to_string(i) + ".png")), i + 1) << i;
}
