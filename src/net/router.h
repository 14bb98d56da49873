#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// A home router that forwards a TCP port from its outside address to this machine. Every call
// blocks until the router answers or its own time runs out, so they are made off the network
// thread.
class Router {
public:
    virtual ~Router() = default;

    // Forwards the port for `lease` (renewed by asking again); the outside port the router
    // gave, or nothing when it refused.
    virtual std::optional<std::uint16_t> Map(std::uint16_t port, std::chrono::seconds lease) = 0;
    virtual void Unmap(std::uint16_t port) = 0;
    // The router's address on the internet side, dotted; empty when it would not say.
    virtual std::string ExternalAddress() = 0;
    // How it was asked ("UPnP", "NAT-PMP"), for the line that reports it.
    virtual std::string_view Protocol() const = 0;
};

}  // namespace orvel
