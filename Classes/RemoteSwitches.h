#pragma once
// The remote switch page: "Name=value;" entries that steer advertising, sharing and offer walls.
#include <string>

#include "Data_Base.h"

namespace RemoteSwitches {
// The page address is a setting; empty means no page (the transfer fails, switches stay).
void SetAddress(const std::string& url);
const std::string& Address();
// Download, apply, and always send the digest to the host.
void Receive(Data_Switch& s);
// Apply a page's text to the switches (entries that are absent leave their fields).
void Apply(const std::string& page, Data_Switch& s);
std::string Digest(const Data_Switch& s);
}  // namespace RemoteSwitches
