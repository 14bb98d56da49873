/*
 * A scripted friend's client that drives the login by hand over a RawPeer and a MessageReader.
 * Request waits for the room's Accept and sends the shuffled login request. UpToUserList
 * unshuffles and checks the challenge, sends the key confirmation and returns the user list. LogIn
 * acknowledges that list, and Chat builds a line from the session keys kept in the server's
 * address book entry. Each step reads through Next, and each can be called on its own, so a test
 * can stop the login anywhere or send its own bytes.
 */
#pragma once

#include <optional>
#include <string>

#include "login_fixture.h"
#include "net/handshake.h"
#include "net/message_reader.h"
#include "raw_peer.h"

namespace orvel::test {

// A friend's program reduced to its bytes, so that a test can make it stop at any step of the
// login, stop reading, or say what no client says.
struct RawFriend {
    Peer peer;
    RawPeer socket;
    // Next appends each receive here, and the bytes outlive each call to Next.
    MessageReader reader;

    RawFriend(const std::string& name, const std::string& key, std::uint16_t port, std::optional<int> receiveBuffer = std::nullopt)
        : peer(name, key), socket(port, receiveBuffer) {
        // The friend knows the server as "hana" with the key "hana-key", the same host a Room sets
        // up; serverEntry is later used to find the challenge key and the session keys.
        peer.state.login.serverEntry = peer.AddFriend("hana", "hana-key");
    }

    // Tries at most 50 rounds, each waiting up to 100 ms for more bytes, so it gives up with
    // nullopt after about 5 s; an empty receive, from a timeout or a closed socket, just spends a
    // round.
    std::optional<std::string> Next(Expect expect) {
        std::string message;
        for (int i = 0; i < 50; ++i) {
            if (reader.Next(expect, message) == ReadStatus::Message) return message;
            const std::string more = socket.Receive(std::chrono::milliseconds(100));
            if (!more.empty()) reader.Append(more);
        }
        return std::nullopt;
    }
    // Compares only the first byte of the reply with the expected kind; with no reply at all the
    // result is false.
    bool Reply(char expected) {
        const auto reply = Next(Expect::Reply);
        return reply && (*reply)[0] == expected;
    }

    // The login request, once the room has said yes.
    bool Request() {
        if (!Reply(kind::Accept)) return false;
        // Zero-filled first, so whatever follows the text in the buffer starts as zeros before the
        // shuffle.
        MessageBytes request{};
        const std::string text = BuildLoginRequest(peer.state);
        std::copy(text.begin(), text.end(), request.begin());
        ShuffleLoginRequest(request, ShuffleDirection::Forward);
        // Sends text.size() + 1 bytes of the shuffled buffer: the text and the one byte that
        // followed it, not the whole buffer.
        return socket.Send(std::string(reinterpret_cast<const char*>(request.data()), text.size() + 1));
    }
    // Through the challenge and the key confirmation, up to the user list (returned).
    std::optional<std::string> UpToUserList() {
        if (!Request() || !Reply(kind::Accept)) return std::nullopt;
        const auto received = Next(Expect::Text);
        if (!received) return std::nullopt;
        MessageBytes challenge{};
        // A longer challenge is cut to the buffer's size; a shorter one leaves zeros after it.
        std::copy_n(received->begin(), std::min(received->size(), challenge.size()), challenge.begin());
        ShuffleChallenge(challenge, peer.Entry(peer.state.login.serverEntry).SecretKey(), ShuffleDirection::Backward);
        if (!CheckChallenge(peer.state, challenge)) return std::nullopt;
        const auto proof = BuildKeyConfirmation(peer.state);
        // An Accept control message goes before the key confirmation, and the server's Accept
        // after both must come before the user list is read.
        if (!socket.Send(ControlMessage(kind::Accept)) || !socket.Send(std::string(reinterpret_cast<const char*>(proof.data()), proof.size())) ||
            !Reply(kind::Accept))
            return std::nullopt;
        return Next(Expect::Text);
    }
    // True only when the user list arrived and the acknowledging Accept was sent.
    bool LogIn() { return UpToUserList() && socket.Send(ControlMessage(kind::Accept)); }

    std::string Chat(const std::string& line) {
        const AddressBookEntry& server = peer.Entry(peer.state.login.serverEntry);
        const SessionKeys keys{server.sessionKey1, server.sessionKey2};
        // A fresh shuffler is made for each message, seeded from keys.serverKey.
        Shuffler shuffler(keys.serverKey);
        return MakeChatMessage(line, keys, shuffler);
    }
};

}  // namespace orvel::test
