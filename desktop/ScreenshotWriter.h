#pragma once
// Encodes and writes screenshots on a thread of its own, so that a headless run goes on playing
// while the PNG of its last shot is made. Shots are written in the order they were taken.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace runner {

class ScreenshotWriter {
public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter();  // writes what is still queued
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Queues a shot: `rgba` holds rows of width * 4 bytes.
    void write(std::string path, std::vector<uint8_t> rgba, int width, int height);
    // Waits until every queued shot is written. False, with "cannot write PATH" for the first
    // shot that failed since the last call, when one did.
    bool finish(std::string& error);

private:
    struct Shot {
        std::string path;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
    };
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Shot> queue_;
    bool busy_ = false;  // the worker holds a shot taken off the queue
    bool stopping_ = false;
    std::string failed_;  // the first path that could not be written
    std::thread worker_;  // started with the first shot
};

}  // namespace runner
