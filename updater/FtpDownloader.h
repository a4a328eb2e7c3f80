#pragma once
// The WinInet FTP calls of one launcher update: connect with the account the pre server
// named, read the file's listed size, copy the file in 4096-byte blocks while moving a
// progress bar. Runs on the caller's thread.
#include "core/services/WindowsHeaders.h"
#include <wininet.h>

#include <cstdint>

class CFtpDownloader
{
public:
    CFtpDownloader() = default;
    virtual ~CFtpDownloader();
    CFtpDownloader(const CFtpDownloader&) = delete;
    CFtpDownloader& operator=(const CFtpDownloader&) = delete;

    // True when both the internet and the FTP connection handle were obtained (passive
    // mode). The account and password are never traced.
    bool Connect(const char* server, int port, const char* account, const char* password);

    // The listed size's low 32 bits, or -1 when the file is not listed.
    int64_t GetFileSize(const char* remotePath);

    // Copies the remote file into localPath, replacing it; moves the bar (when given) to
    // the running total and at the end to its range's upper end. True when the transfer
    // ended normally; BytesWritten() then tells how much arrived.
    bool Download(const char* remotePath, const char* localPath, HWND progressBar);

    uint64_t BytesWritten() const { return m_written; }

    static constexpr DWORD kBlockSize = 4096;
    static constexpr DWORD kBlockPauseMs = 10;

private:
    HINTERNET m_internet = nullptr;
    HINTERNET m_connection = nullptr;
    uint64_t m_written = 0;
};
