/*
 * Holds the frames, their common delay and the restore flag that Animate reads; it keeps no
 * playing position, so several actions can share one object.
 */
#pragma once
// A frame animation: sprite frames shown in turn, `delay` seconds each.
#include <vector>

#include "Ref.h"
#include "SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    Animation(std::vector<Ptr<SpriteFrame>> frames, float delay) : frames_(std::move(frames)), delay_(delay) {}
    static Ptr<Animation> create(std::vector<Ptr<SpriteFrame>> frames, float delay) {
        return make<Animation>(std::move(frames), delay);
    }
    const std::vector<Ptr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerUnit() const { return delay_; }
    // Four frames at 0.25 s give 1 s; an empty list gives 0, so its Animate is done at once.
    double duration() const { return frames_.size() * double(delay_); }
    bool restoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }

private:
    std::vector<Ptr<SpriteFrame>> frames_;
    float delay_;
    bool restore_ = false;
};

}  // namespace engine
