#pragma once
// The HTTP download worker: fetches one file with WinInet, normally on its own thread,
// and reports to a window by posted messages only.
#include "updater/ThreadHandle.h"

#include "core/services/WindowsHeaders.h"
#include <wininet.h>

#include <atomic>
#include <cstdint>

// Reports posted to the window.
constexpr UINT WM_DOWNLOAD_ERROR = WM_USER + 100;     // wParam: error code
constexpr UINT WM_DOWNLOAD_SIZE = WM_USER + 101;      // wParam: total size
constexpr UINT WM_DOWNLOAD_PROGRESS = WM_USER + 102;  // wParam: bytes so far
constexpr UINT WM_DOWNLOAD_DONE = WM_USER + 103;

class CHttpDownloader : public CThreadHandle
{
public:
    CHttpDownloader() = default;

    // Copies the inputs. On a thread: keeps the window, starts the worker and gives 0.
    // Otherwise runs the download at once and gives its code.
    int Start(const char* server, int port, const char* objectPath, const char* localFile,
              bool onThread, HWND window);

    // 0 when the whole announced length was written, else an ERR_ code.
    int Download();

    void PostToWindow(UINT message, WPARAM wParam, LPARAM lParam);

    // Whether the thread has run its download to the end (its file is closed, its last
    // report posted); it touches nothing of the object afterwards.
    bool Finished() const { return m_finished.load(); }

    // The Content-Length of the last answer, -1 when the server gave none.
    int64_t ContentLength() const { return m_contentLength; }

    static constexpr DWORD kBlockSize = 4096;
    static constexpr DWORD kBlockPauseMs = 10;
    static constexpr DWORD kUnknownSize = 104857600;
    static constexpr unsigned kThreadExitCode = 32;

private:
    static unsigned __stdcall ThreadMain(void* self);
    int Fail(int code, HINTERNET request, HINTERNET connection, HINTERNET internet);

    char m_server[1024] = {};
    int m_port = 0;
    char m_objectPath[1024] = {};
    char m_localFile[1024] = {};
    HWND m_window = nullptr;
    int64_t m_contentLength = -1;
    std::atomic<bool> m_finished{false};
};
