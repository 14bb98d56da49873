/*
 * Keeps up to 12 members on the network thread, each in a slot and tied to an address-book entry
 * looked up under sessionMutex. A newcomer is first sent past lines one at a time while live
 * traffic is held for it. Broadcast seals one copy per member and hands it to the socket, the
 * batch or the hold, and removes members whose queues would overflow. Every removal goes through
 * Detach, which takes a member out once and fixes the book; a one-second sweep removes members
 * whose writes stall.
 */
#include "net/room.h"

#include <algorithm>

#include "net/session_entries.h"
#include "net/texts.h"
#include "net/user_list.h"

namespace orvel {
namespace {

constexpr Millis PastLinePause(70);
constexpr Millis SweepPeriod(1000);
constexpr int PastLineTag = 8;  // reported as "100 - 8"

}  // namespace

Room::Room(OrvelState& state, asio::io_context& context, MemberLimits limits, SendMethod sendMethod)
    : state_(state), context_(context), limits_(limits), sweep_(context), batch_(MakeSendBatch(sendMethod)) {
    // One message per slot is the most a single broadcast adds, so batched_ never has to grow.
    batched_.reserve(ClientSlots);
}

void Room::Start() { SweepStalled(); }

bool Room::HasRoom() {
    MutexLock lock(state_.sessionMutex);
    // Reserved places count as taken: with maxClients 12, 10 connected and 2 reserved, 12 < 12 is
    // false and the room is full.
    return static_cast<std::uint32_t>(state_.connectedCount + reserved_) < state_.Settings().Get(field::maxClients);
}

int Room::FreeSlot() const {
    for (int i = 0; i < ClientSlots; ++i)
        if (!slots_[static_cast<std::size_t>(i)]) return i;
    return -1;
}

// A member counts only while its slot still holds this very pointer, so callbacks of a removed
// member fall through.
bool Room::IsMember(const MemberPtr& member) const { return slots_[static_cast<std::size_t>(member->slot)] == member; }

// Where each member's entry stands in the book now; the editor may have moved it.
std::vector<std::pair<int, Room::MemberPtr>> Room::InBookOrder() {
    std::vector<std::pair<int, MemberPtr>> members;
    MutexLock lock(state_.sessionMutex);
    for (const MemberPtr& m : slots_)
        if (m) members.emplace_back(FindMemberEntry(state_.addressBook.book, static_cast<std::uint32_t>(m->slot)), m);
    // Sorted by entry index, so broadcasts and removal by entry follow the book rather than slot
    // order.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return members;
}

void Room::Join(int slot, int entry, std::shared_ptr<Connection> connection) {
    std::string name;
    {
        MutexLock lock(state_.sessionMutex);
        AddressBookEntry& e = state_.addressBook.book.Entry(entry);
        name = e.Name();
        e.slotIndex = static_cast<std::uint32_t>(slot);
        e.online = 1;
        ++state_.connectedCount;
    }
    auto member = std::make_shared<Member>(slot, name, std::move(connection), context_);
    slots_[static_cast<std::size_t>(slot)] = member;
    // The connection holds its handlers, so they hold the member weakly.
    member->connection->OnWriteFailure([weak = weak_from_this(), weakMember = std::weak_ptr(member)](int tag) {
        auto self = weak.lock();
        auto failed = weakMember.lock();
        if (self && failed && self->IsMember(failed)) {
            // Tag 8 marks a past line: its failure is logged as an admission failure and the
            // member is removed as lost rather than unreachable.
            if (tag == PastLineTag) AppendSystemLine(self->state_, AdmissionFailureLine("100 - 8"));
            if (tag == PastLineTag) return self->RemoveLost(failed);
            self->RemoveUnreachable(failed, tag);
        }
    });
    ReadFrom(member);

    const std::vector<std::string> held = state_.messages.Snapshot();
    const std::size_t lines = std::min<std::size_t>(state_.Settings().Get(field::logResendCount), held.size());
    member->pastLines.assign(held.end() - static_cast<std::ptrdiff_t>(lines), held.end());
    member->resending = true;
    ResendNext(member);
}

void Room::ResendNext(const MemberPtr& member) {
    // The chain stops once the member has left; Detach also cancels the pause timer.
    if (!IsMember(member)) return;
    if (member->pastLines.empty()) {
        member->resending = false;
        // Live messages held meanwhile go out in arrival order only after the last past line, then
        // the arrival notice is broadcast.
        for (auto& [message, tag] : member->held) member->connection->Send(std::move(message), tag);
        member->held.clear();
        member->heldBytes = 0;
        return AnnounceArrival(*member);
    }
    Connection& c = *member->connection;
    // Each past line is sealed with this member's own keys and tagged 8, so a write failure can be
    // told apart.
    c.Send(MakeChatMessage(member->pastLines.front(), c.Keys(), c.SendingShuffler()), PastLineTag);
    member->pastLines.pop_front();
    member->pause.expires_after(PastLinePause);
    // The capture keeps the member alive but the room only weakly; a cancelled wait ends the
    // chain.
    member->pause.async_wait([weak = weak_from_this(), member](const asio::error_code& error) {
        if (auto self = weak.lock(); self && !error) self->ResendNext(member);
    });
}

void Room::ReadFrom(const MemberPtr& member) {
    state_.ui.SetActivityLamp(false);
    member->connection->ReadEach(Expect::Session,
                             [weak = weak_from_this(), weakMember = std::weak_ptr(member)](ReadStatus status, std::string& message) {
                                 auto self = weak.lock();
                                 auto reader = weakMember.lock();
                                 if (self && reader && self->IsMember(reader)) self->OnMessage(reader, status, message);
                             });
}

void Room::OnMessage(const MemberPtr& member, ReadStatus status, std::string& message) {
    state_.ui.SetActivityLamp(true);
    // Any status other than Message removes the member as lost.
    if (status != ReadStatus::Message) return RemoveLost(member);
    Connection& c = *member->connection;
    // The first byte tells the kind of message; chat that ReadChatMessage rejects is dropped
    // without a word.
    switch (message[0]) {
        case kind::Chat:
            if (auto line = ReadChatMessage(message, c.Keys(), c.ReceivingShuffler())) Broadcast(*line, Chat, true);
            break;
        case kind::Leave:
            // A Leave from a member already detached is ignored; otherwise the socket closes once
            // its queue is sent and the rest are told.
            if (!Detach(member)) return;
            member->connection->CloseWhenSent();
            SendUserListToAll();
            return AnnounceLeave(*member);
        case kind::Reserved: break;
        default:
            Tell(state_, "受信メッセージを上手く判別できませんでした", "デバッグモード：サーバ:受信メッセージ");
    }
    state_.ui.SetActivityLamp(false);
}

bool Room::Fits(const Member& member, std::string_view message) const {
    const Connection& c = *member.connection;
    // Both bounds count the socket's queue plus what is held behind past lines; with a limit of
    // 2000 and 1999 queued, 1999 < 2000 fits and the queue reaches 2000.
    return c.QueuedBytes() + member.heldBytes + message.size() <= limits_.queueBytes &&
           c.QueuedMessages() + member.held.size() < limits_.queueMessages;
}

void Room::Deliver(Member& member, std::string_view message, int tag) {
    Connection& c = *member.connection;
    // The hold copies the text, since the view may point into sealed, which the next broadcast
    // overwrites.
    if (member.resending) {
        member.heldBytes += message.size();
        member.held.emplace_back(message, tag);
    } else if (c.WritesDirectly()) {
        batch_->Add(c.NativeHandle(), message);
        batched_.emplace_back(&member, message);
    } else {
        c.Send(message, tag);
    }
}

void Room::SubmitBatch(int tag) {
    const std::span<const std::int64_t> results = batch_->Submit();
    // results[i] belongs to batched_[i] because both follow the order of Add; each connection is
    // told what the kernel took.
    for (std::size_t i = 0; i < batched_.size(); ++i) batched_[i].first->connection->Written(batched_[i].second, tag, results[i]);
    batched_.clear();
}

// Each member's message is sealed into its own space and all of them go to the kernel together,
// still one send operation per member.
void Room::Broadcast(std::string_view text, Mode mode, bool appendToChat) {
    std::vector<MemberPtr> overflowing;
    const std::vector<std::pair<int, MemberPtr>> members = InBookOrder();
    for (const auto& [entry, m] : members) {
        Connection& c = *m->connection;
        const std::string_view message =
            mode == Chat ? std::string_view(m->sealed.data(), WriteChatMessage(text, c.Keys(), c.SendingShuffler(), m->sealed)) : text;
        if (Fits(*m, message)) Deliver(*m, message, mode);
        else overflowing.push_back(m);
    }
    SubmitBatch(mode);
    if (appendToChat) AppendSystemLine(state_, text);
    // Overflowing members are removed only after the batch is submitted, since removal broadcasts
    // the user list and would reuse the batch.
    for (const MemberPtr& m : overflowing) RemoveUnreachable(m, mode);
}

void Room::SendUserListToAll() {
    Broadcast(BuildUserListMessage(state_), Unchanged, false);
    state_.ui.ListsChanged();
}

void Room::AnnounceArrival(const Member& member) {
    Broadcast(Text("\r\n　****** %s %s ******\r\n\r\n", {member.name, state_.Settings().Get(field::arrivalMessage)}), Chat, true);
}

void Room::AnnounceLeave(const Member& member) {
    Broadcast(Text("\r\n　****** %s %s ******\r\n", {member.name, state_.Settings().Get(field::leaveMessage)}), Chat, true);
    SendUserListToAll();
}

bool Room::Detach(MemberPtr member) {
    if (!IsMember(member)) return false;
    // Clearing the slot first makes every later IsMember false, so this runs once per member.
    slots_[static_cast<std::size_t>(member->slot)].reset();
    member->pause.cancel();
    MutexLock lock(state_.sessionMutex);
    AddressBook& book = state_.addressBook.book;
    const int entry = FindMemberEntry(book, static_cast<std::uint32_t>(member->slot));
    if (entry >= 0) {
        book.Entry(entry).online = 0;
        DropIfGuest(book, entry);
    }
    --state_.connectedCount;
    return true;
}

void Room::RemoveLost(MemberPtr member) {
    if (!Detach(member)) return;
    AppendSystemLine(state_, Text("　system エラー code 53 - 1: %s からの応答がありません。接続を解除します \r\n", {member->name}));
    member->connection->Close();
    SendUserListToAll();
}

void Room::RemoveUnreachable(MemberPtr member, int tag) {
    if (!Detach(member)) return;
    AppendSystemLine(state_, Text(tag == Unchanged ? "　system エラー code 51 - 10: %s への送信に失敗しました。接続を解除します \r\n"
                                                   : "　system エラー code 51 - 1: %s への送信に失敗しました。接続を解除します \r\n",
                                  {member->name}));
    member->connection->Close();
    SendUserListToAll();
}

void Room::DisconnectClient(int entry) {
    if (entry < 0) return RemoveAll();
    // Only a member whose entry matches is removed; an entry with no member does nothing.
    for (const auto& [at, m] : InBookOrder())
        if (at == entry) return RemoveOne(m);
}

void Room::RemoveOne(MemberPtr member) {
    {
        MutexLock lock(state_.sessionMutex);
        const int entry = FindMemberEntry(state_.addressBook.book, static_cast<std::uint32_t>(member->slot));
        if (entry >= 0) {
            // Keys are cleared while the entry can still be found from the slot; Detach then may
            // drop a guest entry.
            state_.addressBook.book.Entry(entry).sessionKey1 = Key{};
            state_.addressBook.book.Entry(entry).sessionKey2 = Key{};
        }
    }
    // Out of the room first, so the client's reaction to the notice is not taken for a loss.
    Detach(member);
    Connection& c = *member->connection;
    // The old handler is replaced: the member is already out, so a failed notice is only logged.
    c.OnWriteFailure([&state = state_](int) { AppendSystemLine(state, AdmissionFailureLine("100 - 8")); });
    c.Send(ControlMessage(kind::Removal));
    c.CloseWhenSent();
    SendUserListToAll();
    AppendSystemLine(state_, Text("\r\n******　切断しました。 ******\r\n"));
}

void Room::RemoveAll() {
    CloseMembers();
    {
        MutexLock lock(state_.sessionMutex);
        for (AddressBookEntry& e : state_.addressBook.book.Entries()) {
            e.sessionKey1 = Key{};
            e.sessionKey2 = Key{};
        }
        // Set to zero outright, since CloseMembers does not decrement it.
        state_.connectedCount = 0;
        state_.participantNames = ParticipantNames{};
    }
    AppendSystemLine(state_, Text("\r\n******　全クライアントへの切断処理が完了しました。 ******\r\n\r\n"));
    state_.ui.ListsChanged();
}

void Room::SweepStalled() {
    const SteadyTime now = std::chrono::steady_clock::now();
    std::vector<MemberPtr> stalled;
    for (const MemberPtr& m : slots_)
        if (m && m->connection->Stalled(now, limits_.stall)) stalled.push_back(m);
    // The tag of the oldest waiting message decides which error line is shown.
    for (const MemberPtr& m : stalled) RemoveUnreachable(m, m->connection->OldestQueuedTag());
    if (closed_) return;
    sweep_.expires_after(SweepPeriod);
    sweep_.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        if (auto self = weak.lock(); self && !error) self->SweepStalled();
    });
}

void Room::Close() {
    closed_ = true;
    sweep_.cancel();
    CloseMembers();
}

// Every connection closed without a word, nobody online, no guest left.
void Room::CloseMembers() {
    for (MemberPtr& m : slots_) {
        if (m) m->connection->Close();
        // Slots are emptied without Detach, so no lists or notices are sent while closing.
        m.reset();
    }
    MutexLock lock(state_.sessionMutex);
    AddressBook& book = state_.addressBook.book;
    // Walks backwards because DropIfGuest can remove entry i; the bound check covers removal of
    // the last entry.
    for (int i = book.Count() - 1; i >= 0; --i) {
        if (book.Entry(i).online == 1) DropIfGuest(book, i);
        if (i < book.Count()) book.Entry(i).online = 0;
    }
}

}  // namespace orvel
