/*
 * Checks that a download gives the body on success and an empty string on each failure tried,
 * against a small HTTP server in the same process. The server's thread reads one request, picks
 * its reply by path and closes the connection. The test waits for one download before it starts
 * the next, so one connection at a time is enough.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "services/RemoteFileDownloader.h"

namespace vexlo {
namespace {

// An HTTP server on loopback answering a few fixed paths, one connection at a time.
class LoopbackHttp {
public:
    LoopbackHttp() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        // The address asked for port 0, so the kernel picked a free one at bind; reading it back
        // is how url() learns it.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp() {
        // The flag is set before the shutdown so that a serve() woken from accept finds it; the
        // join keeps the members alive until the thread has left them.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[2048];
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            // For "GET /ok HTTP/1.1" the next space is at 7, so 7 - 4 = 3 characters are taken:
            // "/ok".
            const std::string path = req.substr(4, req.find(' ', 4) - 4);
            std::string out;
            if (path == "/ok") out = reply("200 OK", "hello, player");
            else if (path == "/missing") out = reply("404 Not Found", "no such file");
            else if (path == "/broken") out = reply("500 Internal Server Error", "oops");
            else if (path == "/moved") out = "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n";
            else if (path == "/cut") out = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a part";
            else if (path == "/silent") {
                // Holds the connection open without a reply until the client closes it and recv
                // returns 0.
                while (!stop_ && ::recv(c, buf, sizeof buf, 0) > 0) {
                }
            }
            if (!out.empty()) ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    static std::string reply(const std::string& status, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(RemoteFileDownloaderTest, TheBodyOnSuccessAndEmptyTextOtherwise) {
    LoopbackHttp server;
    RemoteFileDownloader d;
    d._httpClient.connect_timeout_ms = 1000;
    d._httpClient.total_timeout_ms = 1000;
    struct Case {
        std::string url;
        std::string body;
    };
    // "/cut" promises 100 bytes and sends 11, so a body that stops short must count as a failure.
    const Case cases[] = {
        {server.url("/ok"), "hello, player"},
        {server.url("/moved"), "hello, player"},
        {server.url("/missing"), ""},
        {server.url("/broken"), ""},
        {server.url("/cut"), ""},
        {server.url("/silent"), ""},
        {"file:///etc/hostname", ""},
        {"ftp://127.0.0.1/x", ""},
        {"not an address", ""},
    };
    for (const Case& c : cases) {
        // The silent server is left by the time-out.
        EXPECT_EQ(d.DownloadFileAsString(c.url).get(), c.body) << c.url;
    }
}

}  // namespace
}  // namespace vexlo
