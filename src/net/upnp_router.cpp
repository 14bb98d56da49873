/*
 * Drives a UPnP internet gateway through miniupnpc: Find locates it either from a given
 * description URL or by a network search and keeps its control URLs, service data and this
 * machine's LAN address. Map, Unmap and ExternalAddress then send commands to that control URL;
 * the URL structures are freed with the router.
 */
#include "net/upnp_router.h"

#include <miniupnpc/upnpcommands.h>

#include <array>

namespace orvel {
namespace {

constexpr int ValidConnectedGateway = 1;
constexpr int OnlyPermanentLeasesSupported = 725;
constexpr char Description[] = "Orvel";
constexpr char Tcp[] = "TCP";

struct DeviceListDeleter {
    void operator()(UPNPDev* list) const { freeUPNPDevlist(list); }
};

}  // namespace

std::unique_ptr<UpnpRouter> UpnpRouter::Find(const std::string& descriptionUrl, std::chrono::milliseconds search) {
    // Plain new, because the constructor is private to make_unique.
    std::unique_ptr<UpnpRouter> router(new UpnpRouter);
    std::array<char, 64> lanAddress{};
    int found = 0;
    // A given URL skips the search; otherwise the SSDP search waits `search` milliseconds, on any
    // local port, with TTL 2.
    if (!descriptionUrl.empty()) {
        found = UPNP_GetIGDFromUrl(descriptionUrl.c_str(), &router->urls_, &router->data_, lanAddress.data(), lanAddress.size());
    } else {
        int error = 0;
        const std::unique_ptr<UPNPDev, DeviceListDeleter> devices(
            upnpDiscover(static_cast<int>(search.count()), nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error));
        if (devices)
            found = UPNP_GetValidIGD(devices.get(), &router->urls_, &router->data_, lanAddress.data(), lanAddress.size());
    }
    // Copied before the check; a failed lookup leaves the buffer empty, which also rejects the
    // router.
    router->lanAddress_ = lanAddress.data();
    // Only a gateway that is valid and connected, with a known LAN address, is returned.
    if (found != ValidConnectedGateway || router->lanAddress_.empty()) return nullptr;
    return router;
}

UpnpRouter::~UpnpRouter() { FreeUPNPUrls(&urls_); }

std::optional<std::uint16_t> UpnpRouter::Map(std::uint16_t port, std::chrono::seconds lease) {
    const std::string portText = std::to_string(port);
    // The same number serves as external and internal port.
    auto add = [&](const std::string& duration) {
        return UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, portText.c_str(), portText.c_str(),
                                   lanAddress_.c_str(), Description, Tcp, nullptr, duration.c_str());
    };
    // The lease is sent in seconds, as the text of its count.
    int result = add(std::to_string(lease.count()));
    // Some routers keep a mapping only until it is removed; the exit removes it.
    if (result == OnlyPermanentLeasesSupported) result = add("0");
    if (result != UPNPCOMMAND_SUCCESS) return std::nullopt;
    return port;
}

void UpnpRouter::Unmap(std::uint16_t port) {
    // The result is not checked; an unmap that fails changes nothing here.
    UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, std::to_string(port).c_str(), Tcp, nullptr);
}

std::string UpnpRouter::ExternalAddress() {
    std::array<char, 40> address{};
    // Empty when the router gives no address.
    if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, address.data()) != UPNPCOMMAND_SUCCESS) return {};
    return address.data();
}

}  // namespace orvel
