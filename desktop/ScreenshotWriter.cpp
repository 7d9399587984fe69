/*
 * Hands shots from the caller to one worker thread through a queue guarded by `mutex_`. `write`
 * adds a shot, `work` takes them off one by one, and `finish` waits for the worker to run dry and
 * collects the first failure. Both sides wait on `changed_`, so each change wakes all waiters.
 */
#include "ScreenshotWriter.h"

#include <utility>

#include "Headless.h"
#include "PngEncoder.h"

namespace runner {

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ScreenshotWriter::write(std::string path, std::vector<uint8_t> rgba, int width, int height) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Shot{std::move(path), std::move(rgba), width, height});
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
}

bool ScreenshotWriter::finish(std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: the last shot may be off the queue and still being encoded,
    // which `busy_` tells.
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
    if (failed_.empty()) return true;
    error = "cannot write " + failed_;
    failed_.clear();
    return false;
}

void ScreenshotWriter::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        Shot shot = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Encoding and writing run unlocked, so `write` need not wait for them.
        lock.unlock();
        std::string png;
        const bool ok = engine::encodePngRgba(shot.rgba.data(), shot.width, shot.height, shot.width * 4, png) &&
                        engine::writeScreenshotFile(shot.path, png);
        lock.lock();
        busy_ = false;
        if (!ok && failed_.empty()) failed_ = shot.path;
        changed_.notify_all();
    }
}

}  // namespace runner
