#pragma once

#include <mutex>
#include <optional>

#include "net/port_mapping.h"

namespace orvel::test {

// Renewals come quickly, and a test never waits on a search of the real network.
inline PortMappingTimes QuickTimes() {
    PortMappingTimes times;
    times.lease = std::chrono::seconds(60);
    times.renewEvery = std::chrono::milliseconds(20);
    times.search = std::chrono::milliseconds(500);
    // The removal the tests look for is waited for, even on a busy machine under sanitizers.
    times.exitWait = std::chrono::seconds(10);
    return times;
}

// The one report of a port mapping, as its owner receives it.
class ReportCatcher {
public:
    PortMapping::Reporter Reporter() {
        return [this](const PortMappingReport& report) {
            std::lock_guard lock(mutex_);
            report_ = report;
            ++reports_;
        };
    }
    std::optional<PortMappingReport> Report() {
        std::lock_guard lock(mutex_);
        return report_;
    }
    int Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    std::mutex mutex_;
    std::optional<PortMappingReport> report_;
    int reports_ = 0;
};

}  // namespace orvel::test
