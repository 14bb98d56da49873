#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

#include "cipher/key.h"

namespace orvel {

// The process-wide linear congruential generator; every part that draws random numbers shares
// one, owned by the state object.
class PseudoRandom {
public:
    void Seed(std::uint32_t seed);
    // 0 … 32767
    std::uint32_t Draw();

private:
    std::mutex mutex_;
    std::uint32_t state_ = 1;
};

// Whole seconds of calendar time; tests give a fixed clock.
using SecondsClock = std::function<std::time_t()>;

// The check byte over g0 … g6; nullopt when g4 is zero (the remainder has no divisor), which no
// generated key can have.
std::optional<std::uint8_t> KeyCheckByte(std::span<const std::uint8_t, 7> g);

// A fresh 8-byte key: g0 … g6 in 1 … 255, g7 their check byte. `slot` is the peer's
// address-book index, or 12 for a guest login.
Key GenerateSessionKey(PseudoRandom& random, int slot, const SecondsClock& now = {});

// The generation itself with the salt given, so that it can be checked against worked examples.
Key GenerateSessionKeyWithSalt(PseudoRandom& random, int slot, std::int32_t salt, const SecondsClock& now);

// secret ^ generated ^ 0x5A; the same call unmasks.
Key MaskKey(const Key& secret, const Key& generated);

// Unmasks a received key with the peer's secret key and returns it when its check byte fits.
std::optional<Key> VerifyPeerKey(const Key& receivedMasked, const Key& peerSecret);

}  // namespace orvel
