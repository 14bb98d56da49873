/*
 * Runs the "server" and "client" subcommands in a terminal. RunChatCommand parses the options,
 * takes the directory's writer lock and a stop-signal descriptor, and then runs a ChatSession. Run
 * starts a server or a client, then either waits for a stop (daemon) or reads lines until end of
 * input, a stop, or a lost connection. It leaves through SessionCommands::Exit, which saves. The
 * port-mapping report passes from the network thread through a mutex-guarded optional that this
 * thread takes on each tick.
 */
#include "cli/chat_command.h"

#include <poll.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "app/session_commands.h"
#include "app/typed_line.h"
#include "cli/exit_status.h"
#include "cli/host_address.h"
#include "cli/line_input.h"
#include "cli/stop_signals.h"
#include "cli/terminal_ui.h"
#include "cli/writer_lock.h"
#include "net/client.h"
#include "net/local_addresses.h"
#include "net/server.h"
#include "net/stored_data.h"
#include "net/texts.h"
#include "net/user_list.h"
#include "store/chat_log.h"
#include "store/cp932.h"
#include "store/preferences.h"

namespace orvel::cli {
namespace {

// The byte limit, in cp932, on the guest name and on the passphrase, checked in StartClient.
constexpr std::size_t GuestFieldMaxBytes = 39;
// The length of each wait for input or a stop; the pending port mapping is checked after every
// wait.
constexpr int TickMs = 200;

struct Options {
    bool server = false;
    bool verbose = false;
    Answers answers = Answers::Ask;
    bool daemon = false;
    bool portMapping = true;
    std::string routerUrl;
    std::string address;
    std::string serverName;
    bool guest = false;
    std::string guestName;
    std::string passphrase;
};

// A refusal of the command line, with its reason.
struct Refusal {
    std::string reason;
};

Options Parse(const std::vector<std::string>& args) {
    Options options;
    // args[0] is the subcommand name and must exist, or at() throws. For a client, args[1] is the
    // host address.
    options.server = args.at(0) == "server";
    std::size_t i = 1;
    if (!options.server) {
        if (args.size() < 2 || args[1].starts_with("--")) throw Refusal{"client needs the server's address"};
        options.address = args[1];
        i = 2;
    }
    auto value = [&](std::size_t& at) {
        // The value is the argument after the option, and the index is moved past it; an option in
        // last place is refused.
        if (at + 1 >= args.size()) throw Refusal{args[at] + " needs a value"};
        return args[++at];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option is accepted only in its own mode, so "client host --daemon" is refused as
        // unknown. Of --accept and --decline, the later one wins.
        if (options.server && (a == "--accept" || a == "--decline")) options.answers = a == "--accept" ? Answers::Accept : Answers::Decline;
        else if (options.server && a == "--daemon") options.daemon = true;
        else if (options.server && a == "--no-port-mapping") options.portMapping = false;
        else if (options.server && a == "--router") options.routerUrl = value(i);
        else if (options.server && a == "--verbose") options.verbose = true;
        else if (!options.server && a == "--server") options.serverName = value(i);
        else if (!options.server && a == "--guest") {
            options.guest = true;
            options.guestName = value(i);
        }
        else if (!options.server && a == "--passphrase") options.passphrase = value(i);
        else throw Refusal{"unknown option \"" + a + "\""};
    }
    // This is true when --server and --guest are both given or both missing. A guest's passphrase
    // may be left out and is then empty.
    if (!options.server && options.guest == !options.serverName.empty())
        throw Refusal{"client takes --server NAME or --guest NAME --passphrase TEXT"};
    if (options.daemon && options.answers == Answers::Ask)
        throw Refusal{"--daemon needs --accept or --decline: nobody is there to answer questions"};
    return options;
}

// One write for the whole line: the terminal's writer may be writing chat lines meanwhile.
void Complain(std::ostream& err, const std::string& reason) { err << "orvel-cli: " + reason + '\n' << std::flush; }

// Converts UTF-8 input to cp932, or refuses with the field name and the conversion's reason.
std::string Cp932Or(const std::string& utf8, const char* what) {
    std::string why;
    auto text = Utf8ToCp932(utf8, &why);
    if (!text) throw Refusal{std::string(what) + ": " + why};
    return *text;
}

class ChatSession {
public:
    ChatSession(const std::filesystem::path& dir, std::uint16_t port, Options options, std::ostream& out)
        : options_(std::move(options)), ui_(out, options_.answers), state_(ui_, dir), session_(state_) {
        ui_.Attach(state_.messages);
        // The port is set before Start, which listens on it and names it in the address sentence.
        state_.port = port;
    }
    // The terminal's writer reads the message buffer, which goes before the terminal does.
    ~ChatSession() { ui_.StopWriting(); }
    ChatSession(const ChatSession&) = delete;
    ChatSession& operator=(const ChatSession&) = delete;

