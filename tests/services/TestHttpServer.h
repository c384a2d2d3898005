/*
 * Serves one fixed reply to every client from a background thread. The constructor opens the
 * listening socket and starts the thread only when that worked, so callers check ok() before they
 * use url(). The thread takes one connection at a time: it reads the request, publishes its text
 * and then the count, and finally sends the reply or, for a silent one, keeps the socket open. The
 * destructor raises the stop flag, joins the thread and closes the listener.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the remote configuration tests: one thread, an ephemeral
// port, one canned reply per connection. It stops by itself after a while, so a broken test
// cannot leave it running.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rb::test {

struct HttpReply {
    HttpReply(int s, std::string b, std::string headers = "")
        : status(s), body(std::move(b)), extraHeaders(std::move(headers)) {}
    // Reads the request, then never answers.
    static HttpReply Silent() {
        // The status 0 is never sent, because Run checks silent before it builds a reply.
        HttpReply r(0, "");
        r.silent = true;
        return r;
    }

    int status;
    std::string body;
    std::string extraHeaders;  // each line ending in "\r\n"
    bool silent = false;
};

class TestHttpServer {
  public:
    // The reply is stored before the thread starts and not changed afterwards, so the thread reads
    // it without the lock.
    explicit TestHttpServer(HttpReply reply, std::chrono::seconds life = std::chrono::seconds(20))
        : reply_(std::move(reply)), deadline_(std::chrono::steady_clock::now() + life) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname below reads back which it was.
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0) {
            ::close(listen_);
            // With listen_ at -1, port_ still 0 and no thread started, ok() is false and the
            // destructor has nothing to join or close.
            listen_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~TestHttpServer() {
        // The order matters: the thread still polls the listener until it sees the flag, so the
        // socket is closed only after the join. An idle thread notices within about 20 ms; one
        // reading a request may take up to two seconds.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool ok() const { return port_ != 0; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requestCount() const { return requests_.load(); }
    std::string lastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

  private:
    static bool WaitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        // A timeout gives 0 and an error -1; both count as not readable.
        return ::poll(&p, 1, ms) > 0;
    }

    void Run() {
        std::vector<int> held;  // connections of a silent server, kept open until the end
        while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
            // The short wait brings the loop back to the stop flag and the deadline even when
            // nobody connects.
            if (!WaitReadable(listen_, 20)) continue;
            int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request = ReadRequest(c);
            {
                std::lock_guard lock(mutex_);
                lastRequest_ = request;
            }
            // Counted after the text is stored, so a test that sees the new count also finds that
            // request in lastRequest().
            ++requests_;
            if (reply_.silent) {
                // The client gets neither bytes nor a close, so only its own timeout can end the
                // wait.
                held.push_back(c);
                continue;
            }
            // Extra headers go in front of the blank line that ends the header block, which is why
            // each must bring its own line end. The length is taken from the body: "{}" gives 2.
            std::string out = "HTTP/1.1 " + std::to_string(reply_.status) + " Canned\r\n" +
                              "Content-Type: application/json\r\nConnection: close\r\n" +
                              "Content-Length: " + std::to_string(reply_.body.size()) + "\r\n" +
                              reply_.extraHeaders + "\r\n" + reply_.body;
            size_t sent = 0;
            while (sent < out.size()) {
                // send may take only part of the data, so the loop goes on from what was sent.
                // MSG_NOSIGNAL turns a client that hung up into an error here; otherwise SIGPIPE
                // could end the whole test program.
                ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(c);
        }
        for (int c : held) ::close(c);
    }

    // Returns what has arrived once the blank line is in, the client closes, two seconds pass or
    // the size limit is reached; a request body is not waited for. The size is checked before each
    // read, so the text can grow to 16383 + 2048 = 18431 bytes.
    std::string ReadRequest(int c) {
        std::string request;
        char buf[2048];
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               std::chrono::steady_clock::now() < until) {
            if (!WaitReadable(c, 20)) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        return request;
    }

    HttpReply reply_;
    std::chrono::steady_clock::time_point deadline_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::string lastRequest_;
    std::thread thread_;
};

}  // namespace rb::test
