/*
 * Runs the server side: Server, on the caller's thread, builds a ServerCore and posts its work to
 * the network thread, where the core accepts callers, keeps each in an Admission until it joins or
 * ends, and owns the Room. SendLine and DisconnectClient act only once Start has set core_. Stop
 * shuts the core down, then ends the port mapping. Port-mapping reports come from the mapping's
 * own thread and are mailed to the network thread, reaching the core only while it lives.
 */
#include "net/server.h"

#include <set>

#include "net/port_mapping_texts.h"
#include "net/texts.h"

namespace orvel {
namespace {

constexpr std::size_t AdmissionCap = 16;
constexpr Millis AcceptRetry(100);

}  // namespace

// The listener, the callers being admitted and the room, all on the network thread.
class ServerCore : public std::enable_shared_from_this<ServerCore> {
public:
    ServerCore(OrvelState& state, NetworkThread& network, AdmissionTimes times, MemberLimits limits, SendMethod sendMethod,
               std::function<void(const PortMappingReport&)> onPortMapping)
        : state_(state), network_(network), times_(times), acceptor_(network.Context()), retry_(network.Context()),
          room_(std::make_shared<Room>(state, network.Context(), limits, sendMethod)), onPortMapping_(std::move(onPortMapping)) {}

    // `opened` tells a socket that could not be made from a port that could not be bound.
    std::error_code Listen(std::uint16_t port, bool& opened) {
        std::error_code error;
        acceptor_.open(asio::ip::tcp::v4(), error);
        // Set from the open step alone, so a bind or listen failure still reports opened as true.
        opened = !error;
        if (error) return std::error_code(error.value(), std::generic_category());
        acceptor_.set_option(asio::socket_base::reuse_address(true), error);
        acceptor_.bind({asio::ip::address_v4::any(), port}, error);
        if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
        // After a bind or listen failure the acceptor is closed, so Start will not accept on it.
        if (error) acceptor_.close();
        return std::error_code(error.value(), std::generic_category());  // comparable with std::errc
    }
    std::uint16_t Port() const {
        std::error_code ignored;
        return acceptor_.local_endpoint(ignored).port();
    }

    void Start() {
        room_->Start();
        if (acceptor_.is_open()) Accept();
    }

    Room& TheRoom() { return *room_; }

    void PortMappingReported(const PortMappingReport& report) {
        // A report still in the mail after Shutdown is dropped, so no line is added once the
        // server stops.
        if (stopped_) return;
        AppendSystemLine(state_, PortMappingLine(report, Port()));
        if (onPortMapping_) onPortMapping_(report);
    }

    void Shutdown() {
        stopped_ = true;
        std::error_code ignored;
        acceptor_.close(ignored);
        retry_.cancel();
        // Walks a copy, so the set may change during Cancel without breaking the loop.
        for (const auto& admission : std::set(admissions_)) admission->Cancel();
        admissions_.clear();
        room_->Close();
    }

private:
    void Accept() {
        acceptor_.async_accept([weak = weak_from_this()](const std::error_code& error, asio::ip::tcp::socket socket) {
            auto self = weak.lock();
            // Any completion after Shutdown, including the one from closing the acceptor, ends the
            // loop here.
            if (!self || self->stopped_) return;
            if (error) return self->AcceptFailed();
            self->Admit(std::move(socket));
            // The next accept is queued only after a successful one; a failure goes through the
            // retry timer instead.
            self->Accept();
        });
    }

    void AcceptFailed() {
        AppendSystemLine(state_, AdmissionFailureLine("100 - 1"));
        retry_.expires_after(AcceptRetry);  // a failing accept (no descriptors left) must not spin
        retry_.async_wait([weak = weak_from_this()](const std::error_code& error) {
            if (auto self = weak.lock(); self && !error && !self->stopped_) self->Accept();
        });
    }

