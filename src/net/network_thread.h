#pragma once

#include <asio/io_context.hpp>
#include <asio/executor_work_guard.hpp>
#include <functional>
#include <memory>
#include <thread>

#include "net/mutex.h"

namespace orvel {

// Carries work to the network thread from any thread, for as long as that thread runs; after
// that, what is handed in is dropped. Answers of the person come back this way.
class Mailbox {
public:
    explicit Mailbox(asio::io_context& context) : context_(&context) {}
    void Post(std::function<void()> task);
    void Close();

private:
    Mutex mutex_;
    asio::io_context* context_ GUARDED_BY(mutex_);
};

// The one thread of a process that owns every socket, timer and session. Front ends post work
// to it and return at once.
class NetworkThread {
public:
    NetworkThread();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    asio::io_context& Context() { return context_; }
    const std::shared_ptr<Mailbox>& Mail() const { return mailbox_; }
    void Post(std::function<void()> task);
    // Runs `task` there and waits until it has run; runs it here on the network thread itself
    // or once the thread has stopped.
    void Run(const std::function<void()>& task);
    bool OnThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Ends the loop at once, whatever is pending, and joins the thread.
    void Stop();

private:
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>(context_);
    std::thread thread_;
};

}  // namespace orvel
