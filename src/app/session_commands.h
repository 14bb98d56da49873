#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/client.h"
#include "net/network_thread.h"
#include "net/server.h"
#include "net/state.h"

namespace orvel::app {

enum class SendOutcome { Sent, Empty, TooLong, NotConnected };

// What must be saved when the program ends: a guest that runs without settings of its own
// keeps only its log.
enum class ExitSave { Everything, LogOnly };

// The commands of a chat session that both front ends give; each front end keeps only how it
// asks for them and how it shows the outcome.
class SessionCommands {
public:
    explicit SessionCommands(OrvelState& state);
    ~SessionCommands();
    SessionCommands(const SessionCommands&) = delete;
    SessionCommands& operator=(const SessionCommands&) = delete;

    Server& MakeServer();
    Client& MakeClient();
    Server* server() const { return server_.get(); }
    Client* client() const { return client_.get(); }
    NetworkThread& network() { return network_; }

    bool Connected();

    // A line as it stands: notices, the time signal.
    SendOutcome SendLine(std::string line);
    // "name > text", refused when the text is empty or longer than InputMaxBytes.
    SendOutcome SendTyped(std::string_view name, std::string_view text);

    // Server mode: the participant a "切断要求" on the list row `row` means (see
    // DisconnectRequestEntry); false when it means nobody.
    bool RemoveParticipantOfRow(std::string_view row);
    // Server mode: the friend the address book names exactly; false when there is none.
    bool RemoveParticipantNamed(std::string_view name);
    // The server ends every client's session; a client leaves its server.
    void EndSession();

    // Leaves the server with the leave request, stops the network and saves; the errors of
    // saving, none when all was saved.
    std::vector<std::string> Exit(ExitSave what, const std::tm& localNow);

private:
    bool RemoveEntry(int entry);

    OrvelState& state_;
    NetworkThread network_;
    std::unique_ptr<Server> server_;
    std::unique_ptr<Client> client_;
};

}  // namespace orvel::app
