#pragma once

#include <pthread.h>
#include <time.h>

#include <array>
#include <mutex>
#include <vector>

namespace orvel::bench {

// CPU time by role: the server's threads against the clients' receive threads. In a real room
// the clients run on other machines, so the server's share is what one server machine pays.
class ThreadCpu {
public:
    enum Role { Server, Clients, RoleCount };

    // Called from a network thread; cheap after the first call on that thread.
    void Register(Role role) {
        thread_local const ThreadCpu* registeredWith = nullptr;
        if (registeredWith == this) return;
        registeredWith = this;
        std::lock_guard lock(mutex_);
        threads_.push_back({role, pthread_self()});
    }

    // Seconds used so far by the registered threads, per role. Only while they all still run.
    std::array<double, RoleCount> Seconds() {
        std::array<double, RoleCount> seconds{};
        std::lock_guard lock(mutex_);
        for (const Entry& e : threads_) {
            clockid_t clock{};
            timespec t{};
            if (pthread_getcpuclockid(e.thread, &clock) != 0 || clock_gettime(clock, &t) != 0) continue;
            seconds[e.role] += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
        }
        return seconds;
    }

private:
    struct Entry {
        Role role;
        pthread_t thread;
    };
    std::mutex mutex_;
    std::vector<Entry> threads_;
};

}  // namespace orvel::bench
