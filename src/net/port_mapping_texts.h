#pragma once

#include <cstdint>
#include <string>

#include "net/port_mapping.h"

namespace orvel {

// The system line that tells the server user how the request to the router for `port` went,
// with what to do when friends outside cannot come in by themselves (cp932).
std::string PortMappingLine(const PortMappingReport& report, std::uint16_t port);

}  // namespace orvel
