// Relay benchmark: one server and 12 clients on 127.0.0.1 in this process. Measures how many
// chat lines per second the server relays to all 12, and how long one line takes to reach them.
//
// Then the same load from raw members goes through Orvel with io_uring, Orvel with plain sends
// and a bare relay of the bench's own (no cipher, one send() per delivery), round by round.
//
//   relay_bench [--senders N] [--lines N] [--window N] [--rounds N] [--rate N] [--seconds N] [--part N]
//
// --senders N runs the throughput rounds with N sending clients only (default: 4, then 12);
// --lines is the lines of one round, --rate and --seconds shape the latency run; --part 1 runs
// the program's rounds only, --part 2 the side-by-side rounds only.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bare_relay.h"
#include "cipher/cipher_bytes.h"
#include "cipher/constant_keys.h"
#include "counting_ui.h"
#include "raw_members.h"
#include "net/client.h"
#include "net/server.h"
#include "net/texts.h"
#include "store/cp932.h"

namespace orvel::bench {
namespace {

constexpr int Clients = 12;
constexpr auto JoinTimeout = std::chrono::seconds(20);
constexpr auto RoundTimeout = std::chrono::seconds(60);

struct Options {
    std::vector<int> senders{4, 12};  // one set of rounds for each
    std::size_t lines = 60000;        // per round, shared among the senders
    std::size_t window = 64;          // own lines a sender may have on their way back to it
    int rounds = 3;
    int rate = 100;     // latency: lines per second
    int seconds = 5;    // latency: how long
    int parts = 3;      // 1: the program's rounds, 2: side by side, 3: both
};

Key KeyText(const std::string& eight) {
    Key key{};
    std::copy_n(eight.begin(), std::min<std::size_t>(eight.size(), key.size()), key.begin());
    return key;
}

// One person's program. The clock moves one second per key so that no two generated keys match.
struct Person {
    CountingUi ui;
    OrvelState state;
    std::shared_ptr<std::atomic<std::time_t>> seconds = std::make_shared<std::atomic<std::time_t>>(1700000000);

    Person(const std::string& handle, const std::string& ownKey) : state(ui, ".") {
        state.settings.record.Set(field::handleName, handle);
        state.settings.record.Set(field::ownKey, KeyText(ownKey));
        ApplySettingsDefaults(state.settings.record);
        state.settings.record.Set(field::autoAccept, 1);
        state.clock = [s = seconds] { return s->fetch_add(1); };
    }
};

// Declared so that the client goes before the state it uses.
struct ClientSide {
    Person person;
    NetworkThread network;  // each client its own, as each would be its own program
    Client client{person.state, network};
    ClientSide(const std::string& name, const std::string& key) : person(name, key) {}
};

template <typename Condition>
bool Within(std::chrono::seconds limit, Condition condition) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool HasLine(OrvelState& state, const std::string& line) {
    for (std::uint32_t i = 0; i < state.messages.Count(); ++i)
        if (state.messages.Line(i) == line) return true;
    return false;
}

// Members go in reverse: clients first, then the server, then its state.
struct Room {
    ThreadCpu cpu;
    Person host{"hana", "hana-key"};
    NetworkThread network;
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<ClientSide>> clients;

