#pragma once

#include <string>

#include "net/state.h"

namespace orvel {

struct LocalAddresses {
    std::string text;  // "\r\n【 a.b.c.d 】　" for each address, cp932
    int count = 0;
};

// This machine's IPv4 addresses (loopback left out), with a notice when there are several.
LocalAddresses DiscoverLocalAddresses(OrvelState& state);

// "%s のＩＰアドレスは　%s　です。": what a server user hands to friends.
std::string AddressSentence(OrvelState& state, const LocalAddresses& addresses);

}  // namespace orvel
