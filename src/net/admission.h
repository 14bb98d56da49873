#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "net/connection.h"
#include "net/handshake.h"
#include "net/network_thread.h"
#include "net/room.h"

namespace orvel {

struct AdmissionTimes {
    Millis loginRequest = Millis(10000);  // from the room's accept reply
    Millis rest = Millis(30000);          // from the login request, without the person's answer
};

// One caller on its way into the room, on the network thread: the server half of the login,
// the server user's question, the user lists, and the hand-over to the room. Every refusal and
// failure ends it with its line; it holds up no other caller.
class Admission : public std::enable_shared_from_this<Admission> {
public:
    using Ended = std::function<void(const Admission*)>;

    Admission(OrvelState& state, std::shared_ptr<Room> room, std::shared_ptr<Connection> connection,
              std::shared_ptr<Mailbox> mail, AdmissionTimes times, Ended ended);
    void Start();
    // The program ends: no line, and a question still waiting is dropped.
    void Cancel();

private:
    void OnLoginRequest(ReadStatus status, std::string& request);
    void Guest(const std::string& request);
    void AdmitGuest(const GuestRequest& request);
    void Friend(const std::string& request);
    void Challenge();
    void OnChallengeAnswer(ReadStatus status, const std::string& answer);
    void OnKeyConfirmation(ReadStatus status, const std::string& confirmation);
    void Complete();
    void OnAcknowledgement(ReadStatus status, const std::string& acknowledgement);

    // Asks the server user; the admission waits without its deadline meanwhile, and ends when
    // the caller goes away before the answer.
    void Ask(const std::string& name, bool guest, std::function<void()> yes, std::function<void()> no);
    void Answered(BoxAnswer answer);
    bool TakeRoom();
    void Read(Expect expect, void (Admission::*step)(ReadStatus, const std::string&));
    void Mark(int entry);
    void Unmark();
    // The caller's entry now, or -1 when it has gone from the book.
    int Entry();

    void Reject(std::string_view sendFailureCode, const std::string& refusalLine);
    void Abort(std::string_view code);
    void End();

    OrvelState& state_;
    std::shared_ptr<Room> room_;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<Mailbox> mail_;
    AdmissionTimes times_;
    Ended ended_;
    const std::uint32_t mark_;
    bool marked_ = false;
    bool over_ = false;
    bool holdsPlace_ = false;
    bool listSent_ = false;
    SteadyTime restDeadline_{};

    std::shared_ptr<std::atomic<bool>> asking_ = std::make_shared<std::atomic<bool>>(false);
    SteadyTime askedAt_{};
    std::string leftCode_;  // the line when the caller leaves while asked
    std::function<void()> yes_;
    std::function<void()> no_;
};

}  // namespace orvel
