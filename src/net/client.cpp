/*
 * Runs the client side of one chat session on the network thread: Client's public calls hand tasks
 * to that thread, where ClientCore carries an attempt from the TCP connect through the admission
 * exchange to an open session. The admission is a chain of reads, each waiting up to replyTimeout
 * for the next reply and naming its next step as a member pointer. A set done_ marks an attempt in
 * progress, and Finish clears it while reporting the outcome. Once open is set, ReadSession passes
 * each session message to OnMessage until the user, the server or a lost connection ends it.
 * Shared session data changes only under state_.sessionMutex.
 */
#include "net/client.h"

#include <asio/connect.hpp>
#include <future>

#include "net/connection.h"
#include "net/handshake.h"
#include "net/session_entries.h"
#include "net/texts.h"

namespace orvel {
namespace {

// Write tags: what a failed write means.
enum Tag { NoResponseTag = 1, ConfirmationTag, ChatTag, LeaveTag };

// Read deadlines use the steady clock, so a change of the wall clock cannot cut a reply wait short
// or stretch it.
SteadyTime Now() { return std::chrono::steady_clock::now(); }

}  // namespace

// The attempt and the session, on the network thread.
class ClientCore : public std::enable_shared_from_this<ClientCore> {
public:
    // socket_ and connection_ start empty: Connect creates the socket, and Admission moves it into
    // a Connection once connected.
    ClientCore(OrvelState& state, asio::io_context& context) : state_(state), context_(context), connectTimer_(context) {}

    // Atomic because Client reads it on the caller's thread (SendLine, DisconnectFromServer,
    // Connected) while tasks on the network thread change it.
    std::atomic<bool> open{false};
    // Both timeouts are copied in by the task Client::Connect posts, just before each attempt
    // starts.
    Millis connectTimeout{};
    Millis replyTimeout{};

    // Accepts only a dotted IPv4 address: a host name fails make_address_v4 and goes to NotFound
    // with no lookup. A call while a session is open or an attempt is pending gets false at once
    // and leaves the pending attempt's callback in place.
    void Connect(const std::string& address, std::function<void(bool)> done) {
        if (open || done_) return done(false);
        done_ = std::move(done);
        std::error_code unparsed;
        const asio::ip::address_v4 ip = asio::ip::make_address_v4(address, unparsed);
        if (unparsed) return NotFound();
        socket_.emplace(context_);
        // If the timer fires uncancelled it closes the socket, so the pending connect completes
        // with an error and ends in NotFound, the same as a refused connect.
        connectTimer_.expires_after(connectTimeout);
        connectTimer_.async_wait([weak = weak_from_this()](const std::error_code& error) {
            if (auto self = weak.lock(); self && !error && self->socket_) self->socket_->close();
        });
        // Returns quietly when the core is gone, the attempt was cancelled (done_ cleared) or the
        // socket was reset. Otherwise the timer is cancelled so it cannot close a socket that
        // connected.
        socket_->async_connect({ip, state_.port}, [weak = weak_from_this()](const std::error_code& error) {
            auto self = weak.lock();
            if (!self || !self->done_ || !self->socket_) return;
            self->connectTimer_.cancel();
            if (error) return self->NotFound();
            self->Admission();
        });
    }

    // Acts only on a pending attempt, closing whichever of the socket or the Connection exists;
    // Finish(false) then also removes a guest entry that attempt added, with no line or box.
    void Cancel() {
        if (!done_) return;
        if (socket_) socket_->close();
        socket_.reset();
        if (connection_) connection_->Close();
        connection_.reset();
        Finish(false);
    }

    // open is checked again here because the session may have ended between SendLine's check and
    // this posted task. The chat line is sealed with the session keys and the sending shuffler.
    void Send(const std::string& line) {
        if (!open) return;
        connection_->Send(MakeChatMessage(line, connection_->Keys(), connection_->SendingShuffler()), ChatTag);
    }

