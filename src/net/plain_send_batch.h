#pragma once

#include <vector>

#include "net/send_batch.h"

namespace orvel {

// One send() each, with the same non-blocking rules as a batched send.
class PlainSendBatch final : public SendBatch {
public:
    explicit PlainSendBatch(std::string description) : SendBatch(std::move(description)) {}
    void Add(int fd, std::span<const char> bytes) override { pending_.push_back({fd, bytes}); }
    std::span<const std::int64_t> Submit() override;

private:
    struct Pending {
        int fd;
        std::span<const char> bytes;
    };
    std::vector<Pending> pending_;
    std::vector<std::int64_t> results_;
};

}  // namespace orvel
