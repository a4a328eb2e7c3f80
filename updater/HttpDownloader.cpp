/*
 * Downloads one file over HTTP, either on the caller's thread or on a worker thread that reports
 * to a window by messages. Start copies its arguments into the object and runs Download directly
 * or through ThreadMain. Download returns 0 or an error code, and its exits after the session is
 * opened release the handles through Fail. Once the local file has been created, a failed or
 * cancelled transfer deletes it, so a file is kept only when its size matches the announced
 * length.
 */
#include "updater/HttpDownloader.h"

#include "core/services/DebugTrace.h"
#include "net/ErrorCodes.h"
#include "updater/SystemErrorText.h"

#include <process.h>

#include <cstdio>
#include <cstdlib>

namespace {

void CloseInternet(HINTERNET handle)
{
    if (handle)
        InternetCloseHandle(handle);
}

} // namespace

int CHttpDownloader::Start(const char* server, int port, const char* objectPath,
                           const char* localFile, bool onThread, HWND window)
{
    // The worker reads these members after Start has returned, so it must not depend on the
    // caller's strings. Text longer than a buffer is cut.
    snprintf(m_server, sizeof(m_server), "%s", server);
    m_port = port;
    snprintf(m_objectPath, sizeof(m_objectPath), "%s", objectPath);
    snprintf(m_localFile, sizeof(m_localFile), "%s", localFile);
    if (!onThread)
        return Download();
    // Set before the thread starts, because the worker posts to it.
    m_window = window;
    // The thread works on this object, which must outlive it. The 0 returned below is not the
    // download's result; that arrives as a message.
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CHttpDownloader::ThreadMain,
                                                       this, 0, nullptr));
    return 0;
}

unsigned __stdcall CHttpDownloader::ThreadMain(void* self)
{
    CHttpDownloader* worker = static_cast<CHttpDownloader*>(self);
    if (worker->Download() == 0)
        worker->PostToWindow(WM_DOWNLOAD_DONE, 0, 0);
    else
        worker->PostToWindow(WM_DOWNLOAD_ERROR, ERR_UPDATE_FILE_NOT_FOUND, 0);
    // Set last, so a true value means the final message has already been handed to PostToWindow.
    worker->m_finished.store(true);
    return kThreadExitCode;
}

void CHttpDownloader::PostToWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_window)
        PostMessageA(m_window, message, wParam, lParam);
}

// Also the success exit, with code 0. Handles are closed from the innermost outwards, and null
// ones are skipped, so each stage passes just what it has opened.
int CHttpDownloader::Fail(int code, HINTERNET request, HINTERNET connection, HINTERNET internet)
{
    CloseInternet(request);
    CloseInternet(connection);
    CloseInternet(internet);
    return code;
}

int CHttpDownloader::Download()
{
    // Cleared so that the length from an earlier run cannot vouch for this one.
    m_contentLength = -1;
    HINTERNET internet = InternetOpenA("Quorvan Online", INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                                       nullptr, 0);
    if (!internet)
        return ERR_CANNOT_CONNECT_INTERNET;
    HINTERNET connection = InternetConnectA(internet, m_server, static_cast<INTERNET_PORT>(m_port),
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, 0,
                                            reinterpret_cast<DWORD_PTR>(this));
    if (!connection)
        return Fail(ERR_CANNOT_CONNECT_AUTO_UPDATE_SERVER, nullptr, nullptr, internet);

    const char* accept[] = {"*/*", nullptr};
    // A null verb means GET, and the reload flag fetches from the server rather than from the
    // cache.
    HINTERNET request = HttpOpenRequestA(
        connection, nullptr, m_objectPath, nullptr, nullptr, accept,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION,
        reinterpret_cast<DWORD_PTR>(this));
    if (!request)
        return Fail(ERR_FUNC_HttpOpenRequest, nullptr, connection, internet);
    if (!HttpSendRequestA(request, nullptr, 0, nullptr, 0))
        return Fail(ERR_FUNC_HttpSendRequest, request, connection, internet);

    char statusText[32] = "";
    DWORD statusSize = sizeof(statusText);
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, statusText, &statusSize, nullptr))
        return Fail(ERR_FUNC_HttpQueryInfo, request, connection, internet);
    statusText[sizeof(statusText) - 1] = '\0';
    int status = atoi(statusText);
    // 401 comes from the server and 407 from a proxy; both mean that credentials are required.
    if (status == 401 || status == 407)
        return Fail(ERR_AUTO_UPDATE_SERVER_PERMISSION_DENIED, request, connection, internet);
    if (status != 200)
        return Fail(ERR_FUNC_HttpQueryInfo, request, connection, internet);

    DWORD length = 0;
    DWORD lengthSize = sizeof(length);
    // Without a length header the window is sent this marker, while m_contentLength stays at -1.
    DWORD size = kUnknownSize;
    if (HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length,
                       &lengthSize, nullptr)) {
        size = length;
        m_contentLength = length;
    }
    PostToWindow(WM_DOWNLOAD_SIZE, size, 0);

    // This empties an existing file, so the old content is gone even if the transfer then fails.
    HANDLE file = CreateFileA(m_localFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DbgOut("Unable to create file(%s): %s\r\n", m_localFile,
               SystemErrorText(GetLastError()).c_str());
        return Fail(ERR_LOCAL_FILE_CREATE_FAIL, request, connection, internet);
    }

    auto dropFile = [&](int code) {
        // The file was opened without sharing, so it has to be closed before it can be deleted.
        CloseHandle(file);
        DeleteFileA(m_localFile);
        return Fail(code, request, connection, internet);
    };

    uint64_t total = 0;
    char block[kBlockSize];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, block, sizeof(block), &read)) {
            DbgOut("InternetReadFile ERROR: %d, TotalRead(%d)\n", static_cast<int>(GetLastError()),
                   static_cast<int>(total));
            return dropFile(ERR_UPDATE_FILE_DOWNLOADING_FAIL);
        }
        // Cancelling is noticed only between reads, so a read that is waiting for data delays it.
        // The block just read is discarded.
        if (IsCancelled())
            return dropFile(ERR_UPDATE_FILE_DOWNLOADING_CANCEL);
        if (read > 0) {
            DWORD written = 0;
            if (!WriteFile(file, block, read, &written, nullptr) || written != read) {
                DbgOut("Unable to create file(%s): %s\r\n", m_localFile,
                       SystemErrorText(GetLastError()).c_str());
                return dropFile(ERR_LOCAL_FILE_CREATE_FAIL);
            }
            total += read;
            PostToWindow(WM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(total), 0);
        }
        Sleep(kBlockPauseMs);
        if (read == 0)
            break;
    }
    // A connection that ends early reads as a normal end: only the announced length
    // tells a whole file from a truncated one.
    if (m_contentLength < 0 || total != static_cast<uint64_t>(m_contentLength)) {
        DbgOut("InternetReadFile ERROR: %d, TotalRead(%d)\n", 0, static_cast<int>(total));
        return dropFile(ERR_UPDATE_FILE_DOWNLOADING_FAIL);
    }
    CloseHandle(file);
    return Fail(0, request, connection, internet);
}
