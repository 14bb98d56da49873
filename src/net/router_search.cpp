/*
 * Finds the router in front of this machine, trying UPnP first and then NAT-PMP, and pins NAT-PMP
 * to the host of a given description URL.
 */
#include "net/router_search.h"

#include <arpa/inet.h>

#include "net/natpmp_router.h"
#include "net/upnp_router.h"

namespace orvel {
namespace {

// The host of "http://HOST[:PORT]/...", when it is a dotted IPv4 address.
std::optional<in_addr_t> UrlHost(const std::string& url) {
    const auto scheme = url.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::string host = url.substr(start, url.find_first_of(":/", start) - start);
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1) return std::nullopt;
    return address.s_addr;
}

}  // namespace

std::unique_ptr<Router> FindRouter(const std::string& descriptionUrl, std::chrono::milliseconds search) {
    if (auto upnp = UpnpRouter::Find(descriptionUrl, search)) return upnp;
    const std::optional<in_addr_t> gateway = descriptionUrl.empty() ? std::nullopt : UrlHost(descriptionUrl);
    // A URL whose host is not dotted IPv4 yields nothing rather than a default-gateway search.
    if (!descriptionUrl.empty() && !gateway) return nullptr;
    return NatPmpRouter::Find(gateway, search);
}

}  // namespace orvel