    int Run(int inFd, int stopFd, std::ostream& err) {
        // A failed start returns at once, so Exit never runs and nothing is saved.
        if (const int status = Start(stopFd, err); status != 0) return status;
        if (options_.daemon)
            WaitForStop(stopFd);
        else
            Converse(inFd, stopFd);
        // The terminal is told that input has ended before Exit prints any save errors.
        ui_.EndOfInput();
        return Exit(err);
    }

private:
    // Standard input is not read at all: a room started by a service manager has none.
    void WaitForStop(int stopFd) {
        // poll returns above zero only when the stop descriptor is readable.
        for (pollfd stop{stopFd, POLLIN, 0}; ::poll(&stop, 1, TickMs) <= 0;) ShowPortMapping();
    }

    void Converse(int inFd, int stopFd) {
        LineInput input(inFd, stopFd);
        std::string line;
        for (;;) {
            const auto result = input.Next(line, std::chrono::milliseconds(TickMs));
            ShowPortMapping();
            if (result == LineInput::Result::End || result == LineInput::Result::Stopped) break;
            if (result == LineInput::Result::NothingYet) {
                // Only a timeout checks the connection, so a dropped client leaves within one
                // tick.
                if (session_.client() && !session_.client()->Connected()) break;  // the server ended the session
                continue;
            }
            // A line that answers a pending question is not taken as chat or as a command.
            if (ui_.TakeAnswer(line)) continue;
            if (line == "/quit") break;
            if (line.starts_with("/")) Command(line);
            else if (!line.empty()) Type(line);
        }
    }

    int Start(int stopFd, std::ostream& err) {
        std::string error;
        std::error_code ignored;
        // This check decides both the guest shortcut and, at Exit, whether everything or only the
        // log is saved.
        storedSettings_ = std::filesystem::exists(state_.dataDir / SettingsFileName, ignored);
        if (!storedSettings_ && options_.guest) {
            // A guest needs no key of its own: it runs on the defaults and keeps only its log.
            ApplyFirstRunDefaults(state_.settings.record);
            ApplyStateDefaults(state_);
            // A guest without stored settings runs on defaults only; the book and phrases are
            // never loaded.
            return StartClient(stopFd, err);
        }
        // Without a settings file, only a guest can run; both server and named client are refused.
        if (!storedSettings_) {
            Complain(err, "no settings in " + state_.dataDir.string() + "; run 'orvel-cli init' first");
            return Refused;
        }
        if (LoadSettings(state_.dataDir, state_.settings, {}, error) != LoadOutcome::Loaded) {
            Complain(err, error);
            return Failure;
        }
        // Going on would save an empty book or phrase list over the file that could not be read.
        if (const auto errors = LoadStoredData(state_); !errors.empty()) {
            for (const std::string& e : errors) Complain(err, e);
            return Failure;
        }
        // A guest in a directory that has settings loads them too, and Exit then saves everything.
        return options_.server ? StartServer(err) : StartClient(stopFd, err);
    }

    int StartServer(std::ostream& err) {
        state_.run.serverMode = true;
        Server& server = session_.MakeServer();
        // Mapping needs both the absence of --no-port-mapping and the stored preference, which
        // counts as on when unset.
        server.portMapping.enabled = options_.portMapping && LoadPreferences(state_.dataDir).Flag(preference::portMapping, true);
        server.portMapping.routerUrl = options_.routerUrl;
        // This runs on the network thread and only stores the report; printing happens in
        // ShowPortMapping.
        server.onPortMapping = [this](const PortMappingReport& report) {
            std::lock_guard lock(portMappingMutex_);
            portMapping_ = report;
        };
        if (!server.Start()) {
            // Only address_in_use gets a hint; any other error prints its system message.
            Complain(err, "cannot listen on port " + std::to_string(state_.port) + ": " +
                              (server.StartError() == std::errc::address_in_use ? "another program may be using it"
                                                                                : server.StartError().message()));
            return Failure;
        }
        // Addresses are looked up only after listening has succeeded.
        addresses_ = DiscoverLocalAddresses(state_);
        PrintSentence();
        if (options_.verbose) ui_.Print("[orvel-cli] " + server.SendDescription());
        session_.network().Run([this] { BuildUserListMessage(state_); });  // the participant list starts with the server user
        return Success;
    }

