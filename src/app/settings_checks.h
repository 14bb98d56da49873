#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cipher/key.h"

// The checks a settings change must pass, whichever front end makes it; each front end words
// its own refusal.
namespace orvel::app {

inline constexpr std::uint32_t FewestClients = 1;
inline constexpr std::uint32_t MostClients = 12;

enum class ClientCountCheck { Fits, TooMany, TooFew };
ClientCountCheck CheckClientCount(std::uint32_t clients);

// The key an entry gives: its first 8 bytes, which must be there; a longer entry is cut.
std::optional<Key> SecretKeyFrom(std::string_view entry);

// A stored key as an entry shows it: its bytes up to the first zero.
std::string KeyText(const Key& key);

}  // namespace orvel::app
