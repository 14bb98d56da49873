#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <string>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "net/state.h"
#include "net/user_interface.h"
#include "store/cp932.h"
#include "thread_cpu.h"

namespace orvel::bench {

using Clock = std::chrono::steady_clock;

inline std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Set on the bench's own threads: their refreshes (after SendLine, after connecting) add no line.
inline thread_local bool benchThread = false;

inline constexpr int MaxSenders = 12;

// A bench line is "L<7-digit id> c<2-digit sending client> ..."; nullopt for any other line.
struct LineTag {
    std::uint32_t id;
    int sender;
};
inline std::optional<LineTag> ParseTag(std::string_view line) {
    if (line.size() < 13 || line[0] != 'L' || line[8] != ' ' || line[9] != 'c') return std::nullopt;
    std::uint32_t id = 0;
    for (std::size_t i = 1; i < 8; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        id = id * 10 + static_cast<std::uint32_t>(line[i] - '0');
    }
    if (line[10] < '0' || line[10] > '9' || line[11] < '0' || line[11] > '9') return std::nullopt;
    const int sender = (line[10] - '0') * 10 + (line[11] - '0');
    if (sender >= MaxSenders) return std::nullopt;
    return LineTag{id, sender};
}

inline const std::string& Filler() {
    static const std::string filler = Cp932Text("はな > ベンチマークの一行です。よろしく");
    return filler;
}

inline std::string BenchLine(std::uint32_t id, int sender) {
    char head[32];
    std::snprintf(head, sizeof head, "L%07u c%02d ", static_cast<unsigned>(id), sender);
    return head + Filler();
}

// The user interface of one bench client. Every line its receive thread appends is checked off
// by id: a round ends when each id has arrived once. Boxes are answered Ok and counted.
class CountingUi : public UserInterface {
public:
    // `state` is the client whose buffer this reads; `self` its index, to know its own echoes.
    void Attach(OrvelState& state, int self) {
        state_ = &state;
        self_ = self;
    }

    // Counts the CPU time of the threads that light this lamp: the network's receive threads.
    void MeasureCpu(ThreadCpu& cpu, ThreadCpu::Role role) {
        cpu_ = &cpu;
        role_ = role;
    }

    // Only while no traffic is in flight. `stamp` keeps each line's arrival time.
    void StartRound(std::size_t lineCount, bool stamp) {
        tracking_.store(false);
        seen_.assign(lineCount, 0);
        stamps_.assign(stamp ? lineCount : 0, 0);
        lastId_.fill(-1);
        distinct_ = 0;
        own_ = 0;
        duplicates_ = 0;
        foreign_ = 0;
        outOfOrder_ = 0;
        finishNs_ = 0;
        lineCount_ = lineCount;
        state_->messages.Clear();
        tracking_.store(true, std::memory_order_release);
    }
    void StopRound() { tracking_.store(false); }

    void ShowMessageBox(MessageBox, AnswerHandler answer, StillWanted) override {
        ++boxes_;
        if (answer) answer(BoxAnswer::Yes);
    }

    void MessagesAdded() override {
        if (benchThread || !state_ || !tracking_.load(std::memory_order_acquire)) return;
        // Only this receive thread appends during a round, so the newest line is the one just added.
        MessageBuffer& buffer = state_->messages;
        const std::uint32_t count = buffer.Count();
        if (count == 0) return;
        const std::optional<LineTag> tag = ParseTag(buffer.Line(count - 1));
        // Emptied before it fills, as a full buffer drops lines; no other thread appends here.
        if (count >= MessageBufferLines) buffer.Clear();
        if (!tag || tag->id >= lineCount_) {
            ++foreign_;
            return;
        }
        if (seen_[tag->id]++) {
            ++duplicates_;
            return;
        }
        if (!stamps_.empty()) stamps_[tag->id] = NowNs();
        if (static_cast<std::int64_t>(tag->id) < lastId_[static_cast<std::size_t>(tag->sender)]) ++outOfOrder_;
        lastId_[static_cast<std::size_t>(tag->sender)] = tag->id;
        if (tag->sender == self_) {
            const std::size_t own = own_.fetch_add(1) + 1;
            if (own == ownTarget_.load()) Wake();
        }
        const std::size_t distinct = distinct_.fetch_add(1) + 1;
        if (distinct == lineCount_) finishNs_.store(NowNs());
        if (distinct == distinctTarget_.load()) Wake();
    }
    void ListsChanged() override {}
    void SetActivityLamp(bool) override {
        if (cpu_) cpu_->Register(role_);
    }

    // Waits until `n` different lines of the round have arrived; false at the deadline.
    bool WaitDistinct(std::size_t n, Clock::time_point deadline) { return WaitFor(distinct_, distinctTarget_, n, deadline); }
    // Waits until `n` of this client's own lines have come back.
    bool WaitOwn(std::size_t n, Clock::time_point deadline) { return WaitFor(own_, ownTarget_, n, deadline); }

    std::size_t Own() const { return own_; }
    std::size_t Distinct() const { return distinct_; }
    std::size_t Duplicates() const { return duplicates_; }
    std::size_t Foreign() const { return foreign_; }
    std::size_t OutOfOrder() const { return outOfOrder_; }
    std::size_t Boxes() const { return boxes_; }
    std::int64_t FinishNs() const { return finishNs_; }
    // Valid after WaitDistinct for the whole round returned true.
    std::int64_t StampNs(std::uint32_t id) const { return stamps_[id]; }

private:
    bool WaitFor(const std::atomic<std::size_t>& counter, std::atomic<std::size_t>& target, std::size_t n,
                 Clock::time_point deadline) {
        if (counter >= n) return true;
        target.store(n);
        std::unique_lock lock(mutex_);
        return woken_.wait_until(lock, deadline, [&] { return counter >= n; });
    }
    void Wake() {
        std::lock_guard lock(mutex_);
        woken_.notify_all();
    }

    OrvelState* state_ = nullptr;
    int self_ = -1;
    ThreadCpu* cpu_ = nullptr;
    ThreadCpu::Role role_ = ThreadCpu::Server;
    std::atomic<bool> tracking_{false};
    std::size_t lineCount_ = 0;
    std::vector<std::uint8_t> seen_;
    std::vector<std::int64_t> stamps_;
    std::array<std::int64_t, MaxSenders> lastId_{};
    std::atomic<std::size_t> distinct_{0}, own_{0};
    std::atomic<std::size_t> distinctTarget_{0}, ownTarget_{0};
    std::atomic<std::size_t> duplicates_{0}, foreign_{0}, outOfOrder_{0}, boxes_{0};
    std::atomic<std::int64_t> finishNs_{0};
    std::mutex mutex_;
    std::condition_variable woken_;
};

}  // namespace orvel::bench
