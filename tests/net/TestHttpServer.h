#pragma once
// A small HTTP server on 127.0.0.1 for the switch page's tests: one thread, one connection at a
// time, a canned reply per path (404 for the rest). It stops when destroyed, and by itself
// after a deadline should a test never get that far.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    struct Reply {
        std::vector<std::string> parts;          // sent one after another
        std::chrono::milliseconds gap{0};        // before each part after the first
        std::chrono::milliseconds before{0};     // before the first part
        bool hang = false;                       // keep the connection open afterwards
    };

    explicit TestHttpServer(std::chrono::seconds deadline = std::chrono::seconds(30));
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void Serve(const std::string& path, Reply reply);
    // A plain reply: status line, Content-Length and Connection: close, then the body.
    static Reply Page(const std::string& body, int status = 200, const std::string& extraHeaders = "");

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    std::vector<std::string> Requests() const;  // request paths in arrival order
    int Finished() const { return finished_; }   // replies sent in full

    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort();

private:
    void Loop(std::chrono::steady_clock::time_point deadline);
    void Handle(int fd);
    bool Pause(std::chrono::milliseconds d);  // false once stopping

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