    // The user's disconnect command, or a broken connection (`lost`), where the leave request
    // has nobody to reach and its failure is no news.
    void Disconnect(bool lost = false) {
        // The exchange lets only the first of a user disconnect and a lost connection tear the
        // session down.
        if (!open.exchange(false)) return;
        if (lost) connection_->OnWriteFailure(nullptr);
        connection_->Send(ControlMessage(kind::Leave), LeaveTag);
        // The leave request is written first; CloseWhenSent then drops the session read handler
        // and ends the connection once the queue drains or its grace timer runs out.
        connection_->CloseWhenSent();
        {
            MutexLock lock(state_.sessionMutex);
            state_.connectedCount = 0;
            state_.participantNames = ParticipantNames{};
            // Unlike a server-ended session, the entry keeps its session keys here.
            LeaveServerEntry(false);
        }
        AppendSystemLine(state_, Text("\r\n******　切断されました。 ******\r\n\r\n"));
        state_.ui.ListsChanged();
    }

    // Ends any pending attempt, then closes a running session at once, without the leave request
    // or the chat line Disconnect writes. Clearing open makes later Client calls see no session.
    void Shutdown() {
        Cancel();
        if (connection_) connection_->Close();
        open = false;
    }

private:
    // After a session the server's entry is offline, found by that flag since the editor may
    // have moved it; a guest login's own entry goes. The caller holds the session lock.
    void LeaveServerEntry(bool forgetKeys) REQUIRES(state_.sessionMutex) {
        AddressBook& book = state_.addressBook.book;
        // A negative index means no entry is marked online, and nothing is changed.
        const int entry = FindOnlineEntry(book);
        if (entry < 0) return;
        AddressBookEntry& server = book.Entry(entry);
        server.online = 0;
        if (forgetKeys) server.sessionKey1 = server.sessionKey2 = Key{};
        if (!IsGuestEntry(server)) return;
        // Once the guest entry is removed, serverEntry no longer names a valid entry, so it is
        // reset to -1.
        book.Remove(entry);
        state_.login.serverEntry = -1;
    }

    void Finish(bool connected) {
        if (!connected && state_.login.asGuest) {
            MutexLock lock(state_.sessionMutex);
            DropIfGuest(state_.addressBook.book, state_.login.serverEntry);  // the login that failed added it
            state_.login.serverEntry = -1;
        }
        // done_ is emptied before the call, so a callback that starts a new Connect finds no
        // attempt pending and is accepted.
        auto done = std::move(done_);
        done_ = nullptr;
        done(connected);
    }

    // Reached for an unparsable address, a failed connect and a connect timeout; it shows a box
    // rather than a chat line.
    void NotFound() {
        socket_.reset();
        state_.ui.ShowMessageBox({Text("接続先が見つかりません"), Text("接続エラー"), BoxIcon::Error, BoxButtons::Ok});
        Finish(false);
    }

    bool Fail(std::string_view utf8Line) {
        // The done_ check makes a failure that arrives after the attempt has ended do nothing.
        if (!done_) return false;
        AppendSystemLine(state_, Text(utf8Line));
        connection_->Close();
        connection_.reset();
        Finish(false);
        return false;
    }
    // Used for every admission read that ends without a message, and for any write failure while
    // the attempt is pending.
    void NoResponse() { Fail("\r\n******　サーバの応答がありません。 ******\r\n"); }

    using Step = void (ClientCore::*)(ReadStatus, const std::string&);
    // Each read gets its own deadline of now plus replyTimeout. The callback drops the result when
    // the core is gone or the attempt has ended, so a cancelled attempt's late reply runs no step.
    void Read(Expect expect, Step step) {
        connection_->Read(expect, Now() + replyTimeout, [weak = weak_from_this(), step](ReadStatus status, std::string& message) {
            if (auto self = weak.lock(); self && self->done_) ((*self).*step)(status, message);
        });
    }

    // Emptying socket_ after the move keeps the connect timer from closing it, and the write
    // failure callback is installed before reading starts.
    void Admission() {
        ConfigureSessionSocket(*socket_);
        connection_ = std::make_shared<Connection>(std::move(*socket_));
        socket_.reset();
        connection_->OnWriteFailure([weak = weak_from_this()](int tag) {
            if (auto self = weak.lock()) self->WriteFailed(tag);
        });
        connection_->Start();
        Read(Expect::Reply, &ClientCore::OnRoomAnswer);
    }

