#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests that download through the real backend:
// routes by path, one thread per connection, every response with "Connection: close".
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    // What the server answers for a path.
    struct Reply {
        enum class Kind { Whole, Stall, Stream };
        Kind kind = Kind::Whole;
        std::string status = "200 OK";
        std::string headers;         // extra header lines, each ending in "\r\n"
        std::string body;            // Stall: the first bytes, sent before the server stops talking
        bool announceLength = true;  // send Content-Length (Stall: streamBytes of it)
        std::size_t streamBytes = 0;  // Stream: this many 'x' in 4 KiB chunks; Stall: announced

        // 200 with the body and its length.
        static Reply Ok(std::string body, std::string_view contentType = "text/plain");
        // 200 without a Content-Length: the body ends when the connection closes.
        static Reply OkUnannounced(std::string body);
        static Reply Status(std::string status, std::string body);
        static Reply Redirect(std::string location);
        // Announces `announced` bytes, sends `first` and then nothing, holding the connection
        // open until the client gives up (or 5 s pass, or the server stops).
        static Reply Stalled(std::string first, std::size_t announced);
        // A large body, with or without its length announced.
        static Reply Streamed(std::size_t bytes, bool announce);
    };

    // Listens on an ephemeral port; port() is 0 if that failed.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Answers `path` with `reply` from now on; unrouted paths get 404 "not here\n".
    void Route(std::string path, Reply reply);
    void RouteBytes(std::string path, const std::vector<std::uint8_t>& bytes,
                    std::string_view contentType);

    int port() const { return port_; }
    std::string Url(std::string_view path) const;
    // Paths of the requests received so far, with their query strings, in arrival order.
    std::vector<std::string> requests() const;
    int RequestCount(std::string_view path) const;

private:
    void Accept();
    void Serve(int fd);
    void Stall(int fd);
    bool Send(int fd, std::string_view data);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, Reply, std::less<>> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> workers_;
};

// A loopback port on which nothing listens: bound, so that nobody else takes it meanwhile,
// but not listening, so connections to it are refused.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
    int port() const { return port_; }
    std::string Url(std::string_view path) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
