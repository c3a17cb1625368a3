#pragma once
// A server on 127.0.0.1 (an ephemeral port) that answers every connection
// with a fixed text, one byte at a time with a pause between: the slow
// networks a client's per-read time-outs never catch. Bounded: each
// connection gets at most the text once, and the destructor ends every
// connection within one pause.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace upsling_test {

class DripServer {
public:
    DripServer(std::string text, std::chrono::milliseconds pause) : text(std::move(text)), pause(pause) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 8);
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        acceptor = std::thread([this] { Accept(); });
    }
    ~DripServer() {
        stopping = true;
        acceptor.join();
        for (std::thread& t : connections) t.join();
        ::close(listener);
    }
    DripServer(const DripServer&) = delete;
    DripServer& operator=(const DripServer&) = delete;

    std::string Url(const std::string& path = "/cfg.json") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    std::atomic<int> accepted{0};

private:
    void Accept() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1) continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++accepted;
            connections.emplace_back([this, fd] { Drip(fd); });
        }
    }
    void Drip(int fd) {
        for (const char c : text) {
            if (stopping || ::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
            const auto until = std::chrono::steady_clock::now() + pause;
            while (!stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(fd);
    }

    std::string text;
    std::chrono::milliseconds pause;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> connections;
};

}  // namespace upsling_test
