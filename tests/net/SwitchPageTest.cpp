// What a page's text does to the switch record and the digest sent back to the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Data_Base.h"
#include "RemoteSwitches.h"

namespace {

// The tests count on InitNew giving zero providers, flags and walls, as their expected digests
// show.
Data_Switch Fresh() {
    Data_Switch s;
    Data_Switch::InitNew(s);
    return s;
}

std::vector<int> Walls(const Data_Switch& s) { return std::vector<int>(std::begin(s.offerWalls), std::end(s.offerWalls)); }

// Every field, in declaration order, so that a difference shows which one.
std::vector<int> Fields(const Data_Switch& s) {
    // A field added to Data_Switch has to be added here as well, or a page that changes it by
    // mistake goes unnoticed.
    std::vector<int> f{s.ratingPromptOn, s.weiboOn,  s.wechatOn, s.adInterval,           s.latestVersion,
                       s.pack10On,       s.pack11On, s.pack12On, s.bannerProvider,       s.interstitialProvider,
                       s.wallWP,         s.wallYM,   s.wallYS,   s.wallDL,               s.adsOff,
                       s.moreGamesOn};
    f.insert(f.end(), std::begin(s.offerWalls), std::end(s.offerWalls));
    f.push_back(s.openFreeGold);
    return f;
}

TEST(SwitchPage, EveryEntryOfAFullPage) {
    Data_Switch s = Fresh();
    RemoteSwitches::Apply("Banner=baidu;Chaping=wanpu;AD=3;Wechat=1;Moregames=0;JFQ=YM,WP;", s);
    EXPECT_EQ(s.bannerProvider, 2);
    EXPECT_EQ(s.interstitialProvider, 2);
    EXPECT_EQ(s.adInterval, 3);
    EXPECT_EQ(s.wechatOn, 1);
    EXPECT_EQ(s.moreGamesOn, 0);
    EXPECT_EQ(s.wallYM, 1);
    EXPECT_EQ(s.wallWP, 1);
    EXPECT_EQ(s.wallYS, 0);
    EXPECT_EQ(s.wallDL, 0);
    // The list holds the wall codes in the page's order, YM = 2 and then WP = 1, and the unused
    // places stay 0.
    EXPECT_EQ(Walls(s), (std::vector<int>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The first two digits are the providers (2, 2), then come wechatOn 1, moreGamesOn 0 and the
    // walls WP 1, YM 1, YS 0, DL 0. Here the walls have a fixed order, unlike in the list.
    EXPECT_EQ(RemoteSwitches::Digest(s), "22101100");
}

TEST(SwitchPage, OnlyTheEntriesPresentChangeTheRecord) {
    // Some fields start away from zero, so an entry that wrongly clears the banner provider or the
    // walls shows up as a difference.
    Data_Switch start = Fresh();
    start.bannerProvider = 1;
    start.wallYS = 1;
    start.offerWalls[0] = 3;
    struct Case {
        const char* page;
        void (*expect)(Data_Switch&);  // what the page changes in the start record
    };
    const Case cases[] = {
        {"AD=5;", [](Data_Switch& s) { s.adInterval = 5; }},
        {"Banner=google;", [](Data_Switch&) {}},
        {"Banner=;", [](Data_Switch&) {}},
        {"Banner=baidu;", [](Data_Switch& s) { s.bannerProvider = 2; }},
        {"Chaping=yisou;", [](Data_Switch& s) { s.interstitialProvider = 1; }},
        {"Chaping=baidu;", [](Data_Switch&) {}},
        {"Moregames=1;Wechat=2;", [](Data_Switch& s) { s.moreGamesOn = 1, s.wechatOn = 2; }},
        // The first occurrence of a name counts, wherever it stands.
        {"xxAD=2;AD=4;", [](Data_Switch& s) { s.adInterval = 2; }},
        {"AD=12abc;", [](Data_Switch& s) { s.adInterval = 12; }},
        // An entry without ";" or without "=" before its ";" is skipped.
        {"AD=5", [](Data_Switch&) {}},
        {"AD;Wechat=1;", [](Data_Switch& s) { s.wechatOn = 1; }},
        {"Wechat:1;AD=6;", [](Data_Switch& s) { s.adInterval = 6; }},
        {"", [](Data_Switch&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Both copies begin alike; the page changes one and the case's function the other, so a
        // field that the case doesn't touch must stay as it was.
        Data_Switch got = start, want = start;
        RemoteSwitches::Apply(c.page, got);
        c.expect(want);
        EXPECT_EQ(Fields(got), Fields(want));
    }
}

TEST(SwitchPage, ADigestOfEightZerosAtStart) {
    Data_Switch s = Fresh();
    RemoteSwitches::Apply("AD=5;", s);
    EXPECT_EQ(s.adInterval, 5);
    // The interval is 5 and the digest is still all zeros, because the digest leaves the interval
    // out.
    EXPECT_EQ(RemoteSwitches::Digest(s), "00000000");
}

TEST(SwitchPage, WallsInEveryOrder) {
    struct Wall { const char* name; int code; };
    // Sorted by name, which next_permutation needs: from the smallest order it goes through all 4!
    // = 24 and then returns false. Starting elsewhere would skip the orders before it.
    std::array<Wall, 4> order{{{"DL", 4}, {"WP", 1}, {"YM", 2}, {"YS", 3}}};
    auto byName = [](const Wall& a, const Wall& b) { return std::strcmp(a.name, b.name) < 0; };
    do {
        std::string value;
        std::vector<int> want(10, 0);
        for (size_t i = 0; i < order.size(); ++i) {
            // For the first order the value becomes DL,WP,YM,YS and want becomes 4, 1, 2, 3
            // followed by six zeros.
            value += (i ? "," : "") + std::string(order[i].name);
            want[i] = order[i].code;
        }
        SCOPED_TRACE(value);
        Data_Switch s = Fresh();
        RemoteSwitches::Apply("JFQ=" + value + ";", s);
        EXPECT_EQ(Walls(s), want);
        EXPECT_EQ(RemoteSwitches::Digest(s), "00001111");
    } while (std::next_permutation(order.begin(), order.end(), byName));
}

TEST(SwitchPage, ALaterWallListReplacesTheWholeList) {
    struct Case {
        const char* later;
        std::vector<int> walls;
        const char* digest;
    };
    const Case cases[] = {
        {"JFQ=DL;", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "00000001"},
        {"JFQ=YS,WP;", {3, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "00001010"},
        {"JFQ=;", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "00000000"},
        // No wall entry: the list stays.
        {"AD=1;", {1, 2, 3, 4, 0, 0, 0, 0, 0, 0}, "00001111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        Data_Switch s = Fresh();
        // All four walls are set first so that leftovers show: after JFQ=DL; the list must be 4
        // and nine zeros, and the digits of WP, YM and YS must go back to 0.
        RemoteSwitches::Apply("JFQ=WP,YM,YS,DL;", s);
        RemoteSwitches::Apply(c.later, s);
        EXPECT_EQ(Walls(s), c.walls);
        EXPECT_EQ(RemoteSwitches::Digest(s), c.digest);
    }
}

TEST(SwitchPage, AWallNamedTwiceCountsOnce) {
    Data_Switch s = Fresh();
    RemoteSwitches::Apply("JFQ=DL,WP,DL;", s);
    // DL keeps its first place and the repeat takes no new one, so WP is second and the third
    // place stays 0.
    EXPECT_EQ(Walls(s), (std::vector<int>{4, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
