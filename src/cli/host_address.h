#pragma once

#include <optional>
#include <string>

namespace orvel::cli {

// The IPv4 address of a host name ("localhost" included) or of a dotted address as it stands.
// Nothing when the name does not resolve; `why` then says why.
std::optional<std::string> ResolveIpv4(const std::string& host, std::string& why);

}  // namespace orvel::cli