    void Admit(asio::ip::tcp::socket socket) {
        ConfigureSessionSocket(socket);
        // With 16 callers already in admission, the newcomer gets the refuse reply and no
        // Connection is made.
        if (admissions_.size() >= AdmissionCap) return RefuseAtOnce(socket);
        auto connection = std::make_shared<Connection>(std::move(socket));
        connection->Start();
        auto admission = std::make_shared<Admission>(
            state_, room_, std::move(connection), network_.Mail(), times_, [weak = weak_from_this()](const Admission* ended) {
                // The end callback holds the core weakly and finds the admission by pointer, so an
                // ended admission keeps nothing alive.
                if (auto self = weak.lock())
                    std::erase_if(self->admissions_, [ended](const auto& a) { return a.get() == ended; });
            });
        admissions_.insert(admission);
        admission->Start();
    }

    // Too many callers at once: the refuse reply, which fits any fresh socket's buffer.
    static void RefuseAtOnce(asio::ip::tcp::socket& socket) {
        const std::string refuse = ControlMessage(kind::Refuse);
        std::error_code ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(refuse), ignored);
        socket.shutdown(asio::socket_base::shutdown_both, ignored);
        socket.close(ignored);
    }

    OrvelState& state_;
    NetworkThread& network_;
    AdmissionTimes times_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    std::shared_ptr<Room> room_;
    std::set<std::shared_ptr<Admission>> admissions_;
    std::function<void(const PortMappingReport&)> onPortMapping_;
    bool stopped_ = false;
};

Server::Server(OrvelState& state, NetworkThread& network) : state_(state), network_(network) {}

Server::~Server() { Stop(); }

bool Server::Start() {
    {
        MutexLock lock(state_.sessionMutex);
        // Everyone is marked offline before anybody can be admitted, so flags left from before do
        // not count.
        for (AddressBookEntry& entry : state_.addressBook.book.Entries()) entry.online = 0;
    }
    state_.PublishSettings();
    auto core = std::make_shared<ServerCore>(state_, network_, admissionTimes, memberLimits, sendMethod, onPortMapping);
    // Copied here, on this thread, before the core is handed to the network thread.
    sendDescription_ = core->TheRoom().SendDescription();
    bool opened = false;
    startError_ = core->Listen(state_.port, opened);
    // Read before the network thread starts accepting on the same acceptor.
    if (!startError_) port_ = core->Port();
    // Without a port the room still takes the server user's own lines.
    core_ = core;
    // Posted even when Listen failed: with the acceptor closed, Start then only starts the room's
    // sweep.
    network_.Post([core] { core->Start(); });
    if (startError_) {
        AppendSystemLine(state_, Text(opened ? "　system エラー code 80 - 2: サーバ側のプログラム実行上のエラーのため通信が出来ません。状態回復のため早急にプログラムを再起動してください。 \r\n"
                                             : "　system エラー code 80 - 1: サーバ側のプログラム実行上のエラーのため通信が出来ません。状態回復のため早急にプログラムを再起動してください。 \r\n"));
        return false;
    }
    // Mapping starts only after a successful listen, with the port actually bound.
    if (portMapping.enabled) StartPortMapping(core);
    return true;
}

void Server::StartPortMapping(const std::shared_ptr<ServerCore>& core) {
    mapping_ = std::make_unique<PortMapping>(
        port_, portMapping.routerUrl, portMapping.times,
        [mail = network_.Mail(), weak = std::weak_ptr(core)](const PortMappingReport& report) {
            mail->Post([weak, report] {
                if (auto live = weak.lock()) live->PortMappingReported(report);
            });
        });
}

void Server::SendLine(std::string line) {
    // core_ is copied so the posted task keeps the core alive even if Stop clears core_ first.
    if (auto core = core_) network_.Post([core, line = std::move(line)] { core->TheRoom().Broadcast(line, Room::Chat, true); });
}

void Server::DisconnectClient(int entry) {
    if (auto core = core_) network_.Post([core, entry] { core->TheRoom().DisconnectClient(entry); });
}

void Server::Stop() {
    // exchange clears core_ first, so a second Stop, as the destructor's, finds nothing to shut
    // down.
    if (auto core = std::exchange(core_, nullptr)) network_.Run([core] { core->Shutdown(); });
    mapping_.reset();  // after the room: members are let go before the router is asked
}

}  // namespace orvel