    void OnRoomAnswer(ReadStatus status, const std::string& reply) {
        if (status != ReadStatus::Message) return NoResponse();
        // A first byte of Accept means the server has room; any other answer ends the attempt with
        // the full-server line.
        if (reply[0] != kind::Accept) return void(Fail("\r\n******　接続数が最大数に達しているため接続できません ******\r\n"));
        if (state_.login.asGuest) return GuestLogin();
        // The request is copied into a zeroed buffer, so the byte after the text is zero. Bytes 1
        // to 10 are shuffled and text.size() + 1 bytes are sent: a 20-byte text goes out as 21
        // bytes ending in that zero. The copy assumes the text is shorter than the buffer.
        MessageBytes request{};
        const std::string text = BuildLoginRequest(state_);
        std::copy(text.begin(), text.end(), request.begin());
        ShuffleLoginRequest(request, ShuffleDirection::Forward);
        connection_->Send(std::string(reinterpret_cast<const char*>(request.data()), text.size() + 1), NoResponseTag);
        Read(Expect::Reply, &ClientCore::OnLoginAnswer);
    }

    void GuestLogin() {
        const auto request = BuildGuestRequest(state_, state_.login.guestName, state_.login.guestPassphrase);
        if (!request) {  // the full address book has been reported
            connection_->Close();
            return Finish(false);
        }
        // The terminating zero is sent explicitly, since the std::string request does not carry
        // one on the wire.
        connection_->Send(*request + '\0', NoResponseTag);
        Read(Expect::Reply, &ClientCore::OnGuestAnswer);
    }

    // A guest skips the challenge and the key confirmation: once accepted, the next read is the
    // user list, and the keys come from the entry AddGuestEntry filled.
    void OnGuestAnswer(ReadStatus status, const std::string& reply) {
        if (status != ReadStatus::Message) return NoResponse();
        if (reply[0] == kind::Refuse)
            return void(Fail("\r\n******　ゲストログインに失敗しました。サーバがゲスト接続を受け入れない設定になっている可能性があります。または合い言葉が間違っていませんか？もう一度接続を試みてください。******\r\n"));
        Read(Expect::Text, &ClientCore::OnUserList);
    }

    void OnLoginAnswer(ReadStatus status, const std::string& reply) {
        if (status != ReadStatus::Message) return NoResponse();
        if (reply[0] == kind::Refuse) return void(Fail("\r\n******　認証に失敗しました。もう一度接続を試みてください。******\r\n"));
        // Any answer other than Refuse leads on to the challenge.
        Read(Expect::Text, &ClientCore::OnChallenge);
    }

    void OnChallenge(ReadStatus status, const std::string& received) {
        // A challenge that does not arrive leaves the buffer zeroed, and the check fails.
        MessageBytes challenge{};
        // At most the buffer's size is copied; a short challenge leaves its tail zero.
        if (status == ReadStatus::Message) std::copy_n(received.begin(), std::min(received.size(), challenge.size()), challenge.begin());
        // Bytes 1 to 7 are unshuffled Backward with the server entry's secret key before
        // CheckChallenge opens the key field.
        ShuffleChallenge(challenge, ServerKey(), ShuffleDirection::Backward);
        if (!CheckChallenge(state_, challenge)) {
            // The server is told of the refusal before the attempt ends.
            connection_->Send(ControlMessage(kind::Refuse), NoResponseTag);
            return void(Fail("\r\n******　認証に失敗しました。認証エラー：認証に失敗しました。接続先の人の名前の選択が間違えていませんか？もう一度接続を試みてください。 ******\r\n"));
        }
        connection_->Send(ControlMessage(kind::Accept), NoResponseTag);
        // On success the key confirmation, sealed from both session keys, follows the acceptance;
        // Send keeps the two in order.
        const auto proof = BuildKeyConfirmation(state_);
        connection_->Send(std::string(reinterpret_cast<const char*>(proof.data()), proof.size()), ConfirmationTag);
        Read(Expect::Reply, &ClientCore::OnConfirmationAnswer);
    }

