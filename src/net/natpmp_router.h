#pragma once

#include <natpmp.h>

#include <memory>

#include "net/router.h"

namespace orvel {

// A gateway that speaks NAT-PMP, asked over UDP with its own deadline for every answer (the
// library alone would retry for minutes).
class NatPmpRouter : public Router {
public:
    // Asks the default gateway, or `gateway` (an IPv4 address in network order) when given;
    // nothing when it does not tell its outside address within `answerWithin`.
    static std::unique_ptr<NatPmpRouter> Find(std::optional<in_addr_t> gateway, std::chrono::milliseconds answerWithin);
    ~NatPmpRouter() override;
    NatPmpRouter(const NatPmpRouter&) = delete;
    NatPmpRouter& operator=(const NatPmpRouter&) = delete;

    std::optional<std::uint16_t> Map(std::uint16_t port, std::chrono::seconds lease) override;
    void Unmap(std::uint16_t port) override;
    std::string ExternalAddress() override { return externalAddress_; }
    std::string_view Protocol() const override { return "NAT-PMP"; }

private:
    explicit NatPmpRouter(std::chrono::milliseconds answerWithin) : answerWithin_(answerWithin) { natpmp_.s = -1; }
    // The answer to the request just sent, or nothing when none came in time.
    std::optional<natpmpresp_t> Answer();
    std::optional<natpmpresp_t> AskMapping(std::uint16_t publicPort, std::uint16_t port, std::chrono::seconds lease);

    natpmp_t natpmp_{};
    std::chrono::milliseconds answerWithin_;
    std::string externalAddress_;
};

}  // namespace orvel
