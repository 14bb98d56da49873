#pragma once

#include <miniupnpc/miniupnpc.h>

#include <memory>

#include "net/router.h"

namespace orvel {

// An internet gateway device that speaks UPnP, found by an SSDP search of the local network or
// read from its description URL.
class UpnpRouter : public Router {
public:
    // Empty `descriptionUrl`: searches the network for `search`. Nothing when no gateway that
    // is connected to the internet answers.
    static std::unique_ptr<UpnpRouter> Find(const std::string& descriptionUrl, std::chrono::milliseconds search);
    ~UpnpRouter() override;
    UpnpRouter(const UpnpRouter&) = delete;
    UpnpRouter& operator=(const UpnpRouter&) = delete;

    std::optional<std::uint16_t> Map(std::uint16_t port, std::chrono::seconds lease) override;
    void Unmap(std::uint16_t port) override;
    std::string ExternalAddress() override;
    std::string_view Protocol() const override { return "UPnP"; }

private:
    UpnpRouter() = default;

    UPNPUrls urls_{};
    IGDdatas data_{};
    std::string lanAddress_;  // this machine's address as the router sees it
};

}  // namespace orvel
