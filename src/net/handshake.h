#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/message_reader.h"
#include "net/state.h"

// Both halves of the login: the payloads each side builds and checks. The exchange around them
// (sockets, replies, failure lines) belongs to the admission and the client session.
namespace orvel {

using MessageBytes = std::array<std::uint8_t, MessageLimit>;

// The 10 bytes after the letter of a normal login request, and the 7 after the letter of the
// challenge, travel shuffled.
void ShuffleLoginRequest(MessageBytes& message, ShuffleDirection direction);
void ShuffleChallenge(MessageBytes& message, const Key& key, ShuffleDirection direction);

// Client side.
std::string BuildLoginRequest(OrvelState& state);
bool CheckChallenge(OrvelState& state, const MessageBytes& challenge);
std::array<std::uint8_t, KeyConfirmationSize> BuildKeyConfirmation(OrvelState& state);
// Adds the client's own guest entry and makes it the server entry; nullopt when the address book
// is full (the box has been shown) and the attempt must end.
std::optional<std::string> BuildGuestRequest(OrvelState& state, std::string_view name, std::string_view passphrase);

// Server side. CheckLoginRequest: the entry index, -1 for a refused or malformed request,
// -2 when no entry's name occurs in it.
int CheckLoginRequest(OrvelState& state, std::string_view request);
std::string BuildChallenge(OrvelState& state, int entry);
bool CheckKeyConfirmation(OrvelState& state, std::span<const std::uint8_t> confirmation, int entry);
// The guest entry's index, or -1 (declined, wrong passphrase, malformed, address book full).
int CheckGuestRequest(OrvelState& state, std::string_view request);

// Both sides: appends a guest entry; -1 (after the full-book box) when 50 are in use.
int AddGuestEntry(OrvelState& state, std::string_view name, std::string_view key);

// Asks the server user whether `name` may come in (a guest or a friend); true for Yes.
bool AskToAdmit(OrvelState& state, std::string_view name, bool guest);

}  // namespace orvel
