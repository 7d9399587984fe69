/*
 * Answers HTTP requests on the loopback interface from a background thread that the constructor
 * starts once the socket is listening. Loop accepts a connection and passes it to Handle, which
 * reads the request header, looks up the reply by path and sends its parts with the pauses asked
 * for. The mutex guards the replies and the recorded requests, which the test's thread also uses.
 * Waits are cut into slices of 5 or 20 ms so that stop_ is noticed soon and the destructor's join
 * doesn't hang.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Port 0 lets the system pick a free port, so servers running at the same time don't collide;
// PortOf reads back which one it was. The caller owns the descriptor.
int BoundSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in a = Loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

}  // namespace

TestHttpServer::TestHttpServer(std::chrono::seconds deadline) {
    listen_ = BoundSocket();
    if (::listen(listen_, 8) != 0) throw std::runtime_error("listen");
    port_ = PortOf(listen_);
    thread_ = std::thread(&TestHttpServer::Loop, this, std::chrono::steady_clock::now() + deadline);
}

TestHttpServer::~TestHttpServer() {
    stop_ = true;
    // Joined before the listening socket is closed, because Loop polls and accepts on it until it
    // ends.
    thread_.join();
    ::close(listen_);
}

void TestHttpServer::Serve(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
}

TestHttpServer::Reply TestHttpServer::Page(const std::string& body, int status, const std::string& extraHeaders) {
    Reply r;
    // The blank line that ends the header follows extraHeaders directly, so each extra header must
    // bring its own line end, as the Location ones in the tests do.
    r.parts.push_back("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    return r;
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TestHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Binds without listening to learn a free port number, then gives the port up, so a connection to
// it is refused.
int TestHttpServer::ClosedPort() {
    const int fd = BoundSocket();
    const int port = PortOf(fd);
    ::close(fd);
    return port;
}

bool TestHttpServer::Pause(std::chrono::milliseconds d) {
    const auto until = std::chrono::steady_clock::now() + d;
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stop_;
}

void TestHttpServer::Loop(std::chrono::steady_clock::time_point deadline) {
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Handle(fd);
        ::close(fd);
    }
    stop_ = true;
}

void TestHttpServer::Handle(int fd) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t a = request.find(' '), b = request.find(' ', a + 1);
    // For "GET /full HTTP/1.1" a is 3 and b is 9, so 5 characters from position 4 give /full. A
    // line without two spaces gives an empty path.
    const std::string path = a == std::string::npos || b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(path);
        auto it = replies_.find(path);
        // Copied under the lock so that the pauses and sends below run without it and don't block
        // Serve or Requests.
        reply = it != replies_.end() ? it->second : Page("no such page", 404);
    }
    if (!Pause(reply.before)) return;
    for (size_t i = 0; i < reply.parts.size(); ++i) {
        if (i > 0 && !Pause(reply.gap)) return;
        // The client may hang up first (a page it will not keep): no SIGPIPE for that.
        if (::send(fd, reply.parts[i].data(), reply.parts[i].size(), MSG_NOSIGNAL) < 0) return;
    }
    // Counted before the hang below, so Finished() also rises for a reply whose connection stays
    // open; the teardown test waits on that.
    ++finished_;
    // Held open until the client gives up (or the server stops).
    while (reply.hang && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
}
