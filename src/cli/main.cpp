/*
 * Entry point of orvel-cli. It strips the leading --dir and --port options, then hands the rest to
 * the data commands or the chat commands and returns their status as the exit status. Help, a bad
 * port and an unknown or missing command are handled here.
 */
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "cli/chat_command.h"
#include "cli/data_commands.h"
#include "net/state.h"

namespace {

constexpr const char* Usage =
    "usage: orvel-cli [--dir DIR] [--port N] COMMAND ...   (orvel-cli --help: this text)\n"
    "  init --handle NAME --key KEY      first-run setup\n"
    "  settings [--show-secrets]         print every setting\n"
    "  settings NAME=VALUE ...           change settings\n"
    "  friends | friends add NAME KEY | friends key NAME KEY | friends remove NAME\n"
    "  phrases | phrases add TEXT | phrases remove INDEX\n"
    "  server [--accept|--decline]       chat as the server\n"
    "         [--daemon]                 without input, until SIGTERM (needs --accept or --decline)\n"
    "         [--no-port-mapping]        do not ask the router to forward the port\n"
    "         [--router URL]             ask the router at this UPnP description URL\n"
    "         [--verbose]                also name how it sends (io_uring or plain sends)\n"
    "  client ADDRESS --server NAME      chat with the friend NAME's server\n"
    "  client ADDRESS --guest NAME --passphrase TEXT\n";

// Only an option at the front, with a value after it, is consumed. Anything else returns false,
// which ends the option loop in main. A trailing "--dir" with no value is left in place and later
// reported as an unknown command.
bool TakeOption(std::vector<std::string>& args, const char* name, std::string& value) {
    if (args.size() < 2 || args[0] != name) return false;
    value = args[1];
    args.erase(args.begin(), args.begin() + 2);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the very first argument, before --dir or --port.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        return orvel::cli::Success;
    }
    std::string dir = ".";
    std::string portText;
    // The two options come before the command, in either order.
    while (TakeOption(args, "--dir", dir) || TakeOption(args, "--port", portText)) {
    }
    // Parsing into uint16_t refuses "70000" as out of range and "80a" as trailing text. An empty
    // value keeps DefaultPort.
    std::uint16_t port = orvel::DefaultPort;
    if (!portText.empty()) {
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || end != portText.data() + portText.size()) {
            std::cerr << "orvel-cli: --port takes a port number\n";
            return orvel::cli::Refused;
        }
    }
    if (!args.empty() && orvel::cli::IsDataCommand(args[0])) return orvel::cli::RunDataCommand(dir, args, std::cout, std::cerr);
    if (!args.empty() && orvel::cli::IsChatCommand(args[0]))
        return orvel::cli::RunChatCommand(dir, port, args, 0, std::cout, std::cerr);
    // With no command at all, only the usage is printed. Both cases exit with Refused.
    if (!args.empty()) std::cerr << "orvel-cli: unknown command \"" << args[0] << "\"\n";
    std::cerr << Usage;
    return orvel::cli::Refused;
}
