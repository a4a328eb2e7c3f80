#pragma once
// The updater's only window: a small modal dialog with a progress bar. It asks the pre
// server whether the launcher is current, brings it up to date by FTP or HTTP when told
// so, and starts it.
#include "updater/LauncherVersion.h"
#include "updater/PreServerProtocol.h"

#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <vector>

class CLauncherSocket;
class CHttpDownloader;
struct QueuedMessage;

class CLauncherDlg
{
public:
    CLauncherDlg();
    ~CLauncherDlg();
    CLauncherDlg(const CLauncherDlg&) = delete;
    CLauncherDlg& operator=(const CLauncherDlg&) = delete;

    // Runs the dialog (resource 102) until it ends; its result.
    INT_PTR DoModal();

    LauncherVersionInfo& CurrentVersion() { return m_currentVersion; }
    const LauncherVersionInfo& AnnouncedVersion() const { return m_announcedVersion; }
    const char* ServerAddress() const { return m_serverAddress; }
    void SetServerAddress(const char* address);

    BOOL OnInitDialog();
    void OnCancel();
    void ExecLauncher();
    bool UpdateLauncherByFtp(const LauncherUpdateInfo& info);
    bool UpdateLauncherByHttp(const NewLauncherUpdateInfo& info);

    static constexpr int kFtpFallbackRange = 2700000;
    // The exit code of a run ended by a message type the updater does not know.
    static constexpr UINT kUnknownTypeExitCode = 1;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void OnSysCommand(WPARAM command, LPARAM lParam);
    void OnPaint();
    void OnDestroy();
    void OnSocketEvent(LPARAM lParam);
    void OnSocketNotify(WPARAM wParam, LPARAM lParam);
    // Ends the program after the pre server sent a type the updater does not know.
    void OnUnknownMessageType(uint16_t type);
    void OnMessageReceived(const QueuedMessage& message);
    void OnFtpUpdate(const LauncherUpdateInfo& info);
    void OnDownloadError(int code);
    void OnDownloadSize(DWORD size);
    void OnDownloadProgress(DWORD bytes);
    void OnDownloadDone();

    // Stops the HTTP worker; frees it only once its thread has ended.
    void ReleaseHttpWorker(bool cancel);
    // Removes a partial download once no worker that could still write it runs.
    void RemoveAbandonedDownload();
    void ShowBox(const char* text);
    // The box of a failed HTTP update, with the homepage and the reason.
    void ShowDownloadFailure(const char* reason);
    void EndWith(INT_PTR result);

    HWND m_window = nullptr;
    HWND m_progress = nullptr;               // control 1000
    CLauncherSocket* m_socket = nullptr;
    LauncherVersionInfo m_currentVersion;
    LauncherVersionInfo m_announcedVersion;
    char m_serverAddress[64];
    CHttpDownloader* m_httpWorker = nullptr;
    HICON m_icon = nullptr;
    bool m_socketClosed = false;
    // Workers whose thread outlived the wait of a cancel; their thread may still write
    // the download file.
    std::vector<CHttpDownloader*> m_leftWorkers;
    // Set on the way out after an unknown message type: nothing arriving later is handled.
    bool m_ending = false;
};
