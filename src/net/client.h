#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "net/connection.h"
#include "net/state.h"

namespace orvel {

// Client mode: at most one session with one server.
class Client {
public:
    explicit Client(OrvelState& state);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The client half of the admission, to the state's port at `address`. Uses the state's
    // server entry for a normal login, or its guest name and passphrase when guestLogin is set.
    // Every failure leaves its line in the chat (or its box) and returns false.
    bool ConnectToServer(const std::string& address);

    // A chat line to the server: -2 without a session, 0 for an empty line, else 1.
    int SendLine(std::string_view line);
    // Ends the session from this side: -1 when none was open, else 0.
    int DisconnectFromServer();
    // The server ended it: reason 1 its leave request, 2 its removal notice.
    int EndSessionByServer(int reason);
    bool Connected() const { return open_; }

    Millis connectTimeout = Millis(10000);
    // Long enough for the server user to answer the admission question.
    Millis replyTimeout = Millis(120000);

private:
    bool Admission(Connection& connection);
    bool NormalLogin(Connection& connection);
    bool GuestLogin(Connection& connection);
    bool Fail(std::string_view utf8Line);
    bool NoResponse();
    void ClientReceiveThread();

    OrvelState& state_;
    std::shared_ptr<Connection> connection_;
    std::thread thread_;
    std::atomic<bool> open_{false};
};

}  // namespace orvel
