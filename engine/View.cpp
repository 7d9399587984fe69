/*
 * Converts between design points, with y up, and frame pixels, with y down, using a scale and
 * offset that recompute must refresh after each change of frame, design or policy.
 */
#include "View.h"

#include <algorithm>

namespace engine {

View& View::get() {
    static View view;
    return view;
}

void View::reset() {
    frame_ = {480, 320};
    design_ = {480, 320};
    policy_ = FitPolicy::ShowAll;
    csf_ = 1;
    platform_ = 3;
    recompute();
}

void View::setDesignResolution(Size design, FitPolicy policy) {
    design_ = design;
    policy_ = policy;
    recompute();
}

void View::recompute() {
    // Keeps scale_ nonzero, as frameToDesign divides by it.
    if (design_.width <= 0 || design_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) {
        scale_ = 1;
        offset_ = {};
        return;
    }
    const float sx = frame_.width / design_.width, sy = frame_.height / design_.height;
    // A 480 × 320 design in a 960 × 480 frame gives factors 2 and 1.5: ShowAll takes 1.5 with
    // offset (120, 0), NoBorder 2 with (0, -80).
    scale_ = policy_ == FitPolicy::ShowAll ? std::min(sx, sy) : std::max(sx, sy);
    // Centred either way: positive offsets are borders, negative ones the cropped margin.
    offset_ = {(frame_.width - design_.width * scale_) / 2, (frame_.height - design_.height * scale_) / 2};
}

Vec2 View::designToFrame(Vec2 p) const {
    return {offset_.x + p.x * scale_, offset_.y + (design_.height - p.y) * scale_};
}

Vec2 View::frameToDesign(Vec2 px) const {
    return {(px.x - offset_.x) / scale_, design_.height - (px.y - offset_.y) / scale_};
}

}  // namespace engine
