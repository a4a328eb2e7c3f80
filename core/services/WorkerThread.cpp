#include "core/services/WorkerThread.h"

CWorkerThread::CWorkerThread() : started(0), thread(nullptr), threadId(0) {}

CWorkerThread::~CWorkerThread()
{
    WaitForThread();
    if (thread)
        CloseHandle(thread);
}

HANDLE CWorkerThread::Start(DWORD creationFlags)
{
    if (thread)
        return nullptr;  // a worker runs once
    // Created suspended so that `started` is set before Run can clear it, and only when
    // the thread really exists.
    DWORD id = 0;
    HANDLE created = CreateThread(nullptr, 0, &CWorkerThread::ThreadEntry, this,
                                  creationFlags | CREATE_SUSPENDED, &id);
    if (!created)
        return nullptr;
    thread = created;
    threadId = id;
    started.store(1, std::memory_order_release);
    if (!(creationFlags & CREATE_SUSPENDED))
        ResumeThread(thread);
    return thread;
}

void CWorkerThread::WaitForThread()
{
    if (!thread)
        return;
    // A thread left suspended would never end on its own: undo every suspension.
    DWORD previous;
    do {
        previous = ResumeThread(thread);
    } while (previous != static_cast<DWORD>(-1) && previous > 1);
    WaitForSingleObject(thread, INFINITE);
}

DWORD CWorkerThread::Run()
{
    started.store(0, std::memory_order_release);
    return 0;
}

DWORD WINAPI CWorkerThread::ThreadEntry(LPVOID self)
{
    return static_cast<CWorkerThread*>(self)->Run();
}
