#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace orvel {

struct PortMappingReport {
    enum class Outcome { Mapped, NoRouter, Refused };
    Outcome outcome = Outcome::NoRouter;
    std::string protocol;         // "UPnP" or "NAT-PMP" when a router answered
    std::string externalAddress;  // dotted, when the router told it
    std::uint16_t externalPort = 0;
};

struct PortMappingTimes {
    // A mapping left behind by a crash lapses by itself after its lease.
    std::chrono::seconds lease{3600};
    std::chrono::milliseconds renewEvery{std::chrono::minutes(20)};
    std::chrono::milliseconds search{2000};  // for each protocol
    // What the exit waits for the router to take the mapping back.
    std::chrono::milliseconds exitWait{400};
};

// Asks the router in front of this machine to forward a TCP port to it, renews the mapping
// while this lives and removes it at the end. The router's calls block, so they run on a thread
// of this object's own; the one report (mapped, no router, refused) is handed to `report` on
// that thread. The end never waits longer than `exitWait` for a router that does not answer:
// then the thread finishes the removal alone.
class PortMapping {
public:
    using Reporter = std::function<void(const PortMappingReport&)>;

    // `routerUrl`: see FindRouter; empty to search the network.
    PortMapping(std::uint16_t port, std::string routerUrl, PortMappingTimes times, Reporter report);
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

private:
    struct Shared;
    static void MapWhileWanted(const Reporter& report, Shared& shared, std::uint16_t port, const std::string& routerUrl,
                               const PortMappingTimes& times);

    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds exitWait_;
    std::thread worker_;
};

}  // namespace orvel
