#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "namespaced_command.h"
#include "private_network.h"

namespace orvel::test {

// A real router's port mapping daemon (miniupnpd, nftables build) for a PrivateNetwork: it
// speaks NAT-PMP, and UPnP when asked to, on the home side, and keeps its configuration, lease
// file and log in `dir`.
class Miniupnpd {
public:
    Miniupnpd(int routerNetns, std::filesystem::path dir, bool speaksUpnp) : netns_(routerNetns), dir_(std::move(dir)) {
        WriteFiles(speaksUpnp);
        Start();
    }
    ~Miniupnpd() { Stop(); }
    Miniupnpd(const Miniupnpd&) = delete;
    Miniupnpd& operator=(const Miniupnpd&) = delete;

    // Why it does not run here; empty when it listens.
    const std::string& Problem() const { return problem_; }

    // As a router that was switched off and on: every mapping and firewall rule forgotten.
    void Restart() {
        Stop();
        std::filesystem::remove(Leases());
        Start();
    }

    // The mappings it holds, "TCP:8119:10.99.0.2:8119:EXPIRY:DESCRIPTION" each.
    std::vector<std::string> Mappings() const {
        std::ifstream in(Leases());
        std::vector<std::string> mappings;
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) mappings.push_back(line);
        return mappings;
    }

    std::string Log() const {
        std::ifstream in(dir_ / "miniupnpd.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path Leases() const { return dir_ / "leases"; }

    void WriteFiles(bool speaksUpnp) const {
        std::ofstream(dir_ / "miniupnpd.conf") << "ext_ifname=" << PrivateNetwork::WanInterface << "\n"
                                               << "listening_ip=" << PrivateNetwork::LanInterface << "\n"
                                               << "http_port=5000\n"
                                               << "enable_upnp=" << (speaksUpnp ? "yes" : "no") << "\n"
                                               << "enable_natpmp=yes\n"
                                               << "secure_mode=no\n"
                                               << "lease_file=" << Leases().string() << "\n"
                                               << "uuid=3ad4a1d0-5e1f-4c07-9d2b-0e5a6c1b7f42\n"
                                               << "allow 1024-65535 10.99.0.0/24 1024-65535\n"
                                               << "deny 0-65535 0.0.0.0/0 0-65535\n";
        // The chains the daemon fills; a router's start-up script makes them, and a restart
        // finds them empty.
        std::ofstream(dir_ / "chains.nft") << "flush ruleset\n"
                                              "table inet filter {\n"
                                              "  chain miniupnpd {}\n"
                                              "  chain prerouting_miniupnpd {}\n"
                                              "  chain postrouting_miniupnpd {}\n"
                                              "}\n";
    }

    void Start() {
        if (!Run({FindProgram("nft"), "-f", (dir_ / "chains.nft").string()}, netns_)) {
            problem_ = "nftables is not allowed in a network namespace here";
            return;
        }
        pid_ = Spawn({FindProgram("miniupnpd"), "-d", "-f", (dir_ / "miniupnpd.conf").string(), "-P", (dir_ / "miniupnpd.pid").string()},
                     netns_, (dir_ / "miniupnpd.log").string());
        if (pid_ <= 0 || !Listening()) problem_ = "miniupnpd does not start here:\n" + Log();
    }

    // Waits until it listens for NAT-PMP, which it opens after everything else.
    bool Listening() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Log().find("Listening for NAT-PMP") == std::string::npos) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    int netns_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::string problem_;
};

}  // namespace orvel::test
