/*
 * Carries one incoming caller through the login as a chain of asynchronous reads. The chain runs
 * from Start and OnLoginRequest through Guest or Friend and an optional question to the user. For
 * friends it goes on to Challenge, its answer and the key confirmation, then to Complete and
 * OnAcknowledgement, which hands the connection to the room. Each callback holds only a weak
 * pointer, and the caller's address book entry is found again by mark_ under sessionMutex at each
 * step. Every path ends in End, which removes the mark, releases a reserved place and reports to
 * ended_, after which over_ turns further Reject, Abort and answers into no-ops.
 */
#include "net/admission.h"

#include <algorithm>

#include "net/handshake.h"
#include "net/session_entries.h"
#include "net/texts.h"
#include "net/user_list.h"

namespace orvel {
namespace {

// Write tags carry the failure code of the message they belong to: 2 for "100 - 2", 105 for "100 - c5".
constexpr int GuestCode = 100;

// Maps a write tag to its failure code: 2 gives "100 - 2" and 106 gives "100 - c6".
std::string CodeOf(int tag) {
    return "100 - " + (tag > GuestCode ? "c" + std::to_string(tag - GuestCode) : std::to_string(tag));
}

SteadyTime Now() { return std::chrono::steady_clock::now(); }

std::uint32_t NextMark() {
    // Each admission takes the next value, so callers admitted at the same time carry different
    // marks in the book.
    static std::atomic<std::uint32_t> next{FirstAdmissionMark};
    return next++;
}

}  // namespace

Admission::Admission(OrvelState& state, std::shared_ptr<Room> room, std::shared_ptr<Connection> connection,
                     std::shared_ptr<Mailbox> mail, AdmissionTimes times, Ended ended)
    : state_(state), room_(std::move(room)), connection_(std::move(connection)), mail_(std::move(mail)), times_(times),
      ended_(std::move(ended)), mark_(NextMark()) {}

void Admission::Start() {
    // A full room is refused before anything else is sent, with no line of its own.
    if (!room_->HasRoom()) return Reject("100 - 3", {});
    // Until the hand-over, any failed send aborts with the code of its tag.
    connection_->OnWriteFailure([weak = weak_from_this()](int tag) {
        if (auto self = weak.lock()) self->Abort(CodeOf(tag));
    });
    connection_->Send(ControlMessage(kind::Accept), 2);
    // This first deadline counts from now; later reads use restDeadline_.
    connection_->Read(Expect::LoginRequest, Now() + times_.loginRequest, [weak = weak_from_this()](ReadStatus status, std::string& request) {
        if (auto self = weak.lock()) self->OnLoginRequest(status, request);
    });
}

void Admission::Read(Expect expect, void (Admission::*step)(ReadStatus, const std::string&)) {
    connection_->Read(expect, restDeadline_, [weak = weak_from_this(), step](ReadStatus status, std::string& message) {
        if (auto self = weak.lock()) ((*self).*step)(status, message);
    });
}

// The caller's entry keeps the admission's mark while the editor or other sessions move entries.
void Admission::Mark(int entry) {
    MutexLock lock(state_.sessionMutex);
    // slotIndex holds the mark rather than a slot index until the room takes over the entry.
    state_.addressBook.book.Entry(entry).slotIndex = mark_;
    marked_ = true;
}

int Admission::Entry() {
    MutexLock lock(state_.sessionMutex);
    return FindMarkedEntry(state_.addressBook.book, mark_);
}

void Admission::OnLoginRequest(ReadStatus status, std::string& request) {
    // A timeout or a closed connection here ends with code 4; the dispatch below goes by the
    // request's first byte.
    if (status != ReadStatus::Message) return Abort("100 - 4");
    restDeadline_ = Now() + times_.rest;
    if (request[0] == kind::Guest) return Guest(request);
    Friend(request);
}

void Admission::Guest(const std::string& request) {
    const SettingsRecord settings = state_.Settings();
    if (settings.Get(field::guestAuthOn) == 0) {
        AppendSystemLine(state_, Text("　system : ゲスト接続の要求がありましたが、あなたのコンピュータが要求を受け付けない設定になっているため拒否しました。 \r\n"));
        return Reject("100 - c11", {});
    }
    const auto refuse = [this] {
        Reject("100 - c5", Text("　system : ゲスト認証に失敗しました。合い言葉が間違っているか正規の接続手続きを取っていない不正接続の可能性があります。 \r\n"));
    };
    const std::optional<GuestRequest> parsed = ParseGuestRequest(request);
    if (!parsed) return refuse();
    // With automatic acceptance the guest gets in at once; otherwise leftCode_ names the line for
    // a caller who leaves while the user is asked, and the parsed request is copied into the Yes
    // handler.
    if (settings.Get(field::autoAccept) != 0) return AdmitGuest(*parsed);
    leftCode_ = "100 - c6";
    Ask(parsed->name, true, [this, guest = *parsed] { AdmitGuest(guest); }, refuse);
}

void Admission::AdmitGuest(const GuestRequest& request) {
    const int entry = AcceptGuest(state_, request);
    if (entry < 0)
        return Reject("100 - c5", Text("　system : ゲスト認証に失敗しました。合い言葉が間違っているか正規の接続手続きを取っていない不正接続の可能性があります。 \r\n"));
    Mark(entry);
    if (!TakeRoom()) return;
    // A guest skips the challenge; its accept carries tag 106, which fails as "100 - c6".
    connection_->Send(ControlMessage(kind::Accept), GuestCode + 6);
    Complete();
}

void Admission::Friend(const std::string& request) {
    MessageBytes received{};
    // The request is copied into a zeroed buffer, cut to the buffer's size when longer and padded
    // with zeros when shorter, before it is unshuffled and checked.
    std::copy_n(request.begin(), std::min(request.size(), received.size()), received.begin());
    ShuffleLoginRequest(received, ShuffleDirection::Backward);
    const int entry = CheckLoginRequest(state_, std::string_view(reinterpret_cast<const char*>(received.data()), received.size()));
    if (entry == LoginNameUnknown)
        return Reject("100 - 6", Text("　system : とあるクライアントから接続要求がありましたがアドレス帳に名前が存在しなかったため接続を拒否しました \r\n"));
    // LoginNameUnknown is refused with code 6, and any other negative result with code 5.
    if (entry < 0) return Reject("100 - 5", Text("　system : とあるクライアントから接続要求がありましたが認証に失敗したため接続を拒否しました \r\n"));
    std::string name;
    bool inRoom = false;
    {
        MutexLock lock(state_.sessionMutex);
        name = state_.addressBook.book.Entry(entry).Name();
        inRoom = state_.addressBook.book.Entry(entry).online != 0;
    }
    // A second session would take over the entry that finds the first one in the room, and the
    // first could then neither be removed nor leave cleanly.
    if (inRoom) return Reject("100 - 5", Text("　system : %s はすでに接続しているため、もう一つの接続を拒否しました \r\n", {name}));
    Mark(entry);
    // A friend on automatic acceptance goes straight to the challenge; a declined question is
    // refused with code 7.
    if (state_.Settings().Get(field::autoAccept) != 0) return Challenge();
    leftCode_ = "100 - 8";
    Ask(name, false, [this] { Challenge(); }, [this] { Reject("100 - 7", Text("　system : 接続を拒否しました \r\n")); });
}

// Another caller may have taken the last place while this one logged in; it is told the room
// is full the only way the exchange still allows, a refusal.
bool Admission::TakeRoom() {
    if (!room_->HasRoom()) {
        Reject("100 - 3", {});
        return false;
    }
    room_->Reserve();
    holdsPlace_ = true;
    return true;
}

void Admission::Challenge() {
    // The entry is looked up again, since it may have moved or gone while the user was asked.
    const int entry = Entry();
    if (entry < 0) return Abort("100 - 8");  // the friend was deleted meanwhile
    if (!TakeRoom()) return;
    connection_->Send(ControlMessage(kind::Accept), 8);
    MessageBytes challenge{};
    const std::string text = BuildChallenge(state_, entry);
    std::copy(text.begin(), text.end(), challenge.begin());
    ShuffleChallenge(challenge, state_.Settings().Get(field::ownKey), ShuffleDirection::Forward);
    // text.size() + 1 bytes are sent, so a zero byte from the cleared buffer follows the challenge
    // text.
    connection_->Send(std::string(reinterpret_cast<const char*>(challenge.data()), text.size() + 1), 8);
    Read(Expect::Reply, &Admission::OnChallengeAnswer);
}

void Admission::OnChallengeAnswer(ReadStatus status, const std::string& answer) {
    if (status != ReadStatus::Message) return Abort("100 - 8");
    // The caller's own refusal closes the connection at once with a line of its own, not through
    // Abort.
    if (answer[0] == kind::Refuse) {
        connection_->Close();
        AppendSystemLine(state_, Text("認証エラー：接続要求がありましたが認証に失敗したため接続を拒否しました。次の原因が考えられます。鍵が間違っている・生成鍵が無効な情報を含む・無効な長さである・通信路の状態が悪い。\r\n"));
        return End();
    }
    Read(Expect::KeyConfirmation, &Admission::OnKeyConfirmation);
}

void Admission::OnKeyConfirmation(ReadStatus status, const std::string& confirmation) {
    if (status != ReadStatus::Message) return Abort("100 - 8");
    const int entry = Entry();
    if (entry < 0) return Abort("100 - 8");
    if (!CheckKeyConfirmation(state_, {reinterpret_cast<const std::uint8_t*>(confirmation.data()), confirmation.size()}, entry))
        return Reject("100 - 7", Text("認証エラー：相互に生成した生成鍵の構造が論理的に近く、鍵として利用できないため接続しませんでした。\r\n"));
    connection_->Send(ControlMessage(kind::Accept), 7);
    Complete();
}

void Admission::Complete() {
    const int entry = Entry();
    if (entry < 0) return Abort("100 - 9");
    {
        MutexLock lock(state_.sessionMutex);
        state_.addressBook.book.Entry(entry).online = 1;  // named in the list it is about to receive
    }
    const std::string list = BuildUserListMessage(state_);
    {
        MutexLock lock(state_.sessionMutex);
        AddressBookEntry& newcomer = state_.addressBook.book.Entry(entry);
        // online is 1 only while the list is built; the connection then switches to the entry's
        // session keys before the list is sent.
        newcomer.online = 0;
        connection_->SetKeys({newcomer.sessionKey1, newcomer.sessionKey2});
    }
    state_.ui.ListsChanged();
    connection_->Send(list, 9);
    // listSent_ lets Abort correct the others' lists if the newcomer never acknowledges.
    room_->Broadcast(list, Room::Unchanged, false);
    listSent_ = true;
    Read(Expect::Reply, &Admission::OnAcknowledgement);
}

void Admission::OnAcknowledgement(ReadStatus status, const std::string& acknowledgement) {
    if (status != ReadStatus::Message) return Abort("100 - 10");
    if (acknowledgement[0] != kind::Accept) return Abort("100 - 11");
    const int slot = room_->FreeSlot();
    const int entry = Entry();
    if (slot < 0 || entry < 0) return Abort("100 - 12");
    std::shared_ptr<Connection> connection = connection_;
    // Write failures after the hand-over no longer reach this admission.
    connection->OnWriteFailure(nullptr);
    marked_ = false;  // the room's place takes over the mark
    // End runs before Join: it releases the reserved place, and it leaves the mark on the entry
    // because marked_ is already false.
    End();
    room_->Join(slot, entry, std::move(connection));
}

void Admission::Ask(const std::string& name, bool guest, std::function<void()> yes, std::function<void()> no) {
    yes_ = std::move(yes);
    no_ = std::move(no);
    askedAt_ = Now();
    asking_->store(true);
    // A caller who hangs up while the question is shown ends the admission at once, with
    // leftCode_.
    connection_->WatchForClose([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->Abort(self->leftCode_);
    });
    state_.ui.ShowMessageBox(
        AdmissionQuestion(name, guest),
        [mail = mail_, weak = weak_from_this()](BoxAnswer answer) {
            // The answer may come from another thread; posting it to the mailbox brings it back
            // onto the mailbox's thread.
            mail->Post([weak, answer] {
                if (auto self = weak.lock()) self->Answered(answer);
            });
        },
        [asking = asking_] { return asking->load(); });
}

void Admission::Answered(BoxAnswer answer) {
    // exchange lets only the first answer count; later ones, and any that arrive after End, are
    // ignored.
    if (over_ || !asking_->exchange(false)) return;
    connection_->WatchForClose(nullptr);
    // The time spent asking is added to the deadline: asked 5 s after login and answered 60 s
    // later, the deadline moves from 30 s to 90 s after login, leaving the same 25 s.
    restDeadline_ += Now() - askedAt_;
    // The handlers are moved out and cleared before the call, since the chosen one may end the
    // admission.
    const std::function<void()> next = answer == BoxAnswer::Yes ? std::move(yes_) : std::move(no_);
    yes_ = nullptr;
    no_ = nullptr;
    next();
}

void Admission::Reject(std::string_view sendFailureCode, const std::string& refusalLine) {
    if (over_) return;
    // If the refusal itself cannot be sent, the failure line for the given code is written instead
    // of an abort.
    connection_->OnWriteFailure([&state = state_, code = std::string(sendFailureCode)](int) {
        AppendSystemLine(state, AdmissionFailureLine(code));
    });
    connection_->Send(ControlMessage(kind::Refuse));
    connection_->CloseWhenSent();
    if (!refusalLine.empty()) AppendSystemLine(state_, refusalLine);
    End();
}

void Admission::Abort(std::string_view code) {
    if (over_) return;
    // End comes first and sets over_, so any later call into this admission does nothing.
    End();
    AppendSystemLine(state_, AdmissionFailureLine(code));
    connection_->Close();
    // The others were told of a newcomer who never arrived.
    if (listSent_) room_->SendUserListToAll();
}

void Admission::Cancel() {
    if (over_) return;
    // Closes without writing any line.
    connection_->Close();
    End();
}

// A caller who did not get in leaves no guest entry, and no mark on a friend's.
void Admission::Unmark() {
    if (!marked_) return;
    marked_ = false;
    MutexLock lock(state_.sessionMutex);
    AddressBook& book = state_.addressBook.book;
    const int entry = FindMarkedEntry(book, mark_);
    if (entry < 0) return;
    // Clearing slotIndex releases a friend's entry; DropIfGuest then removes it only when it is a
    // guest's.
    book.Entry(entry).slotIndex = 0;
    DropIfGuest(book, entry);
}

void Admission::End() {
    Unmark();
    over_ = true;
    // Clearing asking_ makes the question's StillWanted false, so the terminal drops a question
    // that is still waiting.
    asking_->store(false);
    yes_ = nullptr;
    no_ = nullptr;
    if (holdsPlace_) room_->Unreserve();
    holdsPlace_ = false;
    // ended_ is called last, once every other piece of state is settled.
    if (ended_) ended_(this);
}

}  // namespace orvel
