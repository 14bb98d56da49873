/*
 * Owns the network thread and at most one live server or client built on the shared state, and
 * routes the front ends' session commands to whichever of the two exists. When a server exists it
 * takes precedence: SendLine and EndSession check it before the client. Participant removal looks
 * up the address-book index under the session mutex, releases the lock, and then asks the server
 * to drop that index. Exit sends a client's leave request, destroys the server and client, stops
 * the network thread, and only then saves.
 */
#include "app/session_commands.h"

#include "app/session_rules.h"
#include "app/typed_line.h"
#include "net/stored_data.h"
#include "store/chat_log.h"

namespace orvel::app {
namespace {

// This is the save for a run without a settings file of its own. Only the message buffer is
// written, so no settings, book or phrase file is touched. It returns the single error text on
// failure and an empty list on success.
std::vector<std::string> SaveLogOnly(OrvelState& state, const std::tm& localNow) {
    std::string error;
    const auto lines = state.messages.Snapshot();
    if (SaveChatLogAutomatically(state.dataDir, state.settings.record, lines, localNow, error) == SaveOutcome::Failed)
        return {error};
    return {};
}

}  // namespace

SessionCommands::SessionCommands(OrvelState& state) : state_(state) {}

SessionCommands::~SessionCommands() = default;

Server& SessionCommands::MakeServer() {
    server_ = std::make_unique<Server>(state_, network_);
    return *server_;
}

Client& SessionCommands::MakeClient() {
    client_ = std::make_unique<Client>(state_, network_);
    return *client_;
}

bool SessionCommands::Connected() {
    MutexLock lock(state_.sessionMutex);
    return state_.connectedCount > 0;
}

// A server relays every line and never reports NotConnected. With neither a server nor a client,
// the line is dropped and NotConnected is returned.
SendOutcome SessionCommands::SendLine(std::string line) {
    if (server_) {
        server_->SendLine(std::move(line));
        return SendOutcome::Sent;
    }
    // A client reports NotConnected when it has no live connection; that outcome is passed on
    // unchanged.
    if (!client_ || client_->SendLine(std::move(line)) == Client::SendOutcome::NotConnected) return SendOutcome::NotConnected;
    return SendOutcome::Sent;
}

SendOutcome SessionCommands::SendTyped(std::string_view name, std::string_view text) {
    if (text.empty()) return SendOutcome::Empty;
    if (text.size() > InputMaxBytes) return SendOutcome::TooLong;
    return SendLine(TypedLine(name, text));
}

bool SessionCommands::RemoveParticipantOfRow(std::string_view row) {
    int entry = -1;
    {
        MutexLock lock(state_.sessionMutex);
        // The index is read while the lock is held; the disconnect itself runs after the lock has
        // been released.
        entry = DisconnectRequestEntry(state_.addressBook.book, row, state_.settings.record.Get(field::handleName));
    }
    return RemoveEntry(entry);
}

bool SessionCommands::RemoveParticipantNamed(std::string_view name) {
    int entry = -1;
    {
        MutexLock lock(state_.sessionMutex);
        // Find takes the whole cp932 name; a miss yields a negative index, which RemoveEntry turns
        // into false.
        entry = state_.addressBook.book.Find(name);
    }
    return RemoveEntry(entry);
}

// Only a real entry: the server reads -1 as every client.
bool SessionCommands::RemoveEntry(int entry) {
    if (!server_ || entry < 0) return false;
    server_->DisconnectClient(entry);
    return true;
}

void SessionCommands::EndSession() {
    // -1 reaches DisconnectClient on purpose here: a server ends the session of every client at
    // once.
    if (server_) server_->DisconnectClient(-1);
    else if (client_) client_->DisconnectFromServer();
}

std::vector<std::string> SessionCommands::Exit(ExitSave what, const std::tm& localNow) {
    // The leave request goes out while the network thread still runs; a server has no counterpart
    // step and is simply destroyed.
    if (client_) client_->DisconnectFromServer();
    server_.reset();
    client_.reset();
    // The server and client are reset before the thread stops, so neither outlives the thread it
    // was built on.
    network_.Stop();
    return what == ExitSave::Everything ? SaveOnExit(state_, localNow) : SaveLogOnly(state_, localNow);
}

}  // namespace orvel::app
