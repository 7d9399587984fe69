#pragma once
// The switch page's download off the game thread. The host may ask from any thread; the
// result waits until the game thread collects it between two frames, so no frame waits on
// the network and no scene sees a record half-way through an update.
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "Data_Base.h"
#include "RemoteSwitches.h"

class SwitchTransfer {
public:
    SwitchTransfer() = default;
    SwitchTransfer(const SwitchTransfer&) = delete;
    SwitchTransfer& operator=(const SwitchTransfer&) = delete;
    // Ends a running transfer early and waits for its thread.
    ~SwitchTransfer();

    // Any thread: starts a download of the configured address and returns at once. While one
    // runs (or waits to be collected) the request joins it: that transfer's digest answers it.
    // False then.
    bool Start();
    // Game thread: a finished transfer is logged, applied to `s` and reported to the host.
    // True when one was.
    bool Collect(Data_Switch& s);
    bool Running() const;

private:
    void Run(std::string url, RemoteSwitches::Limits limits);

    mutable std::mutex mutex_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool busy_ = false;  // from Start until Collect
    int joined_ = 0;     // requests that came while busy
    std::optional<RemoteSwitches::Result> result_;
};
