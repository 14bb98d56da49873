#include "net/client.h"

#include "net/handshake.h"
#include "net/texts.h"

namespace orvel {
namespace {

MessageReader::Deadline After(Millis timeout) { return std::chrono::steady_clock::now() + timeout; }

std::string_view Bytes(const MessageBytes& buffer, std::size_t length) {
    return {reinterpret_cast<const char*>(buffer.data()), length};
}

}  // namespace

Client::Client(OrvelState& state) : state_(state) {}

Client::~Client() {
    if (connection_) connection_->Shutdown();
    if (thread_.joinable()) thread_.join();
}

bool Client::Fail(std::string_view utf8Line) {
    AppendSystemLine(state_, Text(utf8Line));
    return false;
}

bool Client::NoResponse() { return Fail("\r\n******　サーバの応答がありません。 ******\r\n"); }

bool Client::ConnectToServer(const std::string& address) {
    if (open_) return false;
    if (thread_.joinable()) thread_.join();  // the last session's thread has ended
    std::optional<Socket> socket = Socket::Connect(address, state_.port, connectTimeout);
    if (!socket) {
        state_.ui.ShowMessageBox(Text("接続先が見つかりません"), Text("接続エラー"), BoxIcon::Error, BoxButtons::Ok);
        return false;
    }
    auto connection = std::make_shared<Connection>(std::move(*socket));
    if (!Admission(*connection)) return false;
    {
        std::lock_guard lock(state_.sessionMutex);
        AddressBookEntry& server = state_.addressBook.book.Entry(state_.serverEntry);
        connection->SetKeys({server.sessionKey1, server.sessionKey2});
        server.socket = connection->Descriptor();
        server.online = 1;
        state_.connectedCount = 1;
    }
    connection_ = connection;
    open_ = true;
    thread_ = std::thread([this, connection] { ClientReceiveThread(); });
    state_.ui.MessagesAdded();
    return true;
}

bool Client::Admission(Connection& connection) {
    std::string reply;
    if (connection.Reader().Reply(reply, After(replyTimeout)) != ReadStatus::Message) return NoResponse();
    if (reply[0] != kind::Accept) return Fail("\r\n******　接続数が最大数に達しているため接続できません ******\r\n");
    if (!(state_.guestLogin ? GuestLogin(connection) : NormalLogin(connection))) return false;
    std::string list;
    if (connection.Reader().Text(list, After(replyTimeout)) != ReadStatus::Message)
        return Fail("\r\n******　オンラインユーザーリストの受信に失敗しました ******\r\n");
    ParticipantNames names;
    if (!ReadUserList(list, names)) return Fail("\r\n******　オンラインユーザーリストの生成に失敗しました ******\r\n");
    {
        std::lock_guard lock(state_.sessionMutex);
        state_.participantNames = names;
    }
    state_.ui.ListsChanged();
    if (!connection.Send(ControlMessage(kind::Accept))) return NoResponse();
    return true;
}

bool Client::GuestLogin(Connection& connection) {
    const auto request = BuildGuestRequest(state_, state_.guestName, state_.guestPassphrase);
    if (!request) return false;  // the full address book has been reported
    std::string reply;
    if (!connection.Send(*request + '\0') || connection.Reader().Reply(reply, After(replyTimeout)) != ReadStatus::Message)
        return NoResponse();
    if (reply[0] == kind::Refuse)
        return Fail("\r\n******　ゲストログインに失敗しました。サーバがゲスト接続を受け入れない設定になっている可能性があります。または合い言葉が間違っていませんか？もう一度接続を試みてください。******\r\n");
    return true;
}

bool Client::NormalLogin(Connection& connection) {
    MessageBytes request{};
    const std::string text = BuildLoginRequest(state_);
    std::copy(text.begin(), text.end(), request.begin());
    ShuffleLoginRequest(request, ShuffleDirection::Forward);
    std::string reply;
    if (!connection.Send(Bytes(request, text.size() + 1)) ||
        connection.Reader().Reply(reply, After(replyTimeout)) != ReadStatus::Message)
        return NoResponse();
    if (reply[0] == kind::Refuse) return Fail("\r\n******　認証に失敗しました。もう一度接続を試みてください。******\r\n");

    // A challenge that does not arrive leaves the buffer zeroed, and the check below fails.
    MessageBytes challenge{};
    std::string received;
    if (connection.Reader().Text(received, After(replyTimeout)) == ReadStatus::Message)
        std::copy_n(received.begin(), std::min(received.size(), challenge.size()), challenge.begin());
    ShuffleChallenge(challenge, state_.addressBook.book.Entry(state_.serverEntry).SecretKey(), ShuffleDirection::Backward);
    if (!CheckChallenge(state_, challenge)) {
        if (!connection.Send(ControlMessage(kind::Refuse))) return NoResponse();
        return Fail("\r\n******　認証に失敗しました。認証エラー：認証に失敗しました。接続先の人の名前の選択が間違えていませんか？もう一度接続を試みてください。 ******\r\n");
    }
    if (!connection.Send(ControlMessage(kind::Accept))) return NoResponse();
    const auto proof = BuildKeyConfirmation(state_);
    if (!connection.Send(std::string_view(reinterpret_cast<const char*>(proof.data()), proof.size())))
        return Fail("\r\n******　サーバの応答がありません ******\r\n");
    // A missing answer reads as acceptance here; the user list that follows then fails.
    if (connection.Reader().Reply(reply, After(replyTimeout)) == ReadStatus::Message && reply[0] == kind::Refuse)
        return Fail("\r\n******　認証に失敗しました。もう一度接続を試みてください。 ******\r\n");
    return true;
}

void Client::ClientReceiveThread() {
    std::shared_ptr<Connection> connection = connection_;
    std::string message;
    for (;;) {
        state_.ui.SetActivityLamp(false);
        const ReadStatus status = connection->Reader().Session(message);
        state_.ui.SetActivityLamp(true);
        if (status != ReadStatus::Message) {
            DisconnectFromServer();
            return;
        }
        switch (message[0]) {
            case kind::Chat:
                if (auto line = ReadChatMessage(message, connection->Keys(), connection->ReceivingShuffler()))
                    AppendSystemLine(state_, *line);
                break;
            case kind::UserList: {
                ParticipantNames names;
                if (ReadUserList(message, names)) {
                    std::lock_guard lock(state_.sessionMutex);
                    state_.participantNames = names;
                }
                state_.ui.ListsChanged();
                break;
            }
            case kind::Reserved: break;
            case kind::Leave: EndSessionByServer(1); return;
            case kind::Removal: EndSessionByServer(2); return;
            default:
                state_.ui.ShowMessageBox(Text("サーバから規定外のへんな信号を受信しました。盗聴者を試みてる人がいる可能性があります。"),
                                         Text("厳重注意！！"), BoxIcon::Exclamation, BoxButtons::Ok);
        }
    }
}

int Client::SendLine(std::string_view line) {
    if (!open_) return -2;
    if (line.empty()) {
        state_.ui.ShowMessageBox(Text("送信するデータがありませんでした。"), Text("クライアント"), BoxIcon::None, BoxButtons::Ok);
        return 0;
    }
    bool sent = false;
    {
        SendBuffer::Claim claim = state_.sendBuffer.Take();
        claim.Text() = line;
        sent = connection_->Send(MakeChatMessage(line, connection_->Keys(), connection_->SendingShuffler()));
    }
    if (!sent)
        state_.ui.ShowMessageBox(Text("送信バッファにチャットメッセージを見付けましたが送信できませんでした。"), Text("クライアント"),
                                 BoxIcon::None, BoxButtons::Ok);
    state_.ui.MessagesAdded();
    return 1;
}

int Client::DisconnectFromServer() {
    if (!open_.exchange(false)) return -1;
    bool sent = false;
    {
        SendBuffer::Claim claim = state_.sendBuffer.Take();
        claim.Text() = "s";
        sent = connection_->Send(ControlMessage(kind::Leave));
    }
    if (!sent)
        state_.ui.ShowMessageBox(Text("送信バッファに切断要求メッセージを \r\n 見付けましたが送信できませんでした。"), Text("クライアント"),
                                 BoxIcon::None, BoxButtons::Ok);
    connection_->Shutdown();
    {
        std::lock_guard lock(state_.sessionMutex);
        state_.connectedCount = 0;
        state_.participantNames = ParticipantNames{};
        if (state_.serverEntry >= 0) state_.addressBook.book.Entry(state_.serverEntry).online = 0;
    }
    AppendSystemLine(state_, Text("\r\n******　切断されました。 ******\r\n\r\n"));
    state_.ui.ListsChanged();
    return 0;
}

int Client::EndSessionByServer(int reason) {
    if (!open_.exchange(false)) return -1;
    if (reason == 2) AppendSystemLine(state_, Text("\r\n******　サーバからあなたに切断要求があったため切断します。 ******\r\n"));
    connection_->Shutdown();
    {
        std::lock_guard lock(state_.sessionMutex);
        if (state_.serverEntry >= 0) {
            AddressBookEntry& server = state_.addressBook.book.Entry(state_.serverEntry);
            server.online = 0;
            server.sessionKey1 = Key{};
            server.sessionKey2 = Key{};
        }
        state_.serverEntry = -1;
        state_.connectedCount = 0;
        state_.participantNames = ParticipantNames{};
    }
    AppendSystemLine(state_, Text("\r\n******　サーバにより切断されました。 ******\r\n\r\n"));
    state_.ui.ListsChanged();
    return 0;
}

}  // namespace orvel
