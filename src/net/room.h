#pragma once

#include <array>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/send_batch.h"
#include "net/state.h"

namespace orvel {

inline constexpr int ClientSlots = 12;

// What one member may cost the others before it is removed.
struct MemberLimits {
    std::size_t queueBytes = 512 * 1024;
    std::size_t queueMessages = 2000;
    Millis stall = Millis(10000);  // a write that makes no progress this long
};

// The admitted clients of a server, on the network thread: their lines relayed to everybody,
// each member with its own queue so that nobody waits for a slow one, and every way of leaving.
class Room : public std::enable_shared_from_this<Room> {
public:
    // How a message is made for each member: sealed with its keys (chat) or as it is (a list).
    enum Mode { Chat = 1, Unchanged = 10 };

    Room(OrvelState& state, asio::io_context& context, MemberLimits limits, SendMethod sendMethod);
    void Start();
    // How the sends of a broadcast reach the kernel, and why, in one line.
    const std::string& SendDescription() const { return batch_->Description(); }

    // Places held by admissions that have passed their login, so that two callers that come in
    // side by side never overfill the room.
    bool HasRoom();
    void Reserve() { ++reserved_; }
    void Unreserve() { --reserved_; }

    // Sends `text` to every member in book order, then appends it to the server's own chat.
    void Broadcast(std::string_view text, Mode mode, bool appendToChat);
    void SendUserListToAll();
    // The first free place, or -1.
    int FreeSlot() const;
    // A newcomer whose admission has completed: past lines, then the arrival notice.
    void Join(int slot, int entry, std::shared_ptr<Connection> connection);
    // One member with the removal notice, or everybody at once without one (-1).
    void DisconnectClient(int entry);
    // The program ends: every connection closed, nobody online.
    void Close();

private:
    struct Member {
        int slot;
        std::string name;
        std::shared_ptr<Connection> connection;
        // The past lines a newcomer is sent first, one every 70 ms; live messages wait meanwhile.
        std::deque<std::string> pastLines;
        std::deque<std::pair<std::string, int>> held;
        MessageSpace sealed;  // this member's copy of the chat message being broadcast
        std::size_t heldBytes = 0;
        bool resending = false;
        asio::steady_timer pause;
        Member(int s, std::string n, std::shared_ptr<Connection> c, asio::io_context& context)
            : slot(s), name(std::move(n)), connection(std::move(c)), pause(context) {}
    };
    using MemberPtr = std::shared_ptr<Member>;

    bool IsMember(const MemberPtr& member) const;
    void ReadFrom(const MemberPtr& member);
    void OnMessage(const MemberPtr& member, ReadStatus status, std::string& message);
    // False when the member's queue would pass its bound.
    bool Fits(const Member& member, std::string_view message) const;
    // Sends now (through the batch when nothing waits before it) or holds it behind past lines.
    void Deliver(Member& member, std::string_view message, int tag);
    void SubmitBatch(int tag);
    void ResendNext(const MemberPtr& member);
    void AnnounceArrival(const Member& member);
    void AnnounceLeave(const Member& member);
    // Takes the member out of the room once; false when it was already out. Removals take the
    // member by value: the lists it came from change under them.
    bool Detach(MemberPtr member);
    void RemoveLost(MemberPtr member);
    void RemoveUnreachable(MemberPtr member, int tag);
    void RemoveOne(MemberPtr member);
    void RemoveAll();
    void CloseMembers();
    void SweepStalled();
    // The members with the index of their entry, in address-book order.
    std::vector<std::pair<int, MemberPtr>> InBookOrder();

    OrvelState& state_;
    asio::io_context& context_;
    MemberLimits limits_;
    std::array<MemberPtr, ClientSlots> slots_;
    int reserved_ = 0;
    asio::steady_timer sweep_;
    bool closed_ = false;
    std::unique_ptr<SendBatch> batch_;
    std::vector<std::pair<Member*, std::string_view>> batched_;  // in the order added to batch_
};

}  // namespace orvel
