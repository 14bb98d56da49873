#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace orvel::cli {

// `server [--accept|--decline] [--daemon] [--no-port-mapping] [--router URL] [--verbose]` and
// `client ADDRESS (--server NAME | --guest NAME --passphrase TEXT)`: the chat in a terminal.
// Lines typed on `inFd` go into the chat; /who, /kick NAME, /endall, /save and /quit are
// commands; SIGINT, SIGTERM and SIGHUP end it as /quit does. A --daemon server reads no input
// and runs until one of those signals. The server asks the router for its port unless
// --no-port-mapping or the preferences say no. The directory's lock is held throughout. Returns
// the exit status.
int RunChatCommand(const std::filesystem::path& dir, std::uint16_t port, const std::vector<std::string>& args,
                   int inFd, std::ostream& out, std::ostream& err);

bool IsChatCommand(const std::string& name);

}  // namespace orvel::cli
