#include "RemoteSwitches.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "HostBridge.h"
#include "Log.h"

namespace {

std::string g_address;

size_t AppendBytes(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The text after the first "=" of the entry, cut at its first ";". False when the name is absent.
bool EntryValue(const std::string& page, const char* name, std::string& value) {
    size_t at = page.find(name);
    if (at == std::string::npos) return false;
    std::string rest = page.substr(at);
    size_t semi = rest.find(';');
    if (semi != std::string::npos) rest.resize(semi);
    size_t eq = rest.find('=');
    value = eq == std::string::npos ? std::string() : rest.substr(eq + 1);
    return true;
}

}  // namespace

namespace RemoteSwitches {

void SetAddress(const std::string& url) { g_address = url; }
const std::string& Address() { return g_address; }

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
    if (EntryValue(page, "JFQ", v)) {
        struct Wall { const char* name; int code; int* flag; };
        Wall walls[] = {{"WP", 1, &s.wallWP}, {"YM", 2, &s.wallYM}, {"YS", 3, &s.wallYS}, {"DL", 4, &s.wallDL}};
        std::vector<std::pair<size_t, int>> found;
        for (const Wall& w : walls) {
            size_t at = v.find(w.name);
            if (at == std::string::npos) continue;
            *w.flag = 1;
            found.emplace_back(at, w.code);
        }
        std::sort(found.begin(), found.end());
        for (size_t j = 0; j < found.size() && j < 10; ++j) s.offerWalls[j] = found[j].second;
    }
}

std::string Digest(const Data_Switch& s) {
    char text[96];
    std::snprintf(text, sizeof text, "%d%d%d%d%d%d%d%d", s.bannerProvider, s.interstitialProvider, s.wechatOn,
                  s.moreGamesOn, s.wallWP, s.wallYM, s.wallYS, s.wallDL);
    return text;
}

void Receive(Data_Switch& s) {
    std::string page;
    CURLcode code = CURLE_URL_MALFORMAT;
    if (!g_address.empty()) {
        if (CURL* curl = curl_easy_init()) {
            curl_easy_setopt(curl, CURLOPT_URL, g_address.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBytes);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            code = curl_easy_perform(curl);
            curl_easy_cleanup(curl);
        }
    }
    if (code != CURLE_OK) {
        engine::log("code: %i", static_cast<int>(code));
    } else {
        engine::log("%s", page.c_str());
        Apply(page, s);
        engine::log("Moregames=%d,AD=%d,Wechat=%d,banner=%d,chaping=%d", s.moreGamesOn, s.adInterval, s.wechatOn,
                    s.bannerProvider, s.interstitialProvider);
        engine::log("WP=%d,YM=%d,YS=%d,DL=%d", s.wallWP, s.wallYM, s.wallYS, s.wallDL);
    }
    host::SetBackData(Digest(s));
}

}  // namespace RemoteSwitches
