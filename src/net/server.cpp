#include "net/server.h"

#include <algorithm>
#include <map>

#include "net/handshake.h"
#include "net/texts.h"
#include "net/user_list.h"

namespace orvel {
namespace {

const std::map<std::string_view, std::string_view>& FailureTexts() {
    static const std::map<std::string_view, std::string_view> texts{
        {"100 - 1", "接続要求がありましたがソケットの生成が出来ませんでした"},
        {"100 - 2", "接続要求がありましたがその後のクライアントの応答がありませんでした"},
        {"100 - 3", "接続要求がありましたがその後のクライアントの応答がありませんでした"},
        {"100 - 9", "クライアントとのコネクションに異常が発生しました"},
        {"100 - 10", "クライアントとのコネクションに異常が発生しました"},
        {"100 - 12", "サーバ側のプログラム実行上のエラーのため、新たなクライアントとの通信が出来ません。状態回復のため早急にプログラムを再起動してください。"},
    };
    return texts;
}

// "　system エラー code 100 - N: …" with the text of its code.
std::string FailureLine(std::string_view code) {
    if (code == "100 - 11")
        return Text("　system エラー code 100 - 11: 接続要求がありましたがその後クライアント側での処理に問題が発生したようです。接続を解除します\r\n");
    const auto found = FailureTexts().find(code);
    const std::string_view text = found != FailureTexts().end() ? found->second : "クライアントの応答がありませんでした";
    return Text("　system エラー code ") + std::string(code) + ": " + Text(text) + Text(" \r\n");
}

MessageReader::Deadline After(Millis timeout) { return std::chrono::steady_clock::now() + timeout; }

}  // namespace

Server::Server(OrvelState& state) : state_(state) {}

Server::~Server() { StopAll(); }

bool Server::Start() {
    {
        std::lock_guard lock(state_.sessionMutex);
        for (AddressBookEntry& entry : state_.addressBook.book.Entries()) entry.online = 0;
    }
    Socket::ListenFailure failure = Socket::ListenFailure::None;
    listener_ = Socket::Listen(state_.port, failure);
    if (!listener_) {
        AppendSystemLine(state_, Text(failure == Socket::ListenFailure::Create
                                          ? "　system エラー code 80 - 1: サーバ側のプログラム実行上のエラーのため通信が出来ません。状態回復のため早急にプログラムを再起動してください。 \r\n"
                                          : "　system エラー code 80 - 2: サーバ側のプログラム実行上のエラーのため通信が出来ません。状態回復のため早急にプログラムを再起動してください。 \r\n"));
        return false;
    }
    port_ = listener_->LocalPort();
    acceptThread_ = std::thread([this] { ServerAcceptThread(); });
    return true;
}

void Server::ServerAcceptThread() {
    while (!stopping_) {
        std::optional<Socket> socket = listener_->Accept();
        if (stopping_) break;
        if (!socket) {
            AppendSystemLine(state_, FailureLine("100 - 1"));
            std::this_thread::sleep_for(Millis(100));  // a failing accept must not spin
            continue;
        }
        Admit(std::make_shared<Connection>(std::move(*socket)));
    }
}

void Server::Reject(Connection& connection, std::string_view sendFailureCode, const std::string& refusalLine) {
    if (!connection.Send(ControlMessage(kind::Refuse))) AppendSystemLine(state_, FailureLine(sendFailureCode));
    connection.Shutdown();
    if (!refusalLine.empty()) AppendSystemLine(state_, refusalLine);
}

void Server::Abort(std::string_view code) { AppendSystemLine(state_, FailureLine(code)); }

void Server::Admit(std::shared_ptr<Connection> connection) {
    ReapFinishedSlots();
    int connected = 0;
    {
        std::lock_guard lock(state_.sessionMutex);
        connected = state_.connectedCount;
    }
    if (state_.settings.record.Get(field::maxClients) <= static_cast<std::uint32_t>(connected)) {
        Reject(*connection, "100 - 3", {});
        return;
    }
    if (!connection->Send(ControlMessage(kind::Accept))) return Abort("100 - 2");
    std::string request;
    if (connection->Reader().LoginRequest(request, After(admissionTimeout)) != ReadStatus::Message) return Abort("100 - 4");
    const int entry = request[0] == kind::Guest ? AdmitGuest(*connection, request) : AdmitFriend(*connection, request);
    if (entry >= 0) CompleteAdmission(std::move(connection), entry);
}

int Server::AdmitGuest(Connection& connection, const std::string& request) {
    if (state_.settings.record.Get(field::guestAuthOn) == 0) {
        AppendSystemLine(state_, Text("　system : ゲスト接続の要求がありましたが、あなたのコンピュータが要求を受け付けない設定になっているため拒否しました。 \r\n"));
        Reject(connection, "100 - c11", {});
        return -1;
    }
    const int entry = CheckGuestRequest(state_, request);
    if (entry < 0) {
        Reject(connection, "100 - c5",
               Text("　system : ゲスト認証に失敗しました。合い言葉が間違っているか正規の接続手続きを取っていない不正接続の可能性があります。 \r\n"));
        return -1;
    }
    if (!connection.Send(ControlMessage(kind::Accept))) {
        Abort("100 - c6");
        return -1;
    }
    return entry;
}

int Server::AdmitFriend(Connection& connection, std::string& request) {
    MessageBytes received{};
    std::copy_n(request.begin(), std::min(request.size(), received.size()), received.begin());
    ShuffleLoginRequest(received, ShuffleDirection::Backward);
    const int entry = CheckLoginRequest(state_, std::string_view(reinterpret_cast<const char*>(received.data()), received.size()));
    if (entry == -2) {
        Reject(connection, "100 - 6", Text("　system : とあるクライアントから接続要求がありましたがアドレス帳に名前が存在しなかったため接続を拒否しました \r\n"));
        return -1;
    }
    if (entry < 0) {
        Reject(connection, "100 - 5", Text("　system : とあるクライアントから接続要求がありましたが認証に失敗したため接続を拒否しました \r\n"));
        return -1;
    }
    if (state_.settings.record.Get(field::autoAccept) == 0 && !AskToAdmit(state_, NameOf(entry), false)) {
        Reject(connection, "100 - 7", Text("　system : 接続を拒否しました \r\n"));
        return -1;
    }
    if (!connection.Send(ControlMessage(kind::Accept))) {
        Abort("100 - 8");
        return -1;
    }
    MessageBytes challenge{};
    const std::string text = BuildChallenge(state_, entry);
    std::copy(text.begin(), text.end(), challenge.begin());
    ShuffleChallenge(challenge, state_.settings.record.Get(field::ownKey), ShuffleDirection::Forward);
    std::string answer;
    if (!connection.Send(std::string_view(reinterpret_cast<const char*>(challenge.data()), text.size() + 1)) ||
        connection.Reader().Reply(answer, After(admissionTimeout)) != ReadStatus::Message) {
        Abort("100 - 8");
        return -1;
    }
    if (answer[0] == kind::Refuse) {
        connection.Shutdown();
        AppendSystemLine(state_, Text("認証エラー：接続要求がありましたが認証に失敗したため接続を拒否しました。次の原因が考えられます。鍵が間違っている・生成鍵が無効な情報を含む・無効な長さである・通信路の状態が悪い。\r\n"));
        return -1;
    }
    std::string confirmation;
    if (connection.Reader().KeyConfirmation(confirmation, After(admissionTimeout)) != ReadStatus::Message) {
        Abort("100 - 8");
        return -1;
    }
    if (!CheckKeyConfirmation(state_, {reinterpret_cast<const std::uint8_t*>(confirmation.data()), confirmation.size()}, entry)) {
        Reject(connection, "100 - 7", Text("認証エラー：相互に生成した生成鍵の構造が論理的に近く、鍵として利用できないため接続しませんでした。\r\n"));
        return -1;
    }
    if (!connection.Send(ControlMessage(kind::Accept))) {
        Abort("100 - 7");
        return -1;
    }
    return entry;
}

bool Server::CompleteAdmission(std::shared_ptr<Connection> connection, int entry) {
    AddressBookEntry& newcomer = state_.addressBook.book.Entry(entry);
    {
        std::lock_guard lock(state_.sessionMutex);
        newcomer.online = 1;  // named in the list it is about to receive
    }
    const std::string list = BuildUserListMessage(state_);
    {
        std::lock_guard lock(state_.sessionMutex);
        newcomer.online = 0;
        connection->SetKeys({newcomer.sessionKey1, newcomer.sessionKey2});
    }
    state_.ui.ListsChanged();
    const bool listSent = connection->Send(list);
    Broadcast(list, 10);
    if (!listSent) {
        Abort("100 - 9");
        return false;
    }
    std::string acknowledgement;
    if (connection->Reader().Reply(acknowledgement, After(admissionTimeout)) != ReadStatus::Message) {
        Abort("100 - 10");
        return false;
    }
    if (acknowledgement[0] != kind::Accept) {
        Abort("100 - 11");
        return false;
    }
    const int slot = TakeSlot();
    if (slot < 0) {
        Abort("100 - 12");
        return false;
    }
    {
        std::lock_guard lock(state_.sessionMutex);
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.entry = entry;
        s.connection = connection;
        s.removed = false;
        s.finished = false;
        newcomer.slotIndex = static_cast<std::uint32_t>(slot);
        newcomer.socket = connection->Descriptor();
        newcomer.online = 1;
        ++state_.connectedCount;
    }
    ResendPastLog(*connection);
    AnnounceArrival(entry);
    std::lock_guard lock(state_.sessionMutex);
    slots_[static_cast<std::size_t>(slot)].thread = std::thread([this, slot] { ServerReceiveThread(slot); });
    return true;
}

int Server::TakeSlot() {
    // A removed client's thread may still be on its way out; give it a moment to end.
    for (int attempt = 0; attempt < 50; ++attempt) {
        ReapFinishedSlots();
        {
            std::lock_guard lock(state_.sessionMutex);
            for (int i = 0; i < ClientSlots; ++i)
                if (!slots_[static_cast<std::size_t>(i)].connection) return i;
        }
        std::this_thread::sleep_for(Millis(20));
    }
    return -1;
}

void Server::ReapFinishedSlots() {
    for (Slot& slot : slots_) {
        std::thread ended;
        {
            std::lock_guard lock(state_.sessionMutex);
            if (!slot.connection || !slot.finished) continue;
            ended = std::move(slot.thread);
            slot.connection.reset();
            slot.entry = -1;
        }
        if (ended.joinable()) ended.join();
    }
}

void Server::ResendPastLog(Connection& connection) {
    const std::uint32_t count = state_.messages.Count();
    const std::uint32_t lines = std::min(state_.settings.record.Get(field::logResendCount), count);
    Shuffler shuffler(connection.Keys().serverKey);  // the broadcasts use the connection's own
    for (std::uint32_t i = count - lines; i < count; ++i) {
        if (!connection.Send(MakeChatMessage(state_.messages.Line(i), connection.Keys(), shuffler))) {
            AppendSystemLine(state_, FailureLine("100 - 8"));
            connection.Shutdown();
            return;
        }
        std::this_thread::sleep_for(Millis(70));
    }
}

void Server::AnnounceArrival(int entry) {
    Broadcast(Text("\r\n　****** %s %s ******\r\n\r\n", {NameOf(entry), state_.settings.record.Get(field::arrivalMessage)}), 1, true);
}

void Server::ServerReceiveThread(int slotIndex) {
    Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    std::shared_ptr<Connection> connection;
    int entry = -1;
    std::string name;
    {
        std::lock_guard lock(state_.sessionMutex);
        connection = slot.connection;
        entry = slot.entry;
        name = state_.addressBook.book.Entry(entry).Name();
    }
    std::string message;
    for (;;) {
        state_.ui.SetActivityLamp(false);
        const ReadStatus status = connection->Reader().Session(message);
        state_.ui.SetActivityLamp(true);
        if (slot.removed) break;  // removed from elsewhere; that path has reported it
        if (status != ReadStatus::Message) {
            if (MarkRemoved(slotIndex)) {
                AppendSystemLine(state_, Text("　system エラー code 53 - 1: %s からの応答がありません。接続を解除します \r\n", {name}));
                connection->Shutdown();
                SendUserListToAll();
            }
            break;
        }
        if (message[0] == kind::Chat) {
            if (auto line = ReadChatMessage(message, connection->Keys(), connection->ReceivingShuffler())) Broadcast(*line, 1, true);
        } else if (message[0] == kind::Leave) {
            if (MarkRemoved(slotIndex)) {
                connection->Shutdown();
                SendUserListToAll();
                AnnounceLeave(entry);
            }
            break;
        } else if (message[0] != kind::Reserved) {
            state_.ui.ShowMessageBox(Text("受信メッセージを上手く判別できませんでした"), Text("デバッグモード：サーバ:受信メッセージ"),
                                     BoxIcon::None, BoxButtons::Ok);
        }
    }
    slot.finished = true;
}

std::vector<Server::Recipient> Server::OnlineRecipients() {
    std::vector<Recipient> recipients;
    std::lock_guard lock(state_.sessionMutex);
    for (int i = 0; i < ClientSlots; ++i) {
        const Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (!slot.connection || slot.removed || state_.addressBook.book.Entry(slot.entry).online != 1) continue;
        recipients.push_back({slot.entry, slot.connection, i});
    }
    std::sort(recipients.begin(), recipients.end(), [](const Recipient& a, const Recipient& b) { return a.entry < b.entry; });
    return recipients;
}

void Server::Broadcast(std::string_view text, int mode, bool appendToMessages) {
    std::vector<int> failed;  // entries whose send failed
    {
        SendBuffer::Claim claim = state_.sendBuffer.Take();
        claim.Text() = text;
        for (Recipient& r : OnlineRecipients()) {
            const std::string message = mode == 1 ? MakeChatMessage(text, r.connection->Keys(), r.connection->SendingShuffler())
                                                  : std::string(text);
            if (r.connection->Send(message) || !MarkRemoved(r.slot)) continue;
            AppendSystemLine(state_, Text(mode == 1 ? "　system エラー code 51 - 1: %s への送信に失敗しました。接続を解除します \r\n"
                                                    : "　system エラー code 51 - 10: %s への送信に失敗しました。接続を解除します \r\n",
                                          {NameOf(r.entry)}));
            r.connection->Shutdown();
            failed.push_back(r.entry);
        }
        if (appendToMessages) AppendSystemLine(state_, text);
    }
    // The removals' user lists need the send buffer this broadcast held, so they go out now.
    for (std::size_t i = 0; i < failed.size(); ++i) SendUserListToAll();
}

std::string Server::NameOf(int entry) {
    std::lock_guard lock(state_.sessionMutex);
    return state_.addressBook.book.Entry(entry).Name();
}

bool Server::MarkRemoved(int slotIndex) {
    std::lock_guard lock(state_.sessionMutex);
    Slot& slot = slots_[static_cast<std::size_t>(slotIndex)];
    if (slot.removed.exchange(true)) return false;
    state_.addressBook.book.Entry(slot.entry).online = 0;
    --state_.connectedCount;
    return true;
}

void Server::SendUserListToAll() {
    Broadcast(BuildUserListMessage(state_), 10);
    state_.ui.ListsChanged();
}

void Server::AnnounceLeave(int entry) {
    Broadcast(Text("\r\n　****** %s %s ******\r\n", {NameOf(entry), state_.settings.record.Get(field::leaveMessage)}), 1, true);
    SendUserListToAll();
}

void Server::SendLine(std::string_view line) { Broadcast(line, 1, true); }

void Server::DisconnectClient(int entry) {
    if (entry < 0) {
        std::vector<std::shared_ptr<Connection>> closing;
        {
            std::lock_guard lock(state_.sessionMutex);
            for (Slot& slot : slots_) {
                if (!slot.connection || slot.removed.exchange(true)) continue;
                closing.push_back(slot.connection);
            }
            for (AddressBookEntry& e : state_.addressBook.book.Entries()) {
                e.online = 0;
                e.sessionKey1 = Key{};
                e.sessionKey2 = Key{};
            }
            state_.connectedCount = 0;
            state_.participantNames = ParticipantNames{};
        }
        for (auto& connection : closing) connection->Shutdown();
        AppendSystemLine(state_, Text("\r\n******　全クライアントへの切断処理が完了しました。 ******\r\n\r\n"));
        state_.ui.ListsChanged();
        return;
    }
    int slotIndex = -1;
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(state_.sessionMutex);
        for (int i = 0; i < ClientSlots; ++i) {
            const Slot& slot = slots_[static_cast<std::size_t>(i)];
            if (slot.connection && slot.entry == entry && !slot.removed) {
                slotIndex = i;
                connection = slot.connection;
            }
        }
    }
    // Marked first, so the client's reaction to the notice is not taken for a lost connection.
    if (slotIndex < 0 || !MarkRemoved(slotIndex)) return;
    if (!connection->Send(ControlMessage(kind::Removal))) AppendSystemLine(state_, FailureLine("100 - 8"));
    {
        std::lock_guard lock(state_.sessionMutex);
        AddressBookEntry& e = state_.addressBook.book.Entry(entry);
        e.sessionKey1 = Key{};
        e.sessionKey2 = Key{};
    }
    connection->Shutdown();
    Broadcast(BuildUserListMessage(state_), 10);
    AppendSystemLine(state_, Text("\r\n******　切断しました。 ******\r\n"));
    state_.ui.ListsChanged();
}

void Server::StopAll() {
    stopping_ = true;
    if (listener_) listener_->Shutdown();
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state_.sessionMutex);
        for (Slot& slot : slots_) {
            slot.removed = true;
            if (slot.connection) slot.connection->Shutdown();
            if (slot.thread.joinable()) threads.push_back(std::move(slot.thread));
        }
    }
    for (std::thread& t : threads) t.join();
}

}  // namespace orvel
