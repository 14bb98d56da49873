#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "net/state.h"

namespace orvel {

// After the settings (and the startup password): the address book, the dictionary, then the
// defaults and a fresh run-time state. Returns the reasons of what could not be read.
std::vector<std::string> LoadStoredData(OrvelState& state);

// The defaults of the settings, and every run-time table of the state reset: no line, no
// connection, nobody online, the connect-to address from the settings unless given at start.
void ApplyStateDefaults(OrvelState& state);

// The saves of the exit, in their order: address book and settings in one step (the book
// enciphered with the own key saved beside it), dictionary, and the chat log unless automatic
// saving is off. Returns what failed.
std::vector<std::string> SaveOnExit(OrvelState& state, const std::tm& localNow);

}  // namespace orvel