    bool Open() {
        host.state.port = 0;
        host.state.settings.record.Set(field::maxClients, Clients);
        host.state.settings.record.Set(field::logResendCount, 0);  // no paced resend of past lines on each join
        host.ui.MeasureCpu(cpu, ThreadCpu::Server);
        server = std::make_unique<Server>(host.state, network);
        // Thirteen programs share two cores here, so a client may fall far behind for a while;
        // in a real room that member would be removed, here it would only spoil the round.
        server->memberLimits.queueMessages = 1000000;
        server->memberLimits.queueBytes = std::size_t{1} << 30;
        if (!server->Start()) return false;
        std::string lastArrival;
        for (int i = 0; i < Clients; ++i) {
            std::string name = "f";  // f10 … f21: no name inside another
            name += std::to_string(10 + i);
            host.state.addressBook.book.Add(name, "friendkey");
            auto side = std::make_unique<ClientSide>(name, "friendkey");
            side->person.state.addressBook.book.Add("hana", "hana-key");
            side->person.state.login.serverEntry = side->person.state.addressBook.book.Count() - 1;
            side->person.state.port = server->Port();
            side->person.ui.Attach(side->person.state, i);
            side->person.ui.MeasureCpu(cpu, ThreadCpu::Clients);
            if (!side->client.ConnectToServer("127.0.0.1")) return false;
            clients.push_back(std::move(side));
            if (!Within(JoinTimeout, [&] { return Connected() == i + 1; })) return false;
            lastArrival = Text("\r\n　****** %s %s ******\r\n\r\n", {name, host.state.settings.record.Get(field::arrivalMessage)});
        }
        // The last arrival notice is the last message of the admissions; after it the room is quiet.
        for (auto& side : clients)
            if (!Within(JoinTimeout, [&] { return HasLine(side->person.state, lastArrival); })) return false;
        return true;
    }

    int Connected() {
        MutexLock lock(host.state.sessionMutex);
        return host.state.connectedCount;
    }

    // Only while no traffic is in flight.
    void StartRound(std::size_t lines, bool stamp) {
        host.state.messages.Clear();
        for (auto& side : clients) side->person.ui.StartRound(lines, stamp);
    }

    bool WaitAll(std::size_t lines, Clock::time_point deadline) {
        for (auto& side : clients)
            if (!side->person.ui.WaitDistinct(lines, deadline)) return false;
        return true;
    }

    // Lost, doubled, foreign or reordered lines and boxes since the round began; 0 when clean.
    std::size_t Faults() {
        std::size_t faults = 0;
        for (auto& side : clients) {
            const CountingUi& ui = side->person.ui;
            faults += ui.Duplicates() + ui.Foreign() + ui.OutOfOrder() + ui.Boxes();
        }
        return faults + host.ui.Boxes();
    }
};

// The process's CPU time and context switches, to tell user work from the kernel's.
struct Usage {
    double user = 0, system = 0, switches = 0;
    static Usage Now() {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        return {seconds(r.ru_utime), seconds(r.ru_stime), static_cast<double>(r.ru_nvcsw + r.ru_nivcsw)};
    }
    Usage operator-(const Usage& o) const { return {user - o.user, system - o.system, switches - o.switches}; }
};

struct ThroughputResult {
    bool complete = false;
    std::size_t lines = 0;
    double seconds = 0;
    Usage usage;
    std::array<double, ThreadCpu::RoleCount> roleSeconds{};
    std::size_t faults = 0;
    double LinesPerSecond() const { return seconds > 0 ? static_cast<double>(lines) / seconds : 0; }
};

// Senders 0 … senders-1 each send `perSender` lines as fast as the relay takes them, keeping at
// most `window` of their own lines unreturned so that no socket buffer fills up behind a slow peer.
ThroughputResult Throughput(Room& room, int senders, std::size_t perSender, std::size_t window) {
    ThroughputResult result;
    result.lines = static_cast<std::size_t>(senders) * perSender;
    std::vector<std::vector<std::string>> lines(static_cast<std::size_t>(senders));
    for (int s = 0; s < senders; ++s)
        for (std::size_t j = 0; j < perSender; ++j)
            lines[static_cast<std::size_t>(s)].push_back(BenchLine(static_cast<std::uint32_t>(static_cast<std::size_t>(s) * perSender + j), s));
    room.StartRound(result.lines, false);

    const auto deadline = Clock::now() + RoundTimeout;
    std::latch ready(senders + 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([&, s] {
            benchThread = true;
            ClientSide& side = *room.clients[static_cast<std::size_t>(s)];
            ready.arrive_and_wait();
            for (std::size_t j = 0; j < perSender && !stop; ++j) {
                // A full window waits for half of it, so a sender sleeps once per half window, not per line.
                if (j - side.person.ui.Own() >= window && !side.person.ui.WaitOwn(j - window / 2, deadline)) {
                    stop = true;
                    break;
                }
                if (side.client.SendLine(lines[static_cast<std::size_t>(s)][j]) != Client::SendOutcome::Sent) stop = true;
            }
        });
    }
    const Usage usageStart = Usage::Now();
    const auto rolesStart = room.cpu.Seconds();
    ready.arrive_and_wait();
    const std::int64_t start = NowNs();
    result.complete = room.WaitAll(result.lines, deadline) && !stop;
    std::int64_t end = start;
    for (auto& side : room.clients) end = std::max(end, side->person.ui.FinishNs());
    result.usage = Usage::Now() - usageStart;
    const auto rolesEnd = room.cpu.Seconds();
    for (std::size_t i = 0; i < rolesEnd.size(); ++i) result.roleSeconds[i] = rolesEnd[i] - rolesStart[i];
    stop = true;  // lets senders leave early after a failed round
    for (std::thread& t : threads) t.join();
    for (auto& side : room.clients) side->person.ui.StopRound();
    result.seconds = static_cast<double>(end - start) / 1e9;
    result.faults = room.Faults();
    return result;
}

struct LatencyResult {
    bool complete = false;
    std::size_t lines = 0;
    std::vector<double> allMicros;    // SendLine until the 12th client has the line
    std::vector<double> firstMicros;  // SendLine until the first client has it
    std::vector<double> wakeMicros;   // how late this thread woke for each send: the machine's share
    std::size_t faults = 0;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

// One line every 1/rate seconds on a fixed schedule, the senders taking turns.
LatencyResult Latency(Room& room, int rate, int seconds) {
    LatencyResult result;
    result.lines = static_cast<std::size_t>(rate) * static_cast<std::size_t>(seconds);
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < result.lines; ++k) lines.push_back(BenchLine(static_cast<std::uint32_t>(k), static_cast<int>(k % Clients)));
    std::vector<std::int64_t> sentNs(result.lines);
    room.StartRound(result.lines, true);

