// One download of the switch page against a local server: what counts as a page, what fails.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RemoteSwitches.h"
#include "TestHttpServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Served at /full and also compared with the fetched text, so one constant is both the input and
// the expected result.
const std::string kFullPage = "Banner=baidu;Chaping=wanpu;AD=3;Wechat=1;Moregames=0;JFQ=YM,WP;";

// The endless page runs into the 800 ms total, and the time-out test sets its bounds around that
// value. Changing the total means changing those bounds too.
RemoteSwitches::Limits Quick() {
    RemoteSwitches::Limits l;
    l.connectMs = 1000;
    l.totalMs = 800;
    return l;
}

class SwitchFetch : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Serve("/full", TestHttpServer::Page(kFullPage));
        server_.Serve("/one", TestHttpServer::Page("AD=5;"));
        server_.Serve("/error", TestHttpServer::Page("AD=9;", 500));
        server_.Serve("/gone", TestHttpServer::Page("AD=9;", 404));
        // 64 * 1024 = 65536 bytes is the largest page that is kept; /over adds one byte, so the
        // pair pins the limit from both sides.
        server_.Serve("/exact", TestHttpServer::Page(std::string(64 * 1024, 'x')));
        server_.Serve("/over", TestHttpServer::Page(std::string(64 * 1024 + 1, 'x')));
        server_.Serve("/to-file", TestHttpServer::Page("", 302, "Location: file:///etc/passwd\r\n"));
        server_.Serve("/to-page", TestHttpServer::Page("", 302, "Location: " + server_.Url("/full") + "\r\n"));
        TestHttpServer::Reply pieces;
        // The body parts are 5 + 6 + 4 = 15 bytes, matching Content-Length, so the transfer can
        // complete. The first split falls between entries and the second inside one. The three
        // gaps of 30 ms add 90 ms, well under the total of Quick().
        pieces.parts = {"HTTP/1.1 200 OK\r\nContent-Length: 15\r\nConnection: close\r\n\r\n", "AD=1;", "Wechat", "=1;W"};
        pieces.gap = 30ms;
        server_.Serve("/pieces", pieces);
        TestHttpServer::Reply endless;
        // Only 5 of the 1000 promised bytes are sent and the connection stays open, so the client
        // can't take the page as complete and has to end the transfer itself.
        endless.parts = {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nAD=7;"};
        endless.hang = true;
        server_.Serve("/endless", endless);
    }

    TestHttpServer server_;
};

TEST_F(SwitchFetch, PagesAndFailedTransfers) {
    struct Case {
        const char* name;
        std::string url;
        int code;
        std::string page;
    };
    const Case cases[] = {
        {"full page", server_.Url("/full"), CURLE_OK, kFullPage},
        {"one entry", server_.Url("/one"), CURLE_OK, "AD=5;"},
        {"arrives in pieces, appended in order", server_.Url("/pieces"), CURLE_OK, "AD=1;Wechat=1;W"},
        {"64 KiB is kept whole", server_.Url("/exact"), CURLE_OK, std::string(64 * 1024, 'x')},
        {"a redirect to http is followed", server_.Url("/to-page"), CURLE_OK, kFullPage},
        {"404 is no page", server_.Url("/gone"), CURLE_HTTP_RETURNED_ERROR, ""},
        {"500 is no page", server_.Url("/error"), CURLE_HTTP_RETURNED_ERROR, ""},
        {"one byte over 64 KiB", server_.Url("/over"), CURLE_WRITE_ERROR, ""},
        {"refused connection", "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/full",
         CURLE_COULDNT_CONNECT, ""},
        {"a local file", "file:///etc/passwd", CURLE_UNSUPPORTED_PROTOCOL, ""},
        {"another protocol", "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/full",
         CURLE_UNSUPPORTED_PROTOCOL, ""},
        {"a redirect to a local file", server_.Url("/to-file"), CURLE_UNSUPPORTED_PROTOCOL, ""},
        {"no address", "", CURLE_URL_MALFORMAT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteSwitches::Result r = RemoteSwitches::Fetch(c.url, Quick());
        EXPECT_EQ(r.code, c.code);
        // Sizes first: a 64 KiB page in a failure message says nothing.
        EXPECT_EQ(r.page.size(), c.page.size());
        EXPECT_TRUE(r.page == c.page) << r.page.substr(0, 80);
        // A passwd file normally holds a root: entry, so finding one would mean that the file
        // address, or the redirect to it, had been read.
        EXPECT_EQ(r.page.find("root:"), std::string::npos);
    }
}

TEST_F(SwitchFetch, APageThatNeverEndsTimesOut) {
    const auto start = Clock::now();
    const RemoteSwitches::Result r = RemoteSwitches::Fetch(server_.Url("/endless"), Quick());
    const auto took = Clock::now() - start;
    EXPECT_EQ(r.code, CURLE_OPERATION_TIMEDOUT);
    // What came before the time-out is not a page.
    EXPECT_EQ(r.page, "");
    // The lower bound shows that the limit ended the wait and not some early error; 700 instead of
    // 800 leaves slack for timing.
    EXPECT_GE(took, 700ms);
    EXPECT_LT(took, 3s);
}

TEST_F(SwitchFetch, ACancelledTransferEndsEarly) {
    // Already set before the call, so the transfer is cancelled without a second thread that would
    // have to pick its moment.
    std::atomic<bool> cancel{true};
    RemoteSwitches::Limits slow;  // the full 10 s
    const auto start = Clock::now();
    const RemoteSwitches::Result r = RemoteSwitches::Fetch(server_.Url("/endless"), slow, &cancel);
    EXPECT_EQ(r.code, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_LT(Clock::now() - start, 3s);
}

}  // namespace
