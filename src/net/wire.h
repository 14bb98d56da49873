#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/key.h"
#include "cipher/shuffle.h"
#include "net/message_reader.h"

namespace orvel {

namespace kind {
inline constexpr char Accept = '1';
inline constexpr char Refuse = '0';
inline constexpr char Login = 'k';
inline constexpr char Guest = 'g';
inline constexpr char UserList = 'u';
inline constexpr char Chat = 'd';
inline constexpr char Leave = 's';
inline constexpr char Removal = 'x';
inline constexpr char Reserved = 'r';
}  // namespace kind

inline constexpr std::size_t ParticipantCapacity = 13;
inline constexpr std::size_t ParticipantNameMax = 40;
using ParticipantNames = std::array<std::string, ParticipantCapacity>;

// A reply or control message: the letter and two zero bytes.
std::string ControlMessage(char letter);

// The connection's session key pair and the shuffle of its second key.
struct SessionKeys {
    Key clientKey;  // sessionKey1
    Key serverKey;  // sessionKey2
};

// "d", the sealed line shuffled with the server key, and a zero. A message must fit 256 bytes
// with its zero; a line whose sealed form would not is shortened at a character boundary.
std::string MakeChatMessage(std::string_view line, const SessionKeys& keys, Shuffler& shuffler);
// The same message written into `out`, without allocating; returns its length with the zero.
using MessageSpace = std::array<char, MessageLimit>;
std::size_t WriteChatMessage(std::string_view line, const SessionKeys& keys, Shuffler& shuffler, MessageSpace& out);

// The line inside a chat message (`message` up to its zero); nullopt unless it starts with 'd'.
std::optional<std::string> ReadChatMessage(std::string_view message, const SessionKeys& keys, Shuffler& shuffler);

// "u" and one sealed "name\n" piece per name. Names whose piece would pass the 256-byte limit
// are left out of the message.
std::string MakeUserList(const std::vector<std::string>& names);

// Fills `names` from a user-list message; false (and `names` untouched) unless it starts with
// 'u'. More than 13 names or a name over 40 bytes is cut.
bool ReadUserList(std::string_view message, ParticipantNames& names);

// The length of a cp932 text cut to at most `limit` bytes without splitting a character.
std::size_t Cp932Prefix(std::string_view text, std::size_t limit);

}  // namespace orvel
