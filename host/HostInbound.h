#pragma once
// What the host calls into: native entry points of the host class. Each reaches the current
// scene layer through the scene manager; without one it does nothing further.
#include <string>
#include <vector>

namespace host {

void setPackageName(const std::string& name);
void SetSaveBuy(int pack);
void SetSaveWall(int wall, int gold);
void ReceiveBackData();
void CloseAndroidMore();
void exitApp();

// The same calls by name with text arguments ("SetSaveWall", "301", "500"): the desktop
// stand-in's way in (the runner's `host` command). False with a reason on a bad call.
bool CallInbound(const std::vector<std::string>& args, std::string& error);

}  // namespace host
