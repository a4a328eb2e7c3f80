#pragma once
// Base of every background thread of the client (the map-loading thread derives from it).
//
// A worker is created without a thread; Start creates it; Run (overridden) runs on it.
// `started` is 1 from a successful Start until Run clears it (the base Run does, so a
// subclass ends its Run by calling CWorkerThread::Run); other threads poll IsStarted().
//
// Destruction never kills the thread: a thread ended from outside could be holding the
// application's critical section and would leave it locked for good. The destructor
// instead lets a still-running thread finish (resuming it when it was left suspended)
// and waits for it. So the owner must not destroy a worker while it holds a lock that
// Run needs, and a subclass whose Run uses members of its own calls WaitForThread() at
// the start of its destructor, before those members go away.

#include "core/services/WindowsHeaders.h"

#include <atomic>
#include <cstdint>

class CWorkerThread {
public:
    CWorkerThread();
    virtual ~CWorkerThread();

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Creates the thread with the caller's creation flags (0 runs at once,
    // CREATE_SUSPENDED leaves it suspended). Returns its handle, or null when the system
    // refused or the worker was already started; `started` is 1 only after success.
    HANDLE Start(DWORD creationFlags);

    bool IsStarted() const { return started.load(std::memory_order_acquire) != 0; }
    HANDLE GetThreadHandle() const { return thread; }
    DWORD GetThreadId() const { return threadId; }

    // Lets the thread run to its end and waits for it; returns at once without a thread.
    void WaitForThread();

protected:
    // The thread body; its result is the thread's exit code. The base clears `started`.
    virtual DWORD Run();

    std::atomic<int32_t> started;
    HANDLE thread;
    DWORD threadId;

private:
    static DWORD WINAPI ThreadEntry(LPVOID self);
};
