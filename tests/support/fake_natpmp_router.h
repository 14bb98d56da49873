/*
 * Fakes a router's NAT-PMP responder on UDP port 5351 of a given loopback address. A background
 * thread answers each request until the destructor stops it. Opcode 0 gets the external address.
 * Any other opcode is logged as a map or unmap in the RouterLog and answered with the lease it
 * asked for. GiveOutsidePort changes the outside port handed back.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "router_log.h"

namespace orvel::test {

// A home router's NAT-PMP side on UDP port 5351 of a loopback address of the test's choosing
// (one no other test uses, since the port is fixed).
class FakeNatPmpRouter {
public:
    FakeNatPmpRouter(const std::string& address, std::string externalAddress = "198.51.100.20")
        : externalAddress_(std::move(externalAddress)) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_port = htons(5351);
        ::inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
        // Listening reports whether this bind succeeded; the thread starts either way.
        bound_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0;
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeNatPmpRouter() {
        // Serve polls in 20 ms turns, so it sees stop_ within about one turn and join returns.
        stop_ = true;
        thread_.join();
        ::close(socket_);
    }
    FakeNatPmpRouter(const FakeNatPmpRouter&) = delete;
    FakeNatPmpRouter& operator=(const FakeNatPmpRouter&) = delete;

    bool Listening() const { return bound_; }
    const RouterLog& Log() const { return log_; }
    // Mappings get this outside port instead of the one asked for, as a router whose port is taken.
    void GiveOutsidePort(std::uint16_t port) { givenPort_ = port; }

private:
    void Serve() {
        while (!stop_) {
            pollfd readable{socket_, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) continue;
            std::array<std::uint8_t, 64> request{};
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(socket_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            // Only requests of at least two bytes whose version byte is 0 get a reply.
            if (n < 2 || request[0] != 0) continue;
            const std::string reply = request[1] == 0 ? PublicAddress() : Mapping(request);
            ::sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    std::string PublicAddress() const {
        std::string reply = Header(0);
        in_addr address{};
        ::inet_pton(AF_INET, externalAddress_.c_str(), &address);
        reply.append(reinterpret_cast<const char*>(&address), 4);
        return reply;
    }

    std::string Mapping(const std::array<std::uint8_t, 64>& request) {
        // Bytes 4–5 hold the inside port and bytes 8–11 the lease, both big-endian. Port bytes
        // 0x1F 0xB7 give 8119, and lease bytes 00 00 0E 10 give 3600.
        const auto port = static_cast<std::uint16_t>(request[4] << 8 | request[5]);
        const std::uint32_t lease = static_cast<std::uint32_t>(request[8]) << 24 | request[9] << 16 | request[10] << 8 | request[11];
        log_.Add({lease == 0 ? MappingRequest::Kind::Unmap : MappingRequest::Kind::Map, port, lease, {}});
        // An unmap (lease 0) gets outside port 0. Otherwise the port set by GiveOutsidePort is
        // used, or the requested port when that is 0.
        const std::uint16_t outside = lease == 0 ? 0 : givenPort_ ? givenPort_.load() : port;
        std::string reply = Header(request[1]);
        reply += {static_cast<char>(port >> 8), static_cast<char>(port), static_cast<char>(outside >> 8), static_cast<char>(outside)};
        reply.append(reinterpret_cast<const char*>(&request[8]), 4);  // the lease granted as asked
        return reply;
    }

    // Version, the answer's opcode, result 0 (success) and the seconds since the router started.
    static std::string Header(std::uint8_t opcode) {
        // The header is eight bytes: version 0, the opcode plus 128, a two-byte zero result, and a
        // four-byte count of 1.
        return {0, static_cast<char>(128 + opcode), 0, 0, 0, 0, 0, 1};
    }

    std::string externalAddress_;
    int socket_ = -1;
    bool bound_ = false;
    std::atomic<std::uint16_t> givenPort_{0};
    std::atomic<bool> stop_{false};
    RouterLog log_;
    std::thread thread_;
};

}  // namespace orvel::test