    void OnConfirmationAnswer(ReadStatus status, const std::string& reply) {
        // A missing answer reads as acceptance here; the user list that follows then fails.
        if (status == ReadStatus::Message && reply[0] == kind::Refuse)
            return void(Fail("\r\n******　認証に失敗しました。もう一度接続を試みてください。 ******\r\n"));
        Read(Expect::Text, &ClientCore::OnUserList);
    }

    void OnUserList(ReadStatus status, const std::string& list) {
        if (status != ReadStatus::Message) return void(Fail("\r\n******　オンラインユーザーリストの受信に失敗しました ******\r\n"));
        ParticipantNames names;
        if (!ReadUserList(list, names)) return void(Fail("\r\n******　オンラインユーザーリストの生成に失敗しました ******\r\n"));
        {
            // Names are published under the lock, and the UI is told only after the lock is
            // released.
            MutexLock lock(state_.sessionMutex);
            state_.participantNames = names;
        }
        state_.ui.ListsChanged();
        connection_->Send(ControlMessage(kind::Accept), NoResponseTag);
        {
            MutexLock lock(state_.sessionMutex);
            AddressBookEntry& server = state_.addressBook.book.Entry(state_.login.serverEntry);
            // SetKeys also creates both shufflers, which Send and OnMessage need from here on.
            connection_->SetKeys({server.sessionKey1, server.sessionKey2});
            server.online = 1;
            state_.connectedCount = 1;
        }
        // open must be set before ReadSession, since its callback drops every message while open
        // is false.
        open = true;
        ReadSession();
        state_.ui.MessagesAdded();
        // Finish comes last, so done(true) runs with the session already open and reading.
        Finish(true);
    }

    // The address book is shared with other threads, so the key is read under the lock.
    Key ServerKey() {
        MutexLock lock(state_.sessionMutex);
        return state_.addressBook.book.Entry(state_.login.serverEntry).SecretKey();
    }

    void WriteFailed(int tag) {
        // While the attempt is pending every tag ends it as no response. Afterwards, chat and
        // leave failures are reported as boxes.
        if (done_) return NoResponse();  // the attempt
        if (tag == ConfirmationTag) return void(Fail("\r\n******　サーバの応答がありません ******\r\n"));
        if (tag == ChatTag)
            Tell(state_, "送信バッファにチャットメッセージを見付けましたが送信できませんでした。", "クライアント");
        else if (tag == LeaveTag)
            Tell(state_, "送信バッファに切断要求メッセージを \r\n 見付けましたが送信できませんでした。", "クライアント");
    }

    void ReadSession() {
        state_.ui.SetActivityLamp(false);
        // Session reads have no deadline. Comparing with connection_ drops callbacks from a
        // Connection that is no longer the current one.
        connection_->ReadEach(Expect::Session, [weak = weak_from_this(), connection = std::weak_ptr(connection_)](ReadStatus status, std::string& message) {
            auto self = weak.lock();
            if (self && self->open && connection.lock() == self->connection_) self->OnMessage(status, message);
        });
    }

    void OnMessage(ReadStatus status, std::string& message) {
        state_.ui.SetActivityLamp(true);
        // Any status other than Message ends the session as a lost connection.
        if (status != ReadStatus::Message) return Disconnect(true);
        switch (message[0]) {
            case kind::Chat:
                // A chat message ReadChatMessage cannot read is dropped without a line.
                if (auto line = ReadChatMessage(message, connection_->Keys(), connection_->ReceivingShuffler())) AppendSystemLine(state_, *line);
                break;
            case kind::UserList: {
                ParticipantNames names;
                if (ReadUserList(message, names)) {
                    MutexLock lock(state_.sessionMutex);
                    state_.participantNames = names;
                } else {
                    Tell(state_, "アクティブユーザーリストの生成に失敗しました", "エラー");
                }
                state_.ui.ListsChanged();
                break;
            }
            // Reserved messages are accepted and ignored.
            case kind::Reserved: break;
            case kind::Leave: return EndSessionByServer(1);
            case kind::Removal: return EndSessionByServer(2);
            default:
                Tell(state_, "サーバから規定外のへんな信号を受信しました。盗聴者を試みてる人がいる可能性があります。", "厳重注意！！",
                     BoxIcon::Exclamation);
        }
        state_.ui.SetActivityLamp(false);
    }

