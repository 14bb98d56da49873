#pragma once

#include <string>

#include "net/port_mapping.h"
#include "net/state.h"

namespace orvel {

struct LocalAddresses {
    std::string text;  // "\r\n【 a.b.c.d 】　" for each address, cp932
    int count = 0;
};

// This machine's IPv4 addresses (loopback left out), with a notice when there are several.
LocalAddresses DiscoverLocalAddresses(OrvelState& state);

// After the local addresses, the router's outside address, which friends beyond it can reach
// (with the outside port when the router chose another). Nothing when the router did not map
// the port or did not say its address.
void AddExternalAddress(LocalAddresses& addresses, const PortMappingReport& report, std::uint16_t port);

// "%s のＩＰアドレスは　%s　です。": what a server user hands to friends.
std::string AddressSentence(OrvelState& state, const LocalAddresses& addresses);

}  // namespace orvel
