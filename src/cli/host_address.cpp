/*
 * Resolves a host name or dotted address to IPv4 text with getaddrinfo. Only the first result of
 * the lookup is used.
 */
#include "cli/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <memory>

namespace orvel::cli {

std::optional<std::string> ResolveIpv4(const std::string& host, std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_INET;  // the wire carries IPv4 addresses only
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); status != 0) {
        why = ::gai_strerror(status);
        return std::nullopt;
    }
    // The result list is freed on every return after a successful lookup.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, ::freeaddrinfo);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    return std::string(text);
}

}  // namespace orvel::cli
