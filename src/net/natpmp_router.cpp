/*
 * Talks NAT-PMP to one gateway through libnatpmp. Find opens the library's socket, asks for the
 * outside address and keeps it; Map and Unmap then send port-mapping requests on the same socket.
 * Each request is followed by Answer, which waits for the reply against its own deadline of
 * answerWithin_ rather than the library's retry schedule.
 */
#include "net/natpmp_router.h"

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>

namespace orvel {

std::unique_ptr<NatPmpRouter> NatPmpRouter::Find(std::optional<in_addr_t> gateway, std::chrono::milliseconds answerWithin) {
    std::unique_ptr<NatPmpRouter> router(new NatPmpRouter(answerWithin));
    // On any failure the returned null destroys the half-built router, whose destructor closes the
    // socket only when its descriptor is not the -1 the constructor set.
    if (initnatpmp(&router->natpmp_, gateway ? 1 : 0, gateway.value_or(0)) < 0) return nullptr;
    if (sendpublicaddressrequest(&router->natpmp_) < 0) return nullptr;
    const auto answer = router->Answer();
    if (!answer || answer->type != NATPMP_RESPTYPE_PUBLICADDRESS) return nullptr;
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &answer->pnu.publicaddress.addr, dotted, sizeof dotted);
    router->externalAddress_ = dotted;
    return router;
}

NatPmpRouter::~NatPmpRouter() {
    if (natpmp_.s >= 0) closenatpmp(&natpmp_);
}

std::optional<natpmpresp_t> NatPmpRouter::Answer() {
    const auto deadline = std::chrono::steady_clock::now() + answerWithin_;
    for (;;) {
        natpmpresp_t response{};
        const int result = readnatpmpresponseorretry(&natpmp_, &response);
        // This call gives 0 for a reply and NATPMP_TRYAGAIN when none has come yet, resending on
        // its own schedule; any other value ends the wait.
        if (result == 0) return response;
        if (result != NATPMP_TRYAGAIN) return std::nullopt;
        timeval retryIn{};
        if (getnatpmprequesttimeout(&natpmp_, &retryIn) < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        const auto retry = std::chrono::milliseconds(retryIn.tv_sec * 1000 + retryIn.tv_usec / 1000);
        pollfd readable{natpmp_.s, POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(std::clamp(retry, std::chrono::milliseconds(1), left).count()));
    }
}

std::optional<natpmpresp_t> NatPmpRouter::AskMapping(std::uint16_t publicPort, std::uint16_t port, std::chrono::seconds lease) {
    if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_TCP, port, publicPort, static_cast<std::uint32_t>(lease.count())) < 0)
        return std::nullopt;
    return Answer();
}

std::optional<std::uint16_t> NatPmpRouter::Map(std::uint16_t port, std::chrono::seconds lease) {
    const auto answer = AskMapping(port, port, lease);
    if (!answer || answer->type != NATPMP_RESPTYPE_TCPPORTMAPPING) return std::nullopt;
    return answer->pnu.newportmapping.mappedpublicport;
}

// A request with lifetime 0 and outside port 0 is how NAT-PMP removes the mapping of `port`; the
// answer is not checked.
void NatPmpRouter::Unmap(std::uint16_t port) { AskMapping(0, port, std::chrono::seconds(0)); }

}  // namespace orvel