    void PrintSentence() {
        std::string sentence = AddressSentence(state_, addresses_);
        // Friends must use the same port, so a sentence for them says which.
        if (state_.port != DefaultPort) sentence += Text("　ポート番号は %s です。", {std::to_string(state_.port)});
        // ForTerminal gets the cp932 sentence, whose port sentence Text has also filled in cp932.
        ui_.Print(ForTerminal(sentence));
    }

    // The router's answer comes from the network thread; the sentence is made here, after the
    // first one, with the settings that this thread owns.
    void ShowPortMapping() {
        std::optional<PortMappingReport> report;
        {
            std::lock_guard lock(portMappingMutex_);
            // exchange takes and clears the report in one step, so each one is handled once. Only
            // a Mapped outcome reprints the sentence.
            report = std::exchange(portMapping_, std::nullopt);
        }
        if (!report || report->outcome != PortMappingReport::Outcome::Mapped) return;
        AddExternalAddress(addresses_, *report, state_.port);
        PrintSentence();
    }

    int StartClient(int stopFd, std::ostream& err) {
        try {
            if (options_.guest) {
                state_.login.asGuest = true;
                state_.login.guestName = Cp932Or(options_.guestName, "guest name");
                state_.login.guestPassphrase = Cp932Or(options_.passphrase, "passphrase");
                // Sizes are counted in cp932 bytes after conversion, so a full-width character
                // counts as 2.
                if (state_.login.guestName.empty() || state_.login.guestName.size() > GuestFieldMaxBytes ||
                    state_.login.guestPassphrase.size() > GuestFieldMaxBytes)
                    throw Refusal{"the guest name (not empty) and the passphrase hold at most 39 bytes each"};
            } else {
                const std::string name = Cp932Or(options_.serverName, "name");
                // The address book is read under the session mutex, as SessionCommands does.
                MutexLock lock(state_.sessionMutex);
                state_.login.serverEntry = state_.addressBook.book.Find(name);
                if (state_.login.serverEntry < 0) throw Refusal{"no friend is called \"" + options_.serverName + "\""};
            }
        } catch (const Refusal& refusal) {
            Complain(err, refusal.reason);
            return Refused;
        }
        std::string why;
        const auto address = ResolveIpv4(options_.address, why);
        if (!address) {
            // A host that cannot be resolved counts as NotAdmitted, not Refused.
            Complain(err, "cannot find the host " + options_.address + ": " + why);
            return NotAdmitted;
        }
        state_.run.connectToAddress = *address;
        session_.MakeClient();
        return Connect(*address, stopFd) ? Success : NotAdmitted;
    }

    // The attempt may wait minutes for the server user's answer; a stop signal ends it at once.
    bool Connect(const std::string& address, int stopFd) {
        Client& client = *session_.client();
        // The callback holds its own share of the promise, so it stays valid whichever thread runs
        // it.
        auto outcome = std::make_shared<std::promise<bool>>();
        client.Connect(address, [outcome](bool connected) { outcome->set_value(connected); });
        std::future<bool> connected = outcome->get_future();
        bool cancelled = false;
        const auto waitingSaidAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        bool waitingSaid = false;
        // The loop checks every 50 ms and prints the waiting notice once after a second. A stop
        // cancels the attempt only once, and the loop keeps waiting until the callback has set the
        // outcome.
        for (pollfd stop{stopFd, POLLIN, 0}; connected.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;) {
            if (!waitingSaid && std::chrono::steady_clock::now() > waitingSaidAt) {
                waitingSaid = true;
                ui_.Print("[orvel-cli] waiting for the host's answer (Ctrl-C gives up)");
            }
            if (cancelled || ::poll(&stop, 1, 0) <= 0) continue;
            cancelled = true;
            client.CancelConnect();
            ui_.Print("[orvel-cli] connection attempt cancelled");
        }
        return connected.get();
    }

