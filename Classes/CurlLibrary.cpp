/*
 * Opens the libcurl shared library at run time and fills a table of function pointers from it.
 * Load is the way in: under one mutex it runs Open if the current library name has not been tried,
 * then hands back the table or the reason there is none. The outcome, good or bad, stays in one
 * process-wide State, so a failed load is repeated only after SetLibraryName gets a different
 * name.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace CurlLibrary {

namespace {

struct State {
    std::mutex mutex;
    std::string name = "libcurl.so.4";
    bool tried = false;
    bool ok = false;
    Api api{};
    std::string why;
};

State& state() {
    static State s;
    return s;
}

template <class F>
bool Resolve(void* handle, const char* symbol, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, symbol));
    if (out) return true;
    why = std::string("libcurl: no function ") + symbol + " in the library";
    return false;
}

void Open(State& s) {
    s.tried = true;
    s.ok = false;
    // Load hands out a pointer to this very table, so a second Open also changes it for callers
    // that kept the pointer.
    s.api = Api{};
    // Clears any older error, so that the text read after a failed dlopen belongs to that call.
    dlerror();
    // Never closed: libcurl's global set-up lives as long as the process.
    void* handle = dlopen(s.name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* err = dlerror();
        s.why = "libcurl: cannot load " + s.name + " (" + (err ? err : "unknown error") + ")";
        return;
    }
    CURLcode (*globalInit)(long) = nullptr;
    // Stops at the first missing function, leaving its name in why and ok false, so a half-filled
    // table is not handed out.
    if (!Resolve(handle, "curl_global_init", globalInit, s.why) ||
        !Resolve(handle, "curl_easy_init", s.api.easyInit, s.why) ||
        !Resolve(handle, "curl_easy_setopt", s.api.easySetopt, s.why) ||
        !Resolve(handle, "curl_easy_perform", s.api.easyPerform, s.why) ||
        !Resolve(handle, "curl_easy_cleanup", s.api.easyCleanup, s.why))
        return;
    // Done here, under the lock, so that no two threads run libcurl's global set-up at once.
    const CURLcode init = globalInit(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
        s.why = "libcurl: global set-up failed (" + std::to_string(static_cast<int>(init)) + ")";
        return;
    }
    s.why.clear();
    s.ok = true;
}

}  // namespace

const Api* Load(std::string& why) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.tried) Open(s);
    why = s.why;
    return s.ok ? &s.api : nullptr;
}

void SetLibraryName(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (name == s.name) return;
    s.name = name;
    s.tried = false;
}

}  // namespace CurlLibrary
