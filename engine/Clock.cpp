/*
 * Gives the time from one shared clock, either straight from the system or as a base taken at
 * reset() plus the seconds advanced since.
 */
#include "Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
int64_t wallMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock& Clock::get() {
    static Clock clock;
    return clock;
}

void Clock::reset(Mode mode) {
    mode_ = mode;
    baseMicros_ = wallMicros();
    virtualElapsed_ = 0;
}

void Clock::advance(double seconds) {
    if (mode_ == Mode::Virtual && seconds > 0) virtualElapsed_ += seconds;
}

int64_t Clock::nowMicros() const {
    if (mode_ == Mode::Wall) return wallMicros();
    // Rounds the total, not each step: three steps of 1/60 s give 50000, where rounded steps would
    // give 50001.
    return baseMicros_ + static_cast<int64_t>(std::llround(virtualElapsed_ * 1e6));
}

double Clock::now() const {
    if (mode_ == Mode::Wall) return wallMicros() / 1e6;
    return baseMicros_ / 1e6 + virtualElapsed_;
}

}  // namespace engine
