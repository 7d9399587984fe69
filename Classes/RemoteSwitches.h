#pragma once
// The remote switch page: "Name=value;" entries that steer advertising, sharing and offer walls.
#include <atomic>
#include <cstddef>
#include <string>

#include "Data_Base.h"

namespace RemoteSwitches {

// The page address is a setting (the host build's own unless changed); empty means no page:
// the transfer fails and the switches stay. Any thread.
void SetAddress(const std::string& url);
std::string Address();

// How long a transfer may take and how much of a page is kept; a longer page is a failed
// transfer. Tests shorten them.
struct Limits {
    long connectMs = 5000;
    long totalMs = 10000;
    size_t maxBytes = 64 * 1024;
};
void SetLimits(const Limits& limits);
Limits CurrentLimits();
// Address and limits back to the build's settings.
void ResetSettings();

// What one transfer brought: the libcurl result and, when it is CURLE_OK, the page text.
// `note` explains a transfer that could not even start (no library).
struct Result {
    int code = 0;
    std::string page;
    std::string note;
};
// One blocking HTTP(S) GET; any thread. A set `cancel` ends a running transfer early.
Result Fetch(const std::string& url, const Limits& limits, const std::atomic<bool>* cancel = nullptr);

// Apply a page's text to the switches (entries that are absent leave their fields).
void Apply(const std::string& page, Data_Switch& s);
std::string Digest(const Data_Switch& s);
// Game thread: log the transfer's outcome, apply a fetched page and send the digest to the host.
void Publish(const Result& result, Data_Switch& s);

}  // namespace RemoteSwitches
