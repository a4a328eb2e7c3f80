// The lock that guards the server-answered tables of the game-info cache. The
// application hands its critical section in; tests hand in a plain mutex.
#pragma once

class CInfoLock {
public:
    virtual ~CInfoLock() = default;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

// Holds the lock for one whole cache operation.
class CInfoLockGuard {
public:
    explicit CInfoLockGuard(CInfoLock& lock) : lock_(lock) { lock_.Enter(); }
    ~CInfoLockGuard() { lock_.Leave(); }
    CInfoLockGuard(const CInfoLockGuard&) = delete;
    CInfoLockGuard& operator=(const CInfoLockGuard&) = delete;

private:
    CInfoLock& lock_;
};
