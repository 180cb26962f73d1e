/*
 * Serves canned replies to HTTP clients on the loopback interface. The constructor binds a port
 * and starts the acceptor thread, which gives each connection a worker running Serve. Serve reads
 * the request head, logs its target, copies the matching Reply and sends it in the way its kind
 * asks for. Routes, the request log and the worker list are shared between threads under mutex_,
 * while stop_ tells the loops to end. ClosedLoopbackPort reuses the address helpers to hold a port
 * that refuses connections.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testsupport {

namespace {

sockaddr_in Loopback() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port at bind; PortOf then asks which one it was.
    addr.sin_port = 0;
    return addr;
}

int PortOf(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

std::string UrlOn(int port, std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::string Head(const std::string& status, const std::string& extra, bool announce,
                 std::size_t length) {
    // Each line in `extra` must bring its own "\r\n", or the next header would run into it.
    std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra;
    if (announce) head += "Content-Length: " + std::to_string(length) + "\r\n";
    return head + "\r\n";
}

}  // namespace

using Reply = LoopbackHttpServer::Reply;

Reply Reply::Ok(std::string body, std::string_view contentType) {
    Reply r;
    r.headers = "Content-Type: " + std::string(contentType) + "\r\n";
    r.body = std::move(body);
    return r;
}

Reply Reply::OkUnannounced(std::string body) {
    Reply r;
    r.body = std::move(body);
    r.announceLength = false;
    return r;
}

Reply Reply::Status(std::string status, std::string body) {
    Reply r;
    r.status = std::move(status);
    r.body = std::move(body);
    return r;
}

Reply Reply::Redirect(std::string location) {
    Reply r;
    r.status = "302 Found";
    r.headers = "Location: " + location + "\r\n";
    return r;
}

Reply Reply::Stalled(std::string first, std::size_t announced) {
    Reply r;
    r.kind = Kind::Stall;
    r.body = std::move(first);
    // The announced length goes out as Content-Length. Stalled("abc", 10) leaves the client
    // waiting for 7 more bytes.
    r.streamBytes = announced;
    return r;
}

Reply Reply::Streamed(std::size_t bytes, bool announce) {
    Reply r;
    r.kind = Kind::Stream;
    r.streamBytes = bytes;
    r.announceLength = announce;
    return r;
}

LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = Loopback();
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // On failure port_ stays 0 and no acceptor is started, which is why the destructor tests
    // joinable().
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listener_, 16) != 0)
        return;
    // Set before the acceptor starts and not changed afterwards, so port() and Url() read it
    // without the lock.
    port_ = PortOf(listener_);
    acceptor_ = std::thread([this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The order matters: once the acceptor is joined no worker can be added, and the listener is
    // closed only when nobody polls it any more.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        // The workers are joined outside the lock, because Serve takes the same mutex and a join
        // under it could deadlock.
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    ::close(listener_);
}

void LoopbackHttpServer::Route(std::string path, Reply reply) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier reply for the path; a request already past its lookup keeps its own
    // copy.
    routes_[std::move(path)] = std::move(reply);
}

void LoopbackHttpServer::RouteBytes(std::string path, const std::vector<std::uint8_t>& bytes,
                                    std::string_view contentType) {
    Route(std::move(path), Reply::Ok(std::string(bytes.begin(), bytes.end()), contentType));
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return UrlOn(port_, path);
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackHttpServer::RequestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    // Compares whole targets, query included: a request for "/a?x=1" does not count for "/a".
    return int(std::count(requests_.begin(), requests_.end(), path));
}

void LoopbackHttpServer::Accept() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // Waits at most 10 ms at a time, so that stop_ is noticed when no client connects.
        if (::poll(&p, 1, 10) <= 0) continue;
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

bool LoopbackHttpServer::Send(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process. send() may take only part of the data, hence the loop.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

void LoopbackHttpServer::Stall(int fd) {
    for (int i = 0; i < 500 && !stop_; ++i) {
        pollfd p{fd, POLLIN, 0};
        char c;
        // Bytes the client still sends are read and dropped; a recv of 0 or less means it has
        // gone. 500 rounds of 10 ms make the 5 s limit.
        if (::poll(&p, 1, 10) > 0 && ::recv(fd, &c, 1, 0) <= 0) return;
    }
}

void LoopbackHttpServer::Serve(int fd) {
    std::string request;
    char buf[1024];
    // The head may arrive in several pieces. A client that leaves before the blank line is not
    // logged and gets no reply.
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) return;
        request.append(buf, std::size_t(n));
    }
    // For "GET /a?x=1 HTTP/1.1" start is 4, target is "/a?x=1" and path is "/a".
    const std::size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    const std::string path = target.substr(0, target.find('?'));
    Reply reply = Reply::Status("404 Not Found", "not here\n");
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(target);
        auto it = routes_.find(path);
        // The path without its query goes first, so a route for "/a?x=1" is used only when "/a"
        // has none.
        if (it == routes_.end()) it = routes_.find(target);
        // Copied, so that the slow sending below runs without the lock.
        if (it != routes_.end()) reply = it->second;
    }
    switch (reply.kind) {
        case Reply::Kind::Whole:
            Send(fd, Head(reply.status, reply.headers, reply.announceLength, reply.body.size()) +
                         reply.body);
            break;
        case Reply::Kind::Stall:
            if (Send(fd, Head(reply.status, reply.headers, true, reply.streamBytes) + reply.body))
                Stall(fd);
            break;
        case Reply::Kind::Stream: {
            if (!Send(fd,
                      Head(reply.status, reply.headers, reply.announceLength, reply.streamBytes)))
                return;
            const std::string chunk(4096, 'x');
            // The loop ends early when the client hangs up, for instance at its size limit, or
            // when the server stops.
            for (std::size_t sent = 0; sent < reply.streamBytes && !stop_ && Send(fd, chunk);)
                sent += chunk.size();
            break;
        }
    }
}

ClosedLoopbackPort::ClosedLoopbackPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = Loopback();
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) port_ = PortOf(fd_);
}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    ::close(fd_);
}

std::string ClosedLoopbackPort::Url(std::string_view path) const {
    return UrlOn(port_, path);
}

}  // namespace testsupport
