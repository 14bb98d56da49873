#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/connection.h"
#include "net/network_thread.h"
#include "net/state.h"

namespace orvel {

class ClientCore;

// Client mode: at most one session with one server, run on the network thread. Every call
// returns at once.
class Client {
public:
    Client(OrvelState& state, NetworkThread& network);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The client half of the admission, to the state's port at `address`. Uses the state's
    // server entry for a normal login, or its guest name and passphrase when login.asGuest is set.
    // Every failure leaves its line in the chat (or its box); `done` learns the outcome on the
    // network thread.
    void Connect(const std::string& address, std::function<void(bool connected)> done);
    // Ends a running attempt at once, without a line or a box; its `done` gets false.
    void CancelConnect();
    // Connect() and wait for the outcome; never on the network thread.
    bool ConnectToServer(const std::string& address);

    enum class SendOutcome { NotConnected, NothingToSend, Sent };
    // A chat line to the server.
    SendOutcome SendLine(std::string line);
    enum class DisconnectOutcome { NoSession, Disconnected };
    // Ends the session from this side with the leave request.
    DisconnectOutcome DisconnectFromServer();
    bool Connected() const;
    // Ends the attempt or the session at once; the destructor does it too.
    void Stop();

    Millis connectTimeout = Millis(10000);
    // Long enough for the server user to answer the admission question.
    Millis replyTimeout = Millis(120000);

private:
    OrvelState& state_;
    NetworkThread& network_;
    std::shared_ptr<ClientCore> core_;
};

}  // namespace orvel
