#pragma once

#include <string>

#include "net/state.h"

namespace orvel {

// The user-list message of the server: its own handle name, then every online entry in book
// order. Fills the server's own participant table as it goes. On the network thread, or before
// it runs.
std::string BuildUserListMessage(OrvelState& state);

}  // namespace orvel
