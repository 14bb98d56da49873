#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/connection.h"
#include "net/state.h"

namespace orvel {

inline constexpr int ClientSlots = 12;

// Server mode: the accept thread admits one caller at a time; each admitted client has a
// receive thread that relays its lines to everybody through the send buffer.
class Server {
public:
    explicit Server(OrvelState& state);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the port of the state and starts the accept thread; false (with its line in the
    // chat) when the port cannot be opened.
    bool Start();
    // The port really listened on (the state's port, or the one the system chose for port 0).
    std::uint16_t Port() const { return port_; }

    // A line of the server user's own: to every client, then into the message buffer.
    void SendLine(std::string_view line);
    // Removes one client (its address-book index) with the removal notice, or every client
    // without one (-1).
    void DisconnectClient(int entry);

    // How long admissions wait for a silent caller.
    Millis admissionTimeout = Millis(30000);

private:
    struct Slot {
        int entry = -1;
        std::shared_ptr<Connection> connection;
        std::thread thread;
        std::atomic<bool> removed{false};
        std::atomic<bool> finished{false};
    };
    struct Recipient {
        int entry;
        std::shared_ptr<Connection> connection;
        int slot;
    };

    void ServerAcceptThread();
    void Admit(std::shared_ptr<Connection> connection);
    int AdmitGuest(Connection& connection, const std::string& request);
    int AdmitFriend(Connection& connection, std::string& request);
    bool CompleteAdmission(std::shared_ptr<Connection> connection, int entry);
    void Reject(Connection& connection, std::string_view sendFailureCode, const std::string& refusalLine);
    void Abort(std::string_view code);
    int TakeSlot();
    void ResendPastLog(Connection& connection);
    void AnnounceArrival(int entry);
    void ServerReceiveThread(int slot);
    // Sends `text` to every online client (mode 1 sealed as chat, mode 10 unchanged) through the
    // send buffer, then settles the removals that failed sends caused.
    void Broadcast(std::string_view text, int mode, bool appendToMessages = false);
    std::vector<Recipient> OnlineRecipients();
    std::string NameOf(int entry);
    void AnnounceLeave(int entry);
    // Takes the client offline once, however many paths find it gone; true for the first, which
    // then reports it and sends the others a fresh user list.
    bool MarkRemoved(int slot);
    void SendUserListToAll();
    void ReapFinishedSlots();
    void StopAll();

    OrvelState& state_;
    std::optional<Socket> listener_;
    std::uint16_t port_ = 0;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};
    std::array<Slot, ClientSlots> slots_;  // the receive-thread table, guarded by state_.sessionMutex
};

}  // namespace orvel
