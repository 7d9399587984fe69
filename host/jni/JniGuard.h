#pragma once
// A C++ exception must never unwind into the VM's frames: every native entry point runs its
// body through here, and what escapes is logged and dropped.
#include <exception>
#include <utility>

#include "Log.h"

namespace host::jni {

template <class R, class F>
R Guarded(const char* entry, R fallback, F&& body) noexcept {
    try {
        return std::forward<F>(body)();
    } catch (const std::exception& e) {
        engine::log("%s: %s", entry, e.what());
    } catch (...) {
        engine::log("%s: unknown failure", entry);
    }
    return fallback;
}

template <class F>
void Guarded(const char* entry, F&& body) noexcept {
    Guarded(entry, 0, [&] {
        std::forward<F>(body)();
        return 0;
    });
}

}  // namespace host::jni
