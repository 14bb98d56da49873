#pragma once

#include <mutex>

// Clang's thread-safety analysis (-Wthread-safety) checks these; other compilers ignore them.
#if defined(__clang__)
#define ORVEL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ORVEL_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) ORVEL_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY ORVEL_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) ORVEL_THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) ORVEL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) ORVEL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) ORVEL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) ORVEL_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))

namespace orvel {

// std::mutex with the annotations libstdc++ lacks. Still a standard lockable, so std::lock_guard
// works where the analysis does not run, but only MutexLock tells the analysis the lock is held.
class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }
    bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }

private:
    std::mutex mutex_;
};

class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexLock() RELEASE() { mutex_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace orvel
