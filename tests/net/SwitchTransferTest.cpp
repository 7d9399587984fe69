// The host's request for the switch page: the download runs beside the game, and the page is
// applied and reported between two frames on the game thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CurlLibrary.h"
#include "GameTestEnv.h"
#include "HostInbound.h"
#include "RemoteSwitches.h"
#include "StateDump.h"
#include "TestHttpServer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kPage = "Banner=baidu;Chaping=wanpu;AD=3;Wechat=1;Moregames=0;JFQ=YM,WP;";

// The address, limits and library name are process-wide and outlive a test, so the fixture puts
// them back. A test sets its address, asks through manager_ or the host's entry points, and then
// runs frames, since the answer is published from a frame.
class SwitchTransferTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RemoteSwitches::ResetSettings();
        RemoteSwitches::Limits l;
        l.connectMs = 1000;
        // Short enough for the time-out case to be answered within the 5 s that
        // FramesUntilAnswered allows.
        l.totalMs = 1500;
        RemoteSwitches::SetLimits(l);
        manager_ = SceneManager::SharedSceneManager();
        engine::logbuf::clear();
    }

    void TearDown() override {
        // Done here too because a failed ASSERT leaves the test before it restores the name
        // itself.
        CurlLibrary::SetLibraryName("libcurl.so.4");
        GameTest::TearDown();
        RemoteSwitches::ResetSettings();
    }

    Data_Switch* Switches() { return GameData::SharedGameData()->switches(); }

    // Frames until the request has been answered, at most ~5 s of real time.
    bool FramesUntilAnswered() {
        // The limit is in real time because the download isn't driven by frames; the short sleep
        // between frames lets it get on without keeping a core busy.
        const auto until = Clock::now() + 5s;
        while (Clock::now() < until) {
            RunFrames(1);
            if (!manager_->BackDataRunning()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // One entry per report to the host, so comparing with a one-element vector also proves that
    // there was no second report.
    static std::vector<std::string> Digests() {
        std::vector<std::string> out;
        for (const auto& c : host::desktopBridge()->calls())
            if (c.method == "SetBackData") out.push_back(c.textArg);
        return out;
    }

    // Index of the first line equal to the whole text, or -1. As -1 is below every index, a test
    // that compares positions also has to check that the earliest line exists.
    static int LineOf(const std::string& text) {
        const auto& lines = engine::logbuf::lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return static_cast<int>(i);
        return -1;
    }

    // Waits (without frames) until the server has sent its reply and a little more.
    static void WaitForServer(const TestHttpServer& server) {
        const auto until = Clock::now() + 5s;
        while (server.Finished() == 0 && Clock::now() < until) std::this_thread::sleep_for(5ms);
        // Finished() counts what the server has sent, not what the client has read, so this pause
        // lets the download take it in. The count runs from the server's start, so the loop above
        // waits only for the first reply.
        std::this_thread::sleep_for(150ms);
    }

    TestHttpServer server_;
    SceneManager* manager_ = nullptr;
};

TEST_F(SwitchTransferTest, TheRequestReturnsAtOnceAndTheNextFramePublishes) {
    TestHttpServer::Reply slow = TestHttpServer::Page(kPage);
    // The reply is held back twice as long as the 200 ms allowed for the request, so a call that
    // waited for the page would fail the check.
    slow.before = 400ms;
    server_.Serve("/page", slow);
    RemoteSwitches::SetAddress(server_.Url("/page"));

    const auto start = Clock::now();
    manager_->ReceiveBackData();
    EXPECT_LT(Clock::now() - start, 200ms);
    EXPECT_TRUE(manager_->BackDataRunning());

    // The page has arrived, but until a frame runs nothing is applied or reported.
    WaitForServer(server_);
    EXPECT_EQ(Switches()->wechatOn, 0);
    EXPECT_TRUE(Digests().empty());
    EXPECT_EQ(LineOf(kPage), -1);

    RunFrames(1);
    EXPECT_FALSE(manager_->BackDataRunning());
    EXPECT_EQ(Switches()->wechatOn, 1);
    EXPECT_EQ(Switches()->adInterval, 3);
    EXPECT_EQ(Digests(), std::vector<std::string>{"22101100"});
    const int page = LineOf(kPage);
    const int summary = LineOf("Moregames=0,AD=3,Wechat=1,banner=2,chaping=2");
    const int walls = LineOf("WP=1,YM=1,YS=0,DL=0");
    const int digest = LineOf("host: SetBackData(22101100)");
    // With page at 0 or above, each strict comparison below also proves that the next line was
    // logged, since a missing one gives -1.
    EXPECT_GE(page, 0);
    EXPECT_LT(page, summary);
    EXPECT_LT(summary, walls);
    EXPECT_LT(walls, digest);
}

TEST_F(SwitchTransferTest, FailedTransfersLeaveTheSwitchesAndStillReport) {
    TestHttpServer::Reply endless;
    // The body that does arrive says Wechat=1, as does the 404 page, so applying a failed page
    // would show up in wechatOn and in the digest.
    endless.parts = {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nWechat=1;"};
    endless.hang = true;
    server_.Serve("/endless", endless);
    server_.Serve("/gone", TestHttpServer::Page("Wechat=1;", 404));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string address;
        std::vector<std::string> lines;  // in this order
    };
    // The numbers are libcurl's result codes: 3 for a malformed URL, 22 for an HTTP error status,
    // 28 for a time-out and 2 for failed initialisation, reported here when the library can't be
    // loaded.
    const Case cases[] = {
        {"no address", [] {}, "", {"code: 3"}},
        {"404", [] {}, server_.Url("/gone"), {"code: 22"}},
        {"time-out", [] {}, server_.Url("/endless"), {"code: 28"}},
        {"no library", [] { CurlLibrary::SetLibraryName("libcurl-absent.so.4"); }, server_.Url("/gone"),
         {"libcurl: cannot load libcurl-absent.so.4", "code: 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::resetBridge();
        engine::logbuf::clear();
        c.arrange();
        RemoteSwitches::SetAddress(c.address);
        // A mark to check that a failed transfer leaves the record alone. It doesn't show in the
        // digest, which stays all zeros.
        Switches()->adInterval = 4;
        manager_->ReceiveBackData();
        ASSERT_TRUE(FramesUntilAnswered());
        // Restored only after the answer, so the transfer runs with the name that the case
        // arranged.
        CurlLibrary::SetLibraryName("libcurl.so.4");
        EXPECT_EQ(Switches()->wechatOn, 0);
        EXPECT_EQ(Switches()->adInterval, 4);
        EXPECT_EQ(Digests(), std::vector<std::string>{"00000000"});
        int last = -1;
        // Each wanted text is matched as the start of a line, as more may follow it. If none fits,
        // at stays -1, which can't be above last, so a missing line fails just like one out of
        // order.
        for (const std::string& want : c.lines) {
            int at = -1;
            const auto& lines = engine::logbuf::lines();
            for (size_t i = 0; i < lines.size() && at < 0; ++i)
                if (lines[i].rfind(want, 0) == 0) at = static_cast<int>(i);
            EXPECT_GT(at, last) << want;
            last = at;
        }
        EXPECT_LT(last, LineOf("host: SetBackData(00000000)"));
        EXPECT_FALSE(engine::logbuf::contains("Moregames="));
    }
}

TEST_F(SwitchTransferTest, ARequestDuringATransferIsAnsweredByIt) {
    TestHttpServer::Reply slow = TestHttpServer::Page("Wechat=1;");
    slow.before = 300ms;
    server_.Serve("/page", slow);
    RemoteSwitches::SetAddress(server_.Url("/page"));
    manager_->ReceiveBackData();
    manager_->ReceiveBackData();
    ASSERT_TRUE(FramesUntilAnswered());
    // Extra frames give a second download or report the chance to appear before the counts are
    // checked.
    RunFrames(5);
    EXPECT_EQ(server_.Requests().size(), 1u);
    EXPECT_EQ(Digests(), std::vector<std::string>{"00100000"});
    EXPECT_TRUE(engine::logbuf::contains("switch page: 1 more request(s) came during this transfer"));

    // Once answered, the next request downloads again.
    manager_->ReceiveBackData();
    ASSERT_TRUE(FramesUntilAnswered());
    EXPECT_EQ(server_.Requests().size(), 2u);
    EXPECT_EQ(Digests().size(), 2u);
}

TEST_F(SwitchTransferTest, TheHostMayAskFromItsOwnThread) {
    server_.Serve("/page", TestHttpServer::Page("Moregames=1;"));
    RemoteSwitches::SetAddress(server_.Url("/page"));
    std::thread hostThread([] { host::ReceiveBackData(); });
    // The join comes before the first frame, so the request has been made in full and the answer
    // has to come from frames run on this thread.
    hostThread.join();
    ASSERT_TRUE(FramesUntilAnswered());
    EXPECT_EQ(Switches()->moreGamesOn, 1);
    EXPECT_EQ(Digests(), std::vector<std::string>{"00010000"});
}

TEST_F(SwitchTransferTest, TheScenarioCommandStartsTheTransferAndReturns) {
    TestHttpServer::Reply slow = TestHttpServer::Page("Wechat=1;");
    slow.before = 300ms;
    server_.Serve("/page", slow);
    RemoteSwitches::SetAddress(server_.Url("/page"));
    std::string error;
    ASSERT_TRUE(host::CallInbound({"ReceiveBackData"}, error)) << error;
    EXPECT_TRUE(manager_->BackDataRunning());
    EXPECT_TRUE(Digests().empty());
    ASSERT_TRUE(FramesUntilAnswered());
    EXPECT_EQ(Digests(), std::vector<std::string>{"00100000"});
}

TEST_F(SwitchTransferTest, WithoutAnAddressTheVeryNextFrameAnswers) {
    manager_->ReceiveBackData();
    EXPECT_TRUE(Digests().empty());
    // There is no waiting or polling here: the answer has to be ready for the first frame after
    // the request.
    RunFrames(1);
    EXPECT_EQ(Digests(), std::vector<std::string>{"00000000"});
    EXPECT_GE(LineOf("code: 3"), 0);
}

TEST_F(SwitchTransferTest, TheDumpShowsTheRecordAndTheTransfer) {
    server_.Serve("/page", TestHttpServer::Page("JFQ=DL,YS;Moregames=1;"));
    RemoteSwitches::SetAddress(server_.Url("/page"));
    manager_->ReceiveBackData();
    // Taken before any frame, because the frame that publishes the answer also ends the running
    // state.
    const std::string during = DumpGameState();
    EXPECT_NE(during.find("\"transferRunning\":1"), std::string::npos);
    EXPECT_NE(during.find("\"address\":\"" + server_.Url("/page") + "\""), std::string::npos);
    ASSERT_TRUE(FramesUntilAnswered());
    const std::string after = DumpGameState();
    EXPECT_NE(after.find("\"transferRunning\":0"), std::string::npos);
    EXPECT_NE(after.find("\"moreGamesOn\":1"), std::string::npos);
    EXPECT_NE(after.find("\"offerWalls\":[4,3,0,0,0,0,0,0,0,0]"), std::string::npos) << after;
}

TEST_F(SwitchTransferTest, TeardownDuringATransferEndsIt) {
    TestHttpServer::Reply endless;
    endless.parts = {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nWechat=1;"};
    endless.hang = true;
    server_.Serve("/endless", endless);
    RemoteSwitches::Limits l;  // the full 10 s: the teardown must not wait for them
    RemoteSwitches::SetLimits(l);
    RemoteSwitches::SetAddress(server_.Url("/endless"));
    manager_->ReceiveBackData();
    // Makes the teardown meet a transfer that is stuck halfway, with the headers and 9 of the 100
    // promised bytes sent.
    WaitForServer(server_);
    const auto start = Clock::now();
    SceneManager::DestroySharedSceneManager();
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_TRUE(Digests().empty());
    // A new manager starts without the old transfer.
    manager_ = SceneManager::SharedSceneManager();
    EXPECT_FALSE(manager_->BackDataRunning());
    // A result left over from the old transfer would get its chance to be published in these
    // frames.
    RunFrames(2);
    EXPECT_TRUE(Digests().empty());
}

}  // namespace
