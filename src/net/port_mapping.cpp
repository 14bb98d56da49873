/*
 * Runs a router's port mapping on a thread of its own: the thread finds a router, maps the port,
 * reports once, renews the mapping until asked to stop, then removes it. Owner and thread share a
 * Shared block through shared_ptr. The destructor asks for the stop and waits up to exitWait_ for
 * the thread, detaching it when it takes longer, so the block stays alive as long as the thread
 * needs it.
 */
#include "net/port_mapping.h"

#include <condition_variable>
#include <mutex>

#include "net/router_search.h"

namespace orvel {

// What the owner and the thread share; the thread keeps it when the owner leaves without it.
struct PortMapping::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool finished = false;

    // True when the owner asked the thread to stop within `wait`.
    bool StopRequestedWithin(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, wait, [this] { return stopping; });
    }
    bool Stopping() {
        std::lock_guard lock(mutex);
        return stopping;
    }
    void Finish() {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        changed.notify_all();
    }
};

void PortMapping::MapWhileWanted(const Reporter& report, Shared& shared, std::uint16_t port, const std::string& routerUrl,
                                 const PortMappingTimes& times) {
    using Outcome = PortMappingReport::Outcome;
    const std::unique_ptr<Router> router = FindRouter(routerUrl, times.search);
    // A stop asked for during the search ends the thread with no report and no mapping.
    if (shared.Stopping()) return;
    if (!router) return report({Outcome::NoRouter, {}, {}, 0});
    const std::optional<std::uint16_t> externalPort = router->Map(port, times.lease);
    if (!externalPort) return report({Outcome::Refused, std::string(router->Protocol()), {}, 0});
    report({Outcome::Mapped, std::string(router->Protocol()), router->ExternalAddress(), *externalPort});
    // A router that restarted has forgotten the mapping; asking again makes it anew.
    while (!shared.StopRequestedWithin(times.renewEvery)) router->Map(port, times.lease);
    router->Unmap(port);
}

PortMapping::PortMapping(std::uint16_t port, std::string routerUrl, PortMappingTimes times, Reporter report)
    : shared_(std::make_shared<Shared>()), exitWait_(times.exitWait) {
    worker_ = std::thread([shared = shared_, port, routerUrl = std::move(routerUrl), times, report = std::move(report)] {
        MapWhileWanted(report, *shared, port, routerUrl, times);
        shared->Finish();
    });
}

PortMapping::~PortMapping() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->changed.notify_all();
    const bool finished = shared_->changed.wait_for(lock, exitWait_, [this] { return shared_->finished; });
    lock.unlock();
    // The thread is joined only after it has set finished; otherwise it may still be waiting on
    // the router, and joining would block past exitWait_.
    if (finished)
        worker_.join();
    else
        worker_.detach();
}

}  // namespace orvel
