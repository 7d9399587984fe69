#pragma once
// The step-by-step stat display after an activity at home or a lesson at school: the changed
// stats in the panel's order, each lit for one tick, red with a rising arrow or green with a
// falling one. It holds no state of its own: the scene keeps the snapshot and the two indices,
// so a scene's fields stay what tests and the state dump read.
#include <functional>

#include "Label.h"

class StatFlush {
public:
    // The arrow frames and the sheet they come from, should the frame cache have been purged.
    struct Arrows {
        const char* sheet;
        const char* rose;
        const char* fell;
    };
    using LabelOf = std::function<engine::Label*(int stat)>;

    StatFlush(const float (&snapshot)[20], int& flushIndex, int& highlighted, LabelOf labelOf, Arrows arrows);

    // Display position 0..7 to stat 1, 2, 3, 6, 4, 7, 5, 8 (top to bottom); other positions 0.
    static int PanelStat(int position);
    // The player's row as it stands before the activity changes it.
    static void Snapshot(float (&snapshot)[20]);

    void Begin();
    // One tick: lights the next changed stat and returns false, or, when every position has
    // been looked at, puts the last lit one back and returns true.
    bool Tick();
    // White again, arrow hidden.
    void Reset(int stat);

private:
    const float (&snapshot_)[20];
    int& flushIndex_;
    int& highlighted_;
    LabelOf labelOf_;
    Arrows arrows_;
};
