#pragma once
// The stage's scripts taken apart: an action list "M_target-T_type-C_parameters,..." with each
// part cut to its field, an action's target "kind[names]", the picture name lists, and the
// parameters of moves, shakes and cross-fades. Nothing here touches a stage or logs.
#include <cstddef>
#include <string>
#include <vector>

struct StageAction {
    std::string target, type, parameters;  // cut to 31, 31 and 63 bytes
    bool last = false;                     // no "M_" follows it
};

struct StageActionList {
    std::vector<StageAction> actions;
    std::string broken;  // from the first action that lacks a part on: never run
};

StageActionList ParseStageActions(const std::string& spec);

struct StageTarget {
    int kind = 0;  // 2 backgrounds, 3 characters, 4 the whole stage
    std::string names;  // between "[" and "]"
    bool bracketsPaired = true;  // false: the game logs "找不到ID标识符" and skips the action
};

StageTarget ParseStageTarget(const std::string& target);

// "a,b(x_y),..." up to the first empty item, each item cut to maxBytes.
std::vector<std::string> SplitStageNames(const std::string& list, size_t maxBytes);
// "name(x_y)" -> "name".
std::string StageBaseName(const std::string& name);

// "_s<speed>_x<x>_y<y>": ok when all three are written.
struct StageMove {
    bool ok = false;
    double speed = 0, x = 0, y = 0;
};
StageMove ParseStageMove(const std::string& parameters);

// "t<seconds>_r<distance>_t<count>": ok when written in that order with a count of at least 1.
struct StageShake {
    bool ok = false;
    double seconds = 0;
    float distance = 0;
    int count = 0;
};
StageShake ParseStageShake(const std::string& parameters);

// "old,...<sep>new,...": ok when the separator "/|" is written; each name cut to 127 bytes.
struct StageCrossFade {
    bool ok = false;
    std::vector<std::string> oldNames, newNames;
};
StageCrossFade ParseStageCrossFade(const std::string& names);