    void Type(const std::string& utf8) {
        std::string why;
        const auto text = Utf8ToCp932(utf8, &why);
        if (!text) return ui_.Print("[orvel-cli] not sent: " + why);
        // A guest signs with the name it came in with, whatever the directory's own handle.
        const std::string name = state_.login.asGuest ? state_.login.guestName : std::string(state_.settings.record.Get(field::chatName));
        switch (session_.SendTyped(name, *text)) {
            case app::SendOutcome::TooLong:
                return ui_.Print("[orvel-cli] not sent: a line holds at most " + std::to_string(app::InputMaxBytes) +
                                 " bytes (a full-width character takes 2)");
            case app::SendOutcome::NotConnected: return ui_.Print("[orvel-cli] not connected");
            case app::SendOutcome::Sent:
            // An empty line is dropped silently.
            case app::SendOutcome::Empty: return;
        }
    }

    void Command(const std::string& line) {
        if (line == "/who") {
            MutexLock lock(state_.sessionMutex);
            for (const std::string& name : state_.participantNames)
                if (!name.empty()) ui_.Print(Cp932ToUtf8(name));
        } else if (line == "/save") {
            Save();
        } else if (session_.server() && line == "/endall") {
            session_.EndSession();
        } else if (session_.server() && line.starts_with("/kick ")) {
            // substr(6) drops "/kick ", so "/kick ab" removes the participant named "ab".
            Kick(line.substr(6));
        } else {
            ui_.Print("[orvel-cli] commands: /who, /save, /quit" + std::string(session_.server() ? ", /kick NAME, /endall" : ""));
        }
    }

    void Kick(const std::string& utf8Name) {
        std::string why;
        const auto name = Utf8ToCp932(utf8Name, &why);
        // A name that cannot be converted and a name not in the book give the same message.
        if (!name || !session_.RemoveParticipantNamed(*name)) ui_.Print("[orvel-cli] nobody is called \"" + utf8Name + "\"");
    }

    void Save() {
        const std::tm now = LocalTimeNow();
        // The file name comes from the log prefix and the current time; AppendChatLog adds to that
        // file.
        const auto file = state_.dataDir / ChatLogFileName(state_.settings.record.Get(field::logPrefix), now);
        std::string error;
        const auto lines = state_.messages.Snapshot();
        ui_.Print(AppendChatLog(file, lines, now, error) ? "[orvel-cli] log saved to " + file.string() : "[orvel-cli] " + error);
    }

    int Exit(std::ostream& err) {
        // A run without a settings file saves only its log, so it never writes settings into the
        // directory.
        const auto errors = session_.Exit(storedSettings_ ? app::ExitSave::Everything : app::ExitSave::LogOnly, LocalTimeNow());
        for (const std::string& e : errors) Complain(err, e);
        return errors.empty() ? Success : Failure;
    }

    Options options_;
    // Start sets this before it is read; the initial true is never used by Exit.
    bool storedSettings_ = true;
    TerminalUi ui_;
    OrvelState state_;
    app::SessionCommands session_;
    LocalAddresses addresses_;
    // This guards portMapping_, which the network thread's callback writes and ShowPortMapping
    // takes.
    std::mutex portMappingMutex_;
    std::optional<PortMappingReport> portMapping_;
};

}  // namespace

bool IsChatCommand(const std::string& name) { return name == "server" || name == "client"; }

int RunChatCommand(const std::filesystem::path& dir, std::uint16_t port, const std::vector<std::string>& args, int inFd,
                   std::ostream& out, std::ostream& err) {
    try {
        Options options = Parse(args);
        // The writer lock is held for the whole session; the session is destroyed before the stop
        // signals and the lock, in reverse order of creation.
        DirectoryLock lock;
        if (const int status = TakeWriterLock(lock, dir, err); status != 0) return status;
        StopSignals stop;
        ChatSession session(dir, port, std::move(options), out);
        return session.Run(inFd, stop.Fd(), err);
    } catch (const Refusal& refusal) {
        Complain(err, refusal.reason);
        return Refused;
    }
}

}  // namespace orvel::cli
