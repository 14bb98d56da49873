#pragma once

#include <memory>
#include <string>

#include "net/router.h"

namespace orvel {

// The router in front of this machine: a UPnP gateway first, then a NAT-PMP one, each given
// `search` to answer. With `descriptionUrl` (a UPnP description, "http://192.168.0.1:5000/rootDesc.xml")
// only the router at that URL's host is asked, by either protocol; without it the local network
// is searched and NAT-PMP goes to the default gateway. Nothing when no router answers.
std::unique_ptr<Router> FindRouter(const std::string& descriptionUrl, std::chrono::milliseconds search);

}  // namespace orvel
