#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "namespaced_command.h"

namespace orvel::test {

// A home network of its own, apart from the machine's: two network namespaces, the router's
// and a home machine's, joined by a veth pair. The router's outside address sits on a second
// veth pair whose both ends stay in the router's namespace, so nothing leaves it. The
// namespaces keep no names once made: they go with this object, or with the process when it
// dies, and with them their links and firewall rules.
class PrivateNetwork {
public:
    static constexpr char RouterAddress[] = "10.99.0.1";
    static constexpr char HomeAddress[] = "10.99.0.2";
    static constexpr char ExternalAddress[] = "192.0.3.7";  // one a router takes for public
    static constexpr char LanInterface[] = "lan0";
    static constexpr char WanInterface[] = "wan0";

    // Needs root and the `ip` program; see Problem.
    PrivateNetwork() {
        const std::string prefix = "orvel-test-" + std::to_string(::getpid()) + "-";
        const std::string router = prefix + "router", home = prefix + "home";
        problem_ = FirstFailure(Steps(router, home));
        if (problem_.empty()) {
            router_ = ::open(("/var/run/netns/" + router).c_str(), O_RDONLY | O_CLOEXEC);
            home_ = ::open(("/var/run/netns/" + home).c_str(), O_RDONLY | O_CLOEXEC);
            if (router_ < 0 || home_ < 0) problem_ = "the network namespaces could not be opened";
        }
        for (const std::string& name : {router, home}) Run({FindProgram("ip"), "netns", "delete", name});
    }
    ~PrivateNetwork() {
        for (const int netns : {router_, home_})
            if (netns >= 0) ::close(netns);
    }
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    // Why the network could not be made (this machine does not allow it); empty when it stands.
    const std::string& Problem() const { return problem_; }
    int Router() const { return router_; }

    // While it lives, this thread is in the home machine's namespace, and so are the threads
    // it starts. Keep it on the main thread: /proc/net, where libraries read the routes, shows
    // that thread's namespace to the whole process.
    class AtHome {
    public:
        explicit AtHome(const PrivateNetwork& network) : here_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
            entered_ = here_ >= 0 && ::setns(network.home_, CLONE_NEWNET) == 0;
        }
        ~AtHome() {
            if (entered_) ::setns(here_, CLONE_NEWNET);
            if (here_ >= 0) ::close(here_);
        }
        AtHome(const AtHome&) = delete;
        AtHome& operator=(const AtHome&) = delete;
        bool Entered() const { return entered_; }

    private:
        int here_;
        bool entered_ = false;
    };

private:
    struct Step {
        std::vector<std::string> ipArguments;
        const char* failureMeans;
    };

    static std::vector<Step> Steps(const std::string& router, const std::string& home) {
        const std::string lan = LanInterface, wan = WanInterface;
        const char* noNamespaces = "network namespaces are not allowed here";
        const char* noVeth = "veth links are not allowed here";
        const char* noSetup = "the private network could not be set up";
        return {
            {{"netns", "add", router}, noNamespaces},
            {{"netns", "add", home}, noNamespaces},
            {{"-n", router, "link", "add", lan, "type", "veth", "peer", "name", "home0", "netns", home}, noVeth},
            {{"-n", router, "link", "add", wan, "type", "veth", "peer", "name", "outside0"}, noVeth},
            {{"-n", router, "address", "add", RouterAddress + std::string("/24"), "dev", lan}, noSetup},
            {{"-n", router, "address", "add", ExternalAddress + std::string("/24"), "dev", wan}, noSetup},
            {{"-n", home, "address", "add", HomeAddress + std::string("/24"), "dev", "home0"}, noSetup},
            {{"-n", router, "link", "set", lan, "up"}, noSetup},
            {{"-n", router, "link", "set", wan, "up"}, noSetup},
            {{"-n", router, "link", "set", "outside0", "up"}, noSetup},
            {{"-n", home, "link", "set", "home0", "up"}, noSetup},
            {{"-n", home, "route", "add", "default", "via", RouterAddress}, noSetup},
        };
    }

    static std::string FirstFailure(const std::vector<Step>& steps) {
        const std::string ip = FindProgram("ip");
        for (const Step& step : steps) {
            std::vector<std::string> command{ip};
            command.insert(command.end(), step.ipArguments.begin(), step.ipArguments.end());
            if (!Run(command)) return step.failureMeans;
        }
        return {};
    }

    int router_ = -1;
    int home_ = -1;
    std::string problem_;
};

}  // namespace orvel::test
