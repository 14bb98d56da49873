#pragma once

#include <chrono>
#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "login_fixture.h"
#include "raw_peer.h"
#include "net/client.h"
#include "net/server.h"

namespace orvel::test {

// Waits for something the network threads will do; false if it has not happened in 20 s.
inline bool Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline int CountLines(OrvelState& state, const std::string& line) {
    int count = 0;
    for (std::uint32_t i = 0; i < state.messages.Count(); ++i) count += state.messages.Line(i) == line ? 1 : 0;
    return count;
}

inline bool HasLine(OrvelState& state, const std::string& line) { return CountLines(state, line) > 0; }

inline ParticipantNames Participants(OrvelState& state) {
    MutexLock lock(state.sessionMutex);
    return state.participantNames;
}

inline int Connected(OrvelState& state) {
    MutexLock lock(state.sessionMutex);
    return state.connectedCount;
}

// A client program: its own state and its session.
struct ClientSide {
    Peer peer;
    NetworkThread network;
    std::unique_ptr<Client> client;
    ClientSide(const std::string& name, const std::string& key)
        : peer(name, key), client(std::make_unique<Client>(peer.state, network)) {}
    OrvelState& state() { return peer.state; }
};

// A server on a free loopback port, and the clients that talk to it.
struct Room {
    Peer host{"hana", "hana-key"};
    NetworkThread network;
    std::unique_ptr<Server> server;

    explicit Room(const std::function<void(Server&)>& arrange = {}) {
        host.state.port = 0;
        server = std::make_unique<Server>(host.state, network);
        if (arrange) arrange(*server);
        server->Start();
    }

    // A friend the server knows, with the server in its own address book.
    std::unique_ptr<ClientSide> Friend(const std::string& name, const std::string& key = "friendkey") {
        if (EntryOf(name) < 0) {
            MutexLock lock(host.state.sessionMutex);  // the server's threads read the book
            host.AddFriend(name, key);
        }
        auto side = std::make_unique<ClientSide>(name, key);
        side->state().login.serverEntry = side->peer.AddFriend("hana", "hana-key");
        side->state().port = server->Port();
        return side;
    }

    int EntryOf(const std::string& name) {
        MutexLock lock(host.state.sessionMutex);
        return host.state.addressBook.book.Find(name);
    }

    // Connects and waits until the server has admitted the client completely: its own arrival
    // notice is the last step of the admission.
    bool Join(ClientSide& side) {
        if (!side.client->ConnectToServer("127.0.0.1")) return false;
        const std::string name = side.state().login.asGuest ? side.state().login.guestName : side.state().settings.record.Get(field::handleName);
        // Whatever the arrival message says at the moment.
        const std::string arrival = "\r\n" + Cp932Text("　****** ") + name + " ";
        return Eventually([&] {
            const auto lines = side.state().messages.Snapshot();
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(arrival); });
        });
    }
};

}  // namespace orvel::test
