#pragma once
// Stops and releases the MP3 player's replaced DirectShow graphs on a thread of the
// player's own, so that the thread that plays music (the frame thread) never waits for a
// graph that is stopping.
//
// Stopping a graph that has streamed can take seconds under Wine (the splitter's streaming
// thread waits inside the renderer until it has played out), and while it stops, the
// graph's own threads (its start-up thread, the streaming threads, the renderer's) still
// call into its filters. Whoever waits for that stop must hold nothing those threads need:
// the retiring thread holds no lock of the player's and takes no message, and the player
// does not touch a graph once it has handed it over. Graphs are retired in the order they
// were handed over; the destructor waits until every one is released.
#include "core/services/WindowsHeaders.h"
#include <dshow.h>

#include <deque>

class CGraphRetirer
{
public:
    // How a graph is stopped and taken apart before its release.
    using Dismantler = void (*)(IGraphBuilder* graph);

    explicit CGraphRetirer(Dismantler dismantle);
    ~CGraphRetirer();
    CGraphRetirer(const CGraphRetirer&) = delete;
    CGraphRetirer& operator=(const CGraphRetirer&) = delete;

    // Takes over one reference to the graph; it is stopped, taken apart and released
    // later on the retiring thread (at once on this thread when that thread cannot start).
    void Retire(IGraphBuilder* graph);
    // Waits until every graph handed over so far is released.
    void WaitUntilIdle();
    // True when every graph handed over so far is released.
    bool IsIdle() const;

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    void Run();
    bool StartThread();

    Dismantler m_dismantle;
    CRITICAL_SECTION m_lock;
    std::deque<IGraphBuilder*> m_queue;   // handed over, not taken up yet
    bool m_quit;
    HANDLE m_wake;                        // set when a graph is queued or on quit
    HANDLE m_idle;                        // set while nothing is queued or being retired
    HANDLE m_thread;
};
