#include "core/services/GraphRetirer.h"

CGraphRetirer::CGraphRetirer(Dismantler dismantle)
    : m_dismantle(dismantle),
      m_quit(false),
      m_wake(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_idle(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
      m_thread(nullptr)
{
    InitializeCriticalSection(&m_lock);
}

CGraphRetirer::~CGraphRetirer()
{
    if (m_thread) {
        EnterCriticalSection(&m_lock);
        m_quit = true;
        LeaveCriticalSection(&m_lock);
        SetEvent(m_wake);
        // The thread retires what is still queued before it ends.
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    if (m_wake)
        CloseHandle(m_wake);
    if (m_idle)
        CloseHandle(m_idle);
    DeleteCriticalSection(&m_lock);
}

bool CGraphRetirer::StartThread()
{
    // Graphs are handed over by the player's owner thread only, so the thread is started
    // once, by that thread.
    if (!m_thread && m_wake && m_idle)
        m_thread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    return m_thread != nullptr;
}

void CGraphRetirer::Retire(IGraphBuilder* graph)
{
    if (!graph)
        return;
    if (!StartThread()) {
        m_dismantle(graph);
        graph->Release();
        return;
    }
    EnterCriticalSection(&m_lock);
    m_queue.push_back(graph);
    ResetEvent(m_idle);
    LeaveCriticalSection(&m_lock);
    SetEvent(m_wake);
}

void CGraphRetirer::WaitUntilIdle()
{
    if (m_thread)
        WaitForSingleObject(m_idle, INFINITE);
}

bool CGraphRetirer::IsIdle() const
{
    return !m_thread || WaitForSingleObject(m_idle, 0) == WAIT_OBJECT_0;
}

DWORD WINAPI CGraphRetirer::ThreadMain(LPVOID self)
{
    static_cast<CGraphRetirer*>(self)->Run();
    return 0;
}

void CGraphRetirer::Run()
{
    // The graphs' filters are free-threaded; this thread joins the multi-threaded
    // apartment so that whatever a filter creates while it stops has COM.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    for (;;) {
        EnterCriticalSection(&m_lock);
        if (m_queue.empty()) {
            SetEvent(m_idle);
            const bool quit = m_quit;
            LeaveCriticalSection(&m_lock);
            if (quit)
                break;
            WaitForSingleObject(m_wake, INFINITE);
            continue;
        }
        IGraphBuilder* graph = m_queue.front();
        m_queue.pop_front();
        LeaveCriticalSection(&m_lock);
        // No lock is held while the graph stops: its threads may take as long as they need.
        m_dismantle(graph);
        graph->Release();
    }
    if (com)
        CoUninitialize();
}
