#include "net/network_thread.h"

#include <asio/post.hpp>
#include <future>

namespace orvel {

void Mailbox::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (context_) asio::post(*context_, std::move(task));
}

void Mailbox::Close() {
    std::lock_guard lock(mutex_);
    context_ = nullptr;
}

NetworkThread::NetworkThread() : work_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}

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
