#include <iostream>
#include <string>
#include <vector>

#include "cli/data_commands.h"

namespace {

constexpr const char* Usage =
    "usage: orvel-cli [--dir DIR] COMMAND ...\n"
    "  init --handle NAME --key KEY      first-run setup\n"
    "  settings [--show-secrets]         print every setting\n"
    "  settings NAME=VALUE ...           change settings\n"
    "  friends | friends add NAME KEY | friends remove NAME\n"
    "  phrases | phrases add TEXT | phrases remove INDEX\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dir = ".";
    if (args.size() >= 2 && args[0] == "--dir") {
        dir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || !orvel::cli::IsDataCommand(args[0])) {
        std::cerr << Usage;
        return orvel::cli::Refused;
    }
    return orvel::cli::RunDataCommand(dir, args, std::cout, std::cerr);
}
