#pragma once
// The view: physical frame size, design resolution and how it is fitted, the content scale
// factor and the target-platform code the application asks about at start.
#include "Types.h"

namespace engine {

enum class FitPolicy { ShowAll, NoBorder };  // scale by the smaller (bordered) / larger factor (cropped)

class View {
public:
    static View& get();
    void reset();  // 480 × 320 frame and design, ShowAll, scale 1, platform 3

    void setFrameSize(Size pixels) { frame_ = pixels; recompute(); }
    Size frameSize() const { return frame_; }
    void setDesignResolution(Size design, FitPolicy policy);
    Size designSize() const { return design_; }
    FitPolicy fitPolicy() const { return policy_; }
    void setContentScaleFactor(float f) { csf_ = f; }
    float contentScaleFactor() const { return csf_; }
    void setTargetPlatform(int code) { platform_ = code; }
    int targetPlatform() const { return platform_; }

    // Design point -> frame pixel (origin top-left, y down) and back.
    float viewScale() const { return scale_; }
    // Frame pixels of the design area's top-left corner: the border (ShowAll) or, negative, the
    // cropped margin (NoBorder).
    Vec2 viewOffset() const { return offset_; }
    Vec2 designToFrame(Vec2 p) const;
    Vec2 frameToDesign(Vec2 px) const;

private:
    void recompute();
    Size frame_{480, 320}, design_{480, 320};
    FitPolicy policy_ = FitPolicy::ShowAll;
    float csf_ = 1, scale_ = 1;
    Vec2 offset_;
    int platform_ = 3;
};

}  // namespace engine
