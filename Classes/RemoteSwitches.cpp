/*
 * Downloads a page of "name=value;" entries and turns it into fields of Data_Switch. Fetch only
 * fills a Result, and Publish then applies it to the record and reports a digest to the host. The
 * address and limits sit behind one mutex, but Fetch takes them as arguments, so no lock is held
 * during a transfer.
 */
#include "RemoteSwitches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "CurlLibrary.h"
#include "HostBridge.h"
#include "HostSettings.h"
#include "Log.h"

namespace {

struct Settings {
    std::mutex mutex;
    std::string address = host::kSwitchPageAddress;
    RemoteSwitches::Limits limits;
};

Settings& settings() {
    // A local static is built on first use, and the language makes that safe when several threads
    // arrive together.
    static Settings s;
    return s;
}

struct Sink {
    std::string* page;
    size_t maxBytes;
};

size_t AppendBytes(char* data, size_t size, size_t count, void* out) {
    Sink* sink = static_cast<Sink*>(out);
    // The test compares with the room left, not with a sum that could overflow, and the min keeps
    // the subtraction from wrapping. With a limit of 1000 and 900 bytes held, 100 more are
    // accepted and 101 refused.
    const size_t n = size * count;
    // A short count makes libcurl end the transfer with a write error.
    if (n > sink->maxBytes - std::min(sink->maxBytes, sink->page->size())) return 0;
    sink->page->append(data, n);
    return n;
}

int CancelCheck(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // libcurl aborts the transfer when this callback returns anything but 0.
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// The text after the first "=" of the entry, cut at its first ";". False when the name is
// absent, or has no ";" after it, or no "=" before that ";".
bool EntryValue(const std::string& page, const char* name, std::string& value) {
    const size_t at = page.find(name);
    if (at == std::string::npos) return false;
    const size_t semi = page.find(';', at);
    if (semi == std::string::npos) return false;
    const size_t eq = page.find('=', at);
    // In "AD;Wechat=1;" the first "=" after AD belongs to the next entry. Comparing it with the
    // ";" stops AD from taking that value.
    if (eq == std::string::npos || eq > semi) return false;
    value = page.substr(eq + 1, semi - eq - 1);
    return true;
}

void ApplyWalls(const std::string& value, Data_Switch& s) {
    struct Wall { const char* name; int code; int* flag; };
    const Wall walls[] = {{"WP", 1, &s.wallWP}, {"YM", 2, &s.wallYM}, {"YS", 3, &s.wallYS}, {"DL", 4, &s.wallDL}};
    // The entry names the whole set: a wall it leaves out is no longer offered.
    for (const Wall& w : walls) *w.flag = 0;
    std::fill(std::begin(s.offerWalls), std::end(s.offerWalls), 0);
    std::vector<std::pair<size_t, int>> found;
    for (const Wall& w : walls) {
        const size_t at = value.find(w.name);
        if (at == std::string::npos) continue;
        *w.flag = 1;
        found.emplace_back(at, w.code);
    }
    // Sorting by position makes the page's order the order of the offer: "YM,WP" finds WP at 3 and
    // YM at 0, so offerWalls begins 2, 1.
    std::sort(found.begin(), found.end());
    for (size_t j = 0; j < found.size(); ++j) s.offerWalls[j] = found[j].second;
}

}  // namespace

namespace RemoteSwitches {

void SetAddress(const std::string& url) {
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().address = url;
}

std::string Address() {
    std::lock_guard<std::mutex> lock(settings().mutex);
    // The caller gets a copy, which stays valid when another thread replaces the address.
    return settings().address;
}

void SetLimits(const Limits& limits) {
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().limits = limits;
}

Limits CurrentLimits() {
    std::lock_guard<std::mutex> lock(settings().mutex);
    return settings().limits;
}

void ResetSettings() {
    std::lock_guard<std::mutex> lock(settings().mutex);
    settings().address = host::kSwitchPageAddress;
    settings().limits = Limits{};
}

Result Fetch(const std::string& url, const Limits& limits, const std::atomic<bool>* cancel) {
    Result r;
    // The code is set before each early return, so the caller can tell an empty address from a
    // library or handle that could not be had.
    r.code = CURLE_URL_MALFORMAT;
    if (url.empty()) return r;
    const CurlLibrary::Api* curl = CurlLibrary::Load(r.note);
    r.code = CURLE_FAILED_INIT;
    if (!curl) return r;
    CURL* h = curl->easyInit();
    if (!h) return r;
    static const std::atomic<bool> never{false};
    Sink sink{&r.page, limits.maxBytes};
    // Options that keep the transfer to HTTP(S) must take, or nothing is fetched.
    const CURLcode guard[] = {
        curl->easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl->easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl->easySetopt(h, CURLOPT_URL, url.c_str()),
    };
    r.code = CURLE_OK;
    // The first option that failed gives the code, and any failure skips the transfer.
    for (CURLcode c : guard)
        if (c != CURLE_OK && r.code == CURLE_OK) r.code = c;
    if (r.code == CURLE_OK) {
        // Keeps libcurl from using signals for its timeouts, which is needed when transfers run
        // outside the main thread.
        curl->easySetopt(h, CURLOPT_NOSIGNAL, 1L);
        curl->easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easySetopt(h, CURLOPT_MAXREDIRS, 5L);
        // HTTP answers of 400 and above become errors, so the text of an error page is never read
        // as switches.
        curl->easySetopt(h, CURLOPT_FAILONERROR, 1L);
        curl->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
        curl->easySetopt(h, CURLOPT_TIMEOUT_MS, limits.totalMs);
        curl->easySetopt(h, CURLOPT_WRITEFUNCTION, AppendBytes);
        curl->easySetopt(h, CURLOPT_WRITEDATA, &sink);
        // libcurl calls the progress function only with this set to 0; without it a cancel request
        // would go unnoticed.
        curl->easySetopt(h, CURLOPT_NOPROGRESS, 0L);
        curl->easySetopt(h, CURLOPT_XFERINFOFUNCTION, CancelCheck);
        // The cast only satisfies the untyped option, as CancelCheck just reads the flag. Without
        // a cancel flag it reads one that stays false.
        curl->easySetopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel ? cancel : &never));
        r.code = curl->easyPerform(h);
    }
    curl->easyCleanup(h);
    // A failed transfer may have delivered part of a page, and half a page must not be applied.
    if (r.code != CURLE_OK) r.page.clear();
    return r;
}

