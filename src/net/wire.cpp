/*
 * Encodes and decodes the chat and user-list messages. A chat line is sealed with the session key
 * pair and then shuffled, and reading it undoes the same steps in reverse order. User-list names
 * are sealed one piece at a time under the constant user-list pair. Every length limit is applied
 * at cp932 character boundaries by Cp932Prefix, so no two-byte character is ever split.
 */
#include "net/wire.h"

#include <algorithm>

#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "net/message_reader.h"

namespace orvel {
namespace {

std::span<std::uint8_t> AsBytes(std::string& s) { return {reinterpret_cast<std::uint8_t*>(s.data()), s.size()}; }

std::string_view UpToZero(std::string_view message) { return message.substr(0, message.find('\0')); }

// A cp932 byte in these ranges starts a two-byte character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

// Walks the characters from the start and stops before the first one that would pass `limit`. For
// example, "a", a two-byte character and then "b" with limit 2 gives 1, because the two-byte
// character would end at 3.
std::size_t Cp932Prefix(std::string_view text, std::size_t limit) {
    if (text.size() < limit) return text.size();  // even a lone lead byte at the end fits
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return std::min(end, text.size());
}

std::string ControlMessage(char letter) { return std::string{letter, '\0', '\0'}; }

std::size_t WriteChatMessage(std::string_view line, const SessionKeys& keys, Shuffler& shuffler, MessageSpace& out) {
    line = UpToZero(line);
    // Escapes can grow a long line past the limit; drop whole characters from its end until it
    // fits. A line of up to half the limit fits whatever it seals to.
    if (2 * line.size() + 2 > MessageLimit) {
        // Dropping ceil(excess / 2) bytes may free fewer bytes than needed, so the loop seals the
        // line again and repeats. For example, sealed 258 gives excess 4, and the line loses 2
        // bytes before the next try.
        for (std::size_t sealed; (sealed = SealedTextLength(line, keys.clientKey, keys.serverKey)) + 2 > MessageLimit;) {
            const std::size_t excess = sealed + 2 - MessageLimit;  // each plain byte seals to 1 or 2
            line = line.substr(0, Cp932Prefix(line, line.size() - (excess + 1) / 2));
        }
    }
    // The kind byte sits at out[0] and the sealed text starts at out[1]. The loop above keeps
    // sealed + 2 within MessageLimit, which leaves room for the zero at out[sealed + 1].
    const std::span<std::uint8_t> body(reinterpret_cast<std::uint8_t*>(out.data()) + 1, out.size() - 1);
    out[0] = kind::Chat;
    const std::size_t sealed = SealTextInto(line, keys.clientKey, keys.serverKey, body);
    // Only the sealed bytes are shuffled; the trailing zero is not.
    shuffler.Apply(body.first(sealed), ShuffleDirection::Forward);
    out[sealed + 1] = '\0';
    return sealed + 2;
}

std::string MakeChatMessage(std::string_view line, const SessionKeys& keys, Shuffler& shuffler) {
    MessageSpace space;
    return std::string(space.data(), WriteChatMessage(line, keys, shuffler, space));
}

// Reverses WriteChatMessage: it unshuffles first and then opens. CipherBytes is given the body's
// length without the appended zero, and the length it returns becomes the line's length.
std::optional<std::string> ReadChatMessage(std::string_view message, const SessionKeys& keys, Shuffler& shuffler) {
    message = UpToZero(message);
    if (message.empty() || message[0] != kind::Chat) return std::nullopt;
    std::string body(message.substr(1));
    shuffler.Apply(AsBytes(body), ShuffleDirection::Backward);
    const int length = static_cast<int>(body.size());
    body.push_back('\0');
    body.resize(CipherBytes(AsBytes(body), length, keys.clientKey, keys.serverKey, CipherMode::Open));
    return body;
}

// Each name is cut to 40 bytes at a character boundary and sealed together with its newline. The
// +1 reserves room for the final zero. The loop stops at the first piece that does not fit, so
// every later name is left out too, even a short one.
std::string MakeUserList(const std::vector<std::string>& names) {
    std::string message(1, kind::UserList);
    for (const std::string& name : names) {
        const std::string_view text = UpToZero(name);
        const std::string piece = SealText(std::string(text.substr(0, Cp932Prefix(text, ParticipantNameMax))) + "\n",
                                           UserListPair.first, UserListPair.second);
        if (message.size() + piece.size() + 1 > MessageLimit) break;
        message += piece;
    }
    message += '\0';
    return message;
}

// `names` is cleared only after the kind check, so a false return leaves it untouched. Each
// newline closes one entry, and bytes past 40 in a name are skipped. For example, "ab\ncd\n" fills
// names[0] with "ab" and names[1] with "cd", and leaves the rest empty.
bool ReadUserList(std::string_view message, ParticipantNames& names) {
    message = UpToZero(message);
    if (message.empty() || message[0] != kind::UserList) return false;
    std::string opened(message.substr(1));
    const int length = static_cast<int>(opened.size());
    opened.push_back('\0');
    opened.resize(CipherBytes(AsBytes(opened), length, UserListPair.first, UserListPair.second, CipherMode::Open));
    names = ParticipantNames{};
    std::size_t entry = 0;
    for (char c : opened) {
        if (entry >= ParticipantCapacity) break;
        if (c == '\n') {
            ++entry;
        } else if (names[entry].size() < ParticipantNameMax) {
            names[entry] += c;
        }
    }
    return true;
}

}  // namespace orvel
