#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orvel::test {

// What a stand-in router was asked to do with its ports, in order.
struct MappingRequest {
    enum class Kind { Map, Unmap };
    Kind kind;
    std::uint16_t port = 0;
    std::uint32_t lease = 0;  // seconds; 0 for a mapping that lasts until removed
    std::string client;       // the internal address, where the protocol names it
};

class RouterLog {
public:
    void Add(MappingRequest request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    std::vector<MappingRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int Count(MappingRequest::Kind kind) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [kind](const auto& r) { return r.kind == kind; }));
    }

private:
    mutable std::mutex mutex_;
    std::vector<MappingRequest> requests_;
};

}  // namespace orvel::test
