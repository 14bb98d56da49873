#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/message_reader.h"
#include "net/user_interface.h"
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

// Server side. CheckLoginRequest: the entry index, or one of these.
inline constexpr int LoginRefused = -1;      // a malformed request or a wrong key
inline constexpr int LoginNameUnknown = -2;  // no entry's name occurs in it
int CheckLoginRequest(OrvelState& state, std::string_view request);
std::string BuildChallenge(OrvelState& state, int entry);
bool CheckKeyConfirmation(OrvelState& state, std::span<const std::uint8_t> confirmation, int entry);
// A guest request's name, and its sealed passphrase and key as they came; nullopt when malformed.
struct GuestRequest {
    std::string name;
    std::string fields;
};
std::optional<GuestRequest> ParseGuestRequest(std::string_view request);
// After the server user has agreed (or need not be asked): the guest entry's index, or -1 for a
// wrong passphrase or a full address book.
int AcceptGuest(OrvelState& state, const GuestRequest& request);

// Both sides: appends a guest entry; -1 (after the full-book box) when 50 are in use.
int AddGuestEntry(OrvelState& state, std::string_view name, std::string_view key);

// The question whether `name` may come in (a guest or a friend).
MessageBox AdmissionQuestion(std::string_view name, bool guest);

}  // namespace orvel
