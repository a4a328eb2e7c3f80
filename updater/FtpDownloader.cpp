/*
 * Fetches one file over FTP through WinInet, blocking the caller throughout. Connect must succeed
 * first, because GetFileSize and Download both work on the connection handle it stores; the
 * destructor releases the handles. Download restarts the byte count that BytesWritten reports, so
 * a caller can compare it with the listed size.
 */
#include "updater/FtpDownloader.h"

#include "core/services/DebugTrace.h"
#include "updater/SystemErrorText.h"

#include "core/services/WindowsHeaders.h"
#include <commctrl.h>

CFtpDownloader::~CFtpDownloader()
{
    // The connection was opened from the internet handle, so it is closed first. After a Connect
    // that failed halfway only the internet handle is set.
    if (m_connection)
        InternetCloseHandle(m_connection);
    if (m_internet)
        InternetCloseHandle(m_internet);
}

bool CFtpDownloader::Connect(const char* server, int port, const char* account, const char* password)
{
    m_internet = InternetOpenA("Yvex Pre Server", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!m_internet) {
        DbgOut("InternetOpen ERROR: %d\r\n", static_cast<int>(GetLastError()));
        return false;
    }
    m_connection = InternetConnectA(m_internet, server, static_cast<INTERNET_PORT>(port), account,
                                    password, INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE, 0);
    if (!m_connection) {
        DbgOut("InternetConnect ERROR: %d\r\n", static_cast<int>(GetLastError()));
        return false;
    }
    return true;
}

int64_t CFtpDownloader::GetFileSize(const char* remotePath)
{
    WIN32_FIND_DATAA found;
    HINTERNET search = FtpFindFirstFileA(m_connection, remotePath, &found, INTERNET_FLAG_RELOAD, 0);
    if (search) {
        // WinInet allows one open search per FTP connection, so it must be closed before the
        // connection is used again.
        InternetCloseHandle(search);
        return static_cast<int64_t>(found.nFileSizeLow);
    }
    DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        DbgOut("Get File Info ERROR: %d\n", static_cast<int>(error));
    return -1;
}

bool CFtpDownloader::Download(const char* remotePath, const char* localPath, HWND progressBar)
{
    m_written = 0;
    HINTERNET remote = FtpOpenFileA(m_connection, remotePath, GENERIC_READ,
                                    FTP_TRANSFER_TYPE_BINARY, 0);
    if (!remote)
        return false;

    // Created only once the remote file is open, so a missing remote file leaves an existing local
    // one untouched. A later failure leaves the partial file in place.
    HANDLE file = CreateFileA(localPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DbgOut("Unable to create file: %s\r\n", SystemErrorText(GetLastError()).c_str());
        InternetCloseHandle(remote);
        return false;
    }

    bool complete = false;
    char block[kBlockSize];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(remote, block, sizeof(block), &read)) {
            DbgOut("InternetReadFile ERROR: %d\n", static_cast<int>(GetLastError()));
            break;
        }
        // A successful read of zero bytes marks the end of the file.
        if (read == 0) {
            if (progressBar) {
                int upper = static_cast<int>(SendMessageA(progressBar, PBM_GETRANGE, FALSE, 0));
                SendMessageA(progressBar, PBM_SETPOS, upper, 0);
            }
            complete = true;
            break;
        }
        DWORD written = 0;
        if (!WriteFile(file, block, read, &written, nullptr) || written != read) {
            // A full disk must not pass for a finished download.
            DbgOut("Unable to create file: %s\r\n", SystemErrorText(GetLastError()).c_str());
            break;
        }
        m_written += read;
        // The position is a byte count, so the caller must set the bar's range in bytes.
        if (progressBar)
            SendMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(m_written), 0);
        // With 4096 bytes per 10 ms pause, the rate stays below about 400 KB a second.
        Sleep(kBlockPauseMs);
    }
    CloseHandle(file);
    InternetCloseHandle(remote);
    return complete;
}
