/*
 * Waits for a worker and gives up its handle; a null handle means there is nothing to wait for.
 */
#include "updater/ThreadHandle.h"

bool CThreadHandle::Wait(DWORD milliseconds)
{
    if (!m_thread)
        return true;
    bool ended = WaitForSingleObject(m_thread, milliseconds) == WAIT_OBJECT_0;
    Sleep(100);
    Close();
    if (!ended)
        SetLastError(0);
    return ended;
}

void CThreadHandle::Close()
{
    if (m_thread) {
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}
