#include "net/network_thread.h"

#include <asio/post.hpp>
#include <future>

namespace orvel {

void Mailbox::Post(std::function<void()> task) {
    MutexLock lock(mutex_);
    if (context_) asio::post(*context_, std::move(task));
}

void Mailbox::Close() {
    MutexLock lock(mutex_);
    context_ = nullptr;
}

namespace {

// While messages keep coming, a short wait for the next one costs less than sleeping and being
// woken for it; yielding meanwhile leaves the processor to whoever needs it.
constexpr auto BusyWait = std::chrono::microseconds(50);

void RunLoop(asio::io_context& context) {
    while (context.run_one() > 0) {
        for (auto idleSince = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - idleSince < BusyWait;) {
            if (context.poll() > 0) idleSince = std::chrono::steady_clock::now();
            else std::this_thread::yield();
            if (context.stopped()) return;
        }
    }
}

}  // namespace

NetworkThread::NetworkThread() : work_(asio::make_work_guard(context_)), thread_([this] { RunLoop(context_); }) {}

NetworkThread::~NetworkThread() { Stop(); }

void NetworkThread::Post(std::function<void()> task) { asio::post(context_, std::move(task)); }

void NetworkThread::Run(const std::function<void()>& task) {
    if (OnThisThread() || !thread_.joinable()) return task();
    std::promise<void> done;
    Post([&] {
        task();
        done.set_value();
    });
    auto finished = done.get_future();
    // A loop stopped meanwhile never runs it; then it runs here, where nothing else runs.
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (context_.stopped()) {
            Stop();
            if (finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready) task();
            return;
        }
}

void NetworkThread::Stop() {
    mailbox_->Close();
    work_.reset();
    context_.stop();
    if (thread_.joinable() && !OnThisThread()) thread_.join();
}

}  // namespace orvel