    // The server ended it: reason 1 its leave request, 2 its removal notice.
    void EndSessionByServer(int reason) {
        // The exchange makes only the first ending run, whether it comes from the user, the server
        // or a lost connection.
        if (!open.exchange(false)) return;
        if (reason == 2) AppendSystemLine(state_, Text("\r\n******　サーバからあなたに切断要求があったため切断します。 ******\r\n"));
        // Closed at once, with no leave request, since the server has already ended the session.
        connection_->Close();
        {
            MutexLock lock(state_.sessionMutex);
            // Here the session keys are forgotten as well, and serverEntry is reset.
            LeaveServerEntry(true);
            state_.login.serverEntry = -1;
            state_.connectedCount = 0;
            state_.participantNames = ParticipantNames{};
        }
        AppendSystemLine(state_, Text("\r\n******　サーバにより切断されました。 ******\r\n\r\n"));
        state_.ui.ListsChanged();
    }

    OrvelState& state_;
    asio::io_context& context_;
    asio::steady_timer connectTimer_;
    std::optional<asio::ip::tcp::socket> socket_;
    std::shared_ptr<Connection> connection_;
    std::function<void(bool)> done_;
};

// One core lives as long as the Client and is shared with every posted task, each of which holds
// it by shared_ptr.
Client::Client(OrvelState& state, NetworkThread& network)
    : state_(state), network_(network), core_(std::make_shared<ClientCore>(state, network.Context())) {}

Client::~Client() { Stop(); }

// Settings are published on the caller's thread before the task is posted; the admission reads
// settings with state.Settings() on the network thread.
void Client::Connect(const std::string& address, std::function<void(bool)> done) {
    state_.PublishSettings();
    // The timeouts are captured at call time, so changing them later affects only later attempts.
    network_.Post([core = core_, address, done = std::move(done), connect = connectTimeout, reply = replyTimeout]() mutable {
        core->connectTimeout = connect;
        core->replyTimeout = reply;
        core->Connect(address, std::move(done));
    });
}

void Client::CancelConnect() {
    network_.Post([core = core_] { core->Cancel(); });
}

bool Client::ConnectToServer(const std::string& address) {
    auto outcome = std::make_shared<std::promise<bool>>();
    // If Connect refuses at once, done(false) still runs on the network thread, so the future
    // resolves.
    Connect(address, [outcome](bool connected) { outcome->set_value(connected); });
    return outcome->get_future().get();
}

Client::SendOutcome Client::SendLine(std::string line) {
    // This check only gives a quick answer; Send checks open again on the network thread.
    if (!core_->open) return SendOutcome::NotConnected;
    if (line.empty()) {
        Tell(state_, "送信するデータがありませんでした。", "クライアント");
        return SendOutcome::NothingToSend;
    }
    network_.Post([core = core_, line = std::move(line)] { core->Send(line); });
    // The UI is told right after posting, before the line has been written.
    state_.ui.MessagesAdded();
    return SendOutcome::Sent;
}

Client::DisconnectOutcome Client::DisconnectFromServer() {
    if (!core_->open) return DisconnectOutcome::NoSession;
    // open is read on the caller's thread; Disconnect's exchange still makes a disconnect that
    // races a server-ended session do nothing.
    network_.Run([core = core_] { core->Disconnect(); });
    return DisconnectOutcome::Disconnected;
}

bool Client::Connected() const { return core_->open; }

void Client::Stop() {
    network_.Run([core = core_] { core->Shutdown(); });
}

}  // namespace orvel
