/*
 * Runs one page download at a time on a worker thread and hands its result to the game thread.
 * Start marks the transfer busy, Run stores the result, and Collect takes it and clears the mark.
 * The mutex guards the result, the mark and the count of joined requests.
 */
#include "SwitchTransfer.h"

#include <string>
#include <utility>

#include "Log.h"

SwitchTransfer::~SwitchTransfer() {
    // Set before the join, which could otherwise last until the transfer's time limit.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

bool SwitchTransfer::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_) {
        ++joined_;
        return false;
    }
    // The previous worker has handed over its result and is gone or about to be.
    if (worker_.joinable()) worker_.join();
    busy_ = true;
    cancel_ = false;
    const std::string url = RemoteSwitches::Address();
    // Nothing to download: the answer is ready for the next frame without a thread.
    if (url.empty()) {
        result_ = RemoteSwitches::Fetch(url, RemoteSwitches::CurrentLimits());
        return true;
    }
    worker_ = std::thread(&SwitchTransfer::Run, this, url, RemoteSwitches::CurrentLimits());
    return true;
}

void SwitchTransfer::Run(std::string url, RemoteSwitches::Limits limits) {
    // Fetched without the lock, so Start, Collect and Running never wait on the network.
    RemoteSwitches::Result r = RemoteSwitches::Fetch(url, limits, &cancel_);
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = std::move(r);
}

bool SwitchTransfer::Collect(Data_Switch& s) {
    std::optional<RemoteSwitches::Result> result;
    int joined = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!result_) return false;
        result.swap(result_);
        joined = joined_;
        joined_ = 0;
        busy_ = false;
    }
    if (joined > 0) engine::log("switch page: %d more request(s) came during this transfer; it answers them", joined);
    // Published after the lock is released, so a new Start need not wait for it.
    RemoteSwitches::Publish(*result, s);
    return true;
}

bool SwitchTransfer::Running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_;
}
