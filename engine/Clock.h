#pragma once
// Engine time. In a window it follows the wall clock; headless, every frame advances it by
// exactly one frame interval so runs are deterministic and as fast as the CPU allows.
#include <cstdint>

namespace engine {

class Clock {
public:
    enum class Mode { Wall, Virtual };
    static Clock& get();
    void reset(Mode mode);             // virtual time restarts at the wall time of the reset
    Mode mode() const { return mode_; }
    void advance(double seconds);      // virtual mode only; ignored on the wall clock
    double now() const;                // seconds since the Unix epoch
    int64_t nowMicros() const;

private:
    Mode mode_ = Mode::Wall;
    int64_t baseMicros_ = 0;      // wall time when the virtual clock was reset
    double virtualElapsed_ = 0;   // seconds advanced since then
};

}  // namespace engine