// An entry missing from the page leaves its fields as they were, and so does an unknown provider
// name. Numbers go through atoi, so text that doesn't start with a number gives 0; for AD, that
// turns the interstitials off.
void Apply(const std::string& page, Data_Switch& s) {
    std::string v;
    if (EntryValue(page, "Banner", v)) {
        if (v == "aidesiqi") s.bannerProvider = 1;
        else if (v == "baidu") s.bannerProvider = 2;
    }
    if (EntryValue(page, "Chaping", v)) {
        if (v == "yisou") s.interstitialProvider = 1;
        else if (v == "wanpu") s.interstitialProvider = 2;
    }
    if (EntryValue(page, "AD", v)) s.adInterval = std::atoi(v.c_str());
    if (EntryValue(page, "Wechat", v)) s.wechatOn = std::atoi(v.c_str());
    if (EntryValue(page, "Moregames", v)) s.moreGamesOn = std::atoi(v.c_str());
    if (EntryValue(page, "JFQ", v)) ApplyWalls(v, s);
}

std::string Digest(const Data_Switch& s) {
    // Eight ints take at most 11 characters each, so 88 and the terminator fit. They are joined
    // without separators: 1, 2, 1, 0, 1, 1, 0, 0 gives "12101100". adInterval is not part of it.
    char text[96];
    std::snprintf(text, sizeof text, "%d%d%d%d%d%d%d%d", s.bannerProvider, s.interstitialProvider, s.wechatOn,
                  s.moreGamesOn, s.wallWP, s.wallYM, s.wallYS, s.wallDL);
    return text;
}

void Publish(const Result& result, Data_Switch& s) {
    if (!result.note.empty()) engine::log("%s", result.note.c_str());
    if (result.code != CURLE_OK) {
        engine::log("code: %i", result.code);
    } else {
        engine::log("%s", result.page.c_str());
        // Scenes see the old record or the whole new one.
        Data_Switch next = s;
        Apply(result.page, next);
        s = next;
        engine::log("Moregames=%d,AD=%d,Wechat=%d,banner=%d,chaping=%d", s.moreGamesOn, s.adInterval, s.wechatOn,
                    s.bannerProvider, s.interstitialProvider);
        engine::log("WP=%d,YM=%d,YS=%d,DL=%d", s.wallWP, s.wallYM, s.wallYS, s.wallDL);
    }
    // The host gets a digest after a failed fetch too, and it then describes the unchanged record.
    host::SetBackData(Digest(s));
}

}  // namespace RemoteSwitches