    const auto period = std::chrono::nanoseconds(1000000000 / rate);
    const auto begin = Clock::now() + std::chrono::milliseconds(10);
    for (std::size_t k = 0; k < result.lines; ++k) {
        const auto due = begin + period * static_cast<std::int64_t>(k);
        std::this_thread::sleep_until(due);
        sentNs[k] = NowNs();
        const auto dueNs = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        result.wakeMicros.push_back(static_cast<double>(sentNs[k] - dueNs) / 1e3);
        room.clients[k % Clients]->client.SendLine(lines[k]);
    }
    result.complete = room.WaitAll(result.lines, Clock::now() + RoundTimeout);
    for (auto& side : room.clients) side->person.ui.StopRound();
    result.faults = room.Faults();
    if (!result.complete) return result;
    for (std::size_t k = 0; k < result.lines; ++k) {
        std::int64_t first = INT64_MAX, last = 0;
        for (auto& side : room.clients) {
            const std::int64_t at = side->person.ui.StampNs(static_cast<std::uint32_t>(k));
            first = std::min(first, at);
            last = std::max(last, at);
        }
        result.allMicros.push_back(static_cast<double>(last - sentNs[k]) / 1e3);
        result.firstMicros.push_back(static_cast<double>(first - sentNs[k]) / 1e3);
    }
    return result;
}

// Reads one message of `expect` from a blocking socket.
bool ReadBlocking(int fd, MessageReader& reader, Expect expect, std::string& message) {
    for (char chunk[512];;) {
        const ReadStatus status = reader.Next(expect, message);
        if (status != ReadStatus::NeedMore) return status == ReadStatus::Message;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        reader.Append(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
}

bool SendAll(int fd, std::string_view bytes) { return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }

constexpr const char* GuestPassphrase = "bench";

// A raw member comes into an Orvel room as a guest, with a key of its own choosing.
std::optional<SessionKeys> GuestLogin(int fd, int index) {
    MessageReader reader;
    std::string message;
    if (!ReadBlocking(fd, reader, Expect::Reply, message) || message[0] != kind::Accept) return std::nullopt;
    const std::string name = "g" + std::to_string(10 + index);
    const Key key = KeyText("gkey" + std::to_string(1000 + index));
    const std::string_view keyBytes(reinterpret_cast<const char*>(key.data()), key.size());
    const std::string request = std::string(1, kind::Guest) + name + "\n" + SealText(GuestPassphrase, PassphrasePair.first, PassphrasePair.second) +
                                "\n" + SealText(keyBytes, GuestKeyPair.first, GuestKeyPair.second);
    if (!SendAll(fd, std::string_view(request.c_str(), request.size() + 1))) return std::nullopt;
    if (!ReadBlocking(fd, reader, Expect::Reply, message) || message[0] != kind::Accept) return std::nullopt;
    if (!ReadBlocking(fd, reader, Expect::Text, message) || !SendAll(fd, ControlMessage(kind::Accept))) return std::nullopt;
    return SessionKeys{key, GuestServerKey};
}

// An Orvel server with raw members, for the side-by-side rounds. Members go before the server.
struct OrvelRelay {
    ThreadCpu cpu;
    Person host{"hana", "hana-key"};
    NetworkThread network;
    Server server{host.state, network};
    RawMembers members;

    bool Open(SendMethod method) {
        host.state.port = 0;
        host.state.settings.record.Set(field::maxClients, Clients);
        host.state.settings.record.Set(field::logResendCount, 0);
        host.state.settings.record.Set(field::guestAuthOn, 1);
        host.state.settings.record.Set(field::guestPassphrase, std::string(GuestPassphrase));
        host.ui.MeasureCpu(cpu, ThreadCpu::Server);
        server.sendMethod = method;
        server.memberLimits.queueMessages = 1000000;
        server.memberLimits.queueBytes = std::size_t{1} << 30;
        return server.Start() && members.Connect(server.Port(), Clients, GuestLogin);
    }
};

// The bare relay with the same raw members.
struct BareRoom {
    ThreadCpu cpu;
    BareRelay relay{cpu};
    RawMembers members;

    bool Open() {
        // Connections complete in the listener's backlog; the relay takes them afterwards.
        std::thread accepting([this] { relay.Serve(Clients); });
        const bool connected = members.Connect(relay.Port(), Clients, [](int, int) { return std::optional(SharedKeys()); });
        accepting.join();
        return connected;
    }
    // It passes messages on as they came, so every member opens them with the sender's keys.
    static SessionKeys SharedKeys() { return {KeyText("bare-one"), KeyText("bare-two")}; }
};

struct SideBySideResult {
    bool clean = true;
    double orvelBatched = 0, orvelPlain = 0, bare = 0;  // deliveries per second, median of rounds
};

// The same load through Orvel with io_uring, Orvel with plain sends and the bare relay, round
// by round in turn, so that whatever else the machine does falls on all three alike.
SideBySideResult SideBySide(const Options& options) {
    SideBySideResult result;
    OrvelRelay batched, plain;
    BareRoom bare;
    if (!batched.Open(SendMethod::Batched) || !plain.Open(SendMethod::Plain) || !bare.Open()) {
        std::printf("side by side: a relay or its members did not come up\n");
        result.clean = false;
        return result;
    }
    const int senders = options.senders.back();
    const std::size_t perSender = options.lines / static_cast<std::size_t>(senders);
    const double deliveries = static_cast<double>(perSender * static_cast<std::size_t>(senders) * Clients);
    std::printf("\nside by side: the same %d raw members on 127.0.0.1, %d senders, %zu lines a round\n", Clients, senders,
                perSender * static_cast<std::size_t>(senders));
    std::printf("  Orvel A: %s\n  Orvel B: %s\n", batched.server.SendDescription().c_str(), plain.server.SendDescription().c_str());
    std::printf("  bare:    its own relay, no cipher, one send() per delivery\n\n");
    std::printf("%-22s %14s %14s %14s\n", "deliveries/s", "Orvel A", "Orvel B", "bare");
    std::array<std::vector<double>, 3> rates, cpuMicros;
    std::array<RawMembers*, 3> loads{&batched.members, &plain.members, &bare.members};
    std::array<ThreadCpu*, 3> relayCpu{&batched.cpu, &plain.cpu, &bare.cpu};
    for (RawMembers* load : loads) load->Round(senders, 2400 / static_cast<std::size_t>(senders), options.window);  // warm-up
    for (int r = 1; r <= options.rounds; ++r) {
        std::printf("round %-16d", r);
        for (std::size_t i = 0; i < loads.size(); ++i) {
            const double cpuBefore = relayCpu[i]->Seconds()[ThreadCpu::Server];
            const std::optional<double> seconds = loads[i]->Round(senders, perSender, options.window);
            if (!seconds) result.clean = false;
            if (seconds) rates[i].push_back(deliveries / *seconds);
            cpuMicros[i].push_back((relayCpu[i]->Seconds()[ThreadCpu::Server] - cpuBefore) / deliveries * 1e6);
            std::printf(" %14.0f", seconds ? deliveries / *seconds : 0.0);
        }
        std::printf("\n");
    }
    std::printf("%-22s %14.2f %14.2f %14.2f\n", "relay CPU us/delivery", Percentile(cpuMicros[0], 50), Percentile(cpuMicros[1], 50),
                Percentile(cpuMicros[2], 50));
    result.orvelBatched = Percentile(rates[0], 50);
    result.orvelPlain = Percentile(rates[1], 50);
    result.bare = Percentile(rates[2], 50);
    std::printf("%-22s %14.0f %14.0f %14.0f\n", "median", result.orvelBatched, result.orvelPlain, result.bare);
    std::printf("%-22s %14.2f %14.2f %14.2f\n", "ratio to bare", result.orvelBatched / result.bare, result.orvelPlain / result.bare, 1.0);
    return result;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (value <= 0) return false;
        if (!std::strcmp(argv[i], "--senders") && value <= Clients) options.senders = {static_cast<int>(value)};
        else if (!std::strcmp(argv[i], "--lines") && value >= 100 && value <= 2000000) options.lines = static_cast<std::size_t>(value);
        else if (!std::strcmp(argv[i], "--window") && value <= 100000) options.window = static_cast<std::size_t>(value);
        else if (!std::strcmp(argv[i], "--rounds") && value <= 20) options.rounds = static_cast<int>(value);
        else if (!std::strcmp(argv[i], "--rate") && value <= 10000) options.rate = static_cast<int>(value);
        else if (!std::strcmp(argv[i], "--seconds") && value <= 60) options.seconds = static_cast<int>(value);
        else if (!std::strcmp(argv[i], "--part") && value <= 2) options.parts = static_cast<int>(value);
        else return false;
    }
    return argc % 2 == 1;
}

void PrintSpread(const char* label, const std::vector<double>& micros) {
    std::printf("%-40s %9.0f %9.0f %9.0f %9.0f\n", label, Percentile(micros, 50), Percentile(micros, 90), Percentile(micros, 99),
                Percentile(micros, 100));
}

// The whole program through 12 Orvel clients: throughput rounds and the latency run.
bool ProgramRounds(const Options& options, std::vector<double>& medians, double& p99) {
    Room room;
    if (!room.Open()) {
        std::fprintf(stderr, "relay_bench: the server and its %d clients did not come up\n", Clients);
        return false;
    }
    std::printf("Orvel relay: server + %d clients on 127.0.0.1, %u CPUs, lines of %zu bytes, window %zu lines per sender\n\n",
                Clients, std::thread::hardware_concurrency(), BenchLine(0, 0).size(), options.window);

    bool clean = true;
    std::printf("%-22s %8s %12s %6s %6s %6s %9s %24s\n", "", "", "", "", "", "", "switches", "CPU us per line");
    std::printf("%-22s %8s %12s %6s %6s %6s %9s %8s %8s %6s\n", "throughput", "lines/s", "deliveries/s", "secs", "user%",
                "sys%", "per line", "server", "clients", "rest");
    for (const int senders : options.senders) {
        const std::size_t perSender = options.lines / static_cast<std::size_t>(senders);
        Throughput(room, senders, 2400 / static_cast<std::size_t>(senders), options.window);  // warm-up: caches, shuffle plans
        std::vector<double> rates;
        for (int r = 1; r <= options.rounds; ++r) {
            const ThroughputResult t = Throughput(room, senders, perSender, options.window);
            char label[64];
            std::snprintf(label, sizeof label, "%2d senders, round %d", senders, r);
            if (!t.complete || t.faults) {
                std::printf("%-22s incomplete or faulty (%zu faults)\n", label, t.faults);
                clean = false;
                continue;
            }
            rates.push_back(t.LinesPerSecond());
            const double lines = static_cast<double>(t.lines);
            const double server = t.roleSeconds[ThreadCpu::Server], clients = t.roleSeconds[ThreadCpu::Clients];
            const double rest = t.usage.user + t.usage.system - server - clients;
            std::printf("%-22s %8.0f %12.0f %6.2f %6.0f %6.0f %9.1f %8.1f %8.1f %6.1f\n", label, t.LinesPerSecond(),
                        t.LinesPerSecond() * Clients, t.seconds, 100.0 * t.usage.user / t.seconds,
                        100.0 * t.usage.system / t.seconds, t.usage.switches / lines, server / lines * 1e6,
                        clients / lines * 1e6, rest / lines * 1e6);
        }
        const double median = Percentile(rates, 50);
        char label[64];
        std::snprintf(label, sizeof label, "%2d senders, median", senders);
        std::printf("%-22s %8.0f %12.0f\n", label, median, median * Clients);
        medians.push_back(median);
    }

    const LatencyResult l = Latency(room, options.rate, options.seconds);
    if (!l.complete || l.faults) clean = false;
    char label[80];
    std::snprintf(label, sizeof label, "latency, %zu lines at %d/s (us)", l.lines, options.rate);
    std::printf("\n%-40s %9s %9s %9s %9s\n", label, "median", "p90", "p99", "max");
    PrintSpread("SendLine until all 12 have it", l.allMicros);
    PrintSpread("SendLine until the first has it", l.firstMicros);
    // Every delivery wakes a sleeping thread; a machine that wakes this one late wakes those late too.
    PrintSpread("machine: sender thread woke late by", l.wakeMicros);
    p99 = Percentile(l.allMicros, 99);
    return clean;
}

int Run(const Options& options) {
    benchThread = true;
    std::vector<double> medians;  // one per sender count
    double p99 = 0;
    bool clean = true;
    if (options.parts & 1) clean = ProgramRounds(options, medians, p99);
    SideBySideResult side;
    if (options.parts & 2) side = SideBySide(options);
    clean = clean && side.clean;

    if (!clean) {
        std::printf("\nsome rounds lost, doubled or reordered lines, or stalled: the figures are not valid\n");
        return 1;
    }
    if (options.parts & 1) {
        std::printf("\ntarget throughput 15000 lines/s or more (median of rounds):");
        for (std::size_t i = 0; i < medians.size(); ++i)
            std::printf(" %d senders %.0f %s;", options.senders[i], medians[i], medians[i] >= 15000 ? "met" : "MISSED");
        std::printf("\ntarget latency p99 under 1000 us: %.0f us %s\n", p99, p99 < 1000 ? "met" : "MISSED");
    }
    if (options.parts & 2) {
        const double ratio = side.orvelBatched / side.bare;
        std::printf("target Orvel at least the bare relay, same load: ratio %.2f %s\n", ratio, ratio >= 1.0 ? "met" : "MISSED");
    }
    return 0;
}

}  // namespace
}  // namespace orvel::bench

int main(int argc, char** argv) {
    orvel::bench::Options options;
    if (!orvel::bench::ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: relay_bench [--senders 1-12] [--lines N] [--window N] [--rounds N] [--rate N] [--seconds N] [--part 1|2]\n");
        return 2;
    }
    return orvel::bench::Run(options);
}
