#pragma once
// A worker thread's handle and its cancel flag. The flag is written by the UI thread
// and polled by the worker, so it is atomic.
#include "core/services/WindowsHeaders.h"

#include <atomic>

class CThreadHandle
{
public:
    CThreadHandle() = default;
    ~CThreadHandle() { Close(); }
    CThreadHandle(const CThreadHandle&) = delete;
    CThreadHandle& operator=(const CThreadHandle&) = delete;

    void SetCancel(bool value) { m_cancel.store(value ? 1 : 0); }
    bool IsCancelled() const { return m_cancel.load() != 0; }

    // True when the thread ended within the time, or there is none. Sleeps 100 ms after
    // the wait, then closes the handle either way; a failed wait clears the last error.
    // When it gives false the thread may still run: its object must be kept alive.
    bool Wait(DWORD milliseconds);

    void Close();

protected:
    HANDLE m_thread = nullptr;
    std::atomic<LONG> m_cancel{0};
};
