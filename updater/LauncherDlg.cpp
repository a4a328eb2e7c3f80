/*
 * Runs the updater's dialog as a chain of window messages. Opening it starts a connection to the
 * pre server; once connected it sends the stored launcher version, and the answer decides whether
 * to start the launcher, fetch it by FTP inside the handler, or hand it to an HTTP worker that
 * reports back by posted messages. Both downloads go to the same file, and the version is saved as
 * current only after a successful install. The worker pointer, the list of left workers and the
 * closed and ending flags decide which late messages still count and when the download file may be
 * removed.
 */
#include "updater/LauncherDlg.h"

#include "core/services/DebugTrace.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"
#include "net/QueuedMessage.h"
#include "updater/FtpDownloader.h"
#include "updater/HttpDownloader.h"
#include "updater/LauncherApp.h"
#include "updater/LauncherInstaller.h"
#include "updater/LauncherSocket.h"
#include "updater/resource.h"

#include "core/services/WindowsHeaders.h"
#include <commctrl.h>

#include <cstdio>
#include <cstring>

namespace {

// A text field of a received message is taken up to its end and no further.
template <size_t N, size_t M>
void CopyField(char (&to)[N], const char (&from)[M])
{
    // The limit is one less than the smaller array, so a source filled without a terminator is
    // still read within its bounds. With a 64-byte target and a 32-byte source at most 31
    // characters are copied, and the fill below zeroes the other 33 bytes, terminator included.
    constexpr size_t limit = (N < M ? N : M) - 1;
    size_t n = strnlen(from, limit);
    memcpy(to, from, n);
    memset(to + n, 0, N - n);
}

// The FTP fields of either update message, each text field taken by CopyField.
template <typename Received>
void CopyFtpUpdateInfo(LauncherUpdateInfo& info, const Received& received)
{
    // The version is copied as raw bytes, unlike the text fields, because it is an array of parts
    // and zero bytes inside it are valid.
    memcpy(info.version, received.version, sizeof(info.version));
    CopyField(info.server, received.server);
    info.port = received.port;
    CopyField(info.account, received.account);
    CopyField(info.password, received.password);
    CopyField(info.path, received.path);
}

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

CLauncherDlg::CLauncherDlg()
{
    // These members have no initialisers in the class, so they are zeroed here before anyone can
    // read a version or the address.
    memset(&m_currentVersion, 0, sizeof(m_currentVersion));
    memset(&m_announcedVersion, 0, sizeof(m_announcedVersion));
    memset(m_serverAddress, 0, sizeof(m_serverAddress));
    m_icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CLauncherDlg::~CLauncherDlg()
{
    // Order matters: the worker is stopped first, because the download file can only be removed
    // once no thread may write it. The socket is normally gone by now, deleted and set to null in
    // OnDestroy, and deleting null does nothing.
    ReleaseHttpWorker(true);
    RemoveAbandonedDownload();
    delete m_socket;
}

void CLauncherDlg::SetServerAddress(const char* address)
{
    // An address longer than 63 characters is cut to fit and stays terminated.
    snprintf(m_serverAddress, sizeof(m_serverAddress), "%s", address);
}

INT_PTR CLauncherDlg::DoModal()
{
    // Blocks until EndDialog is called and returns the value given there. The object travels as
    // the init parameter, which is how DialogProc finds it.
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAUNCHER_DIALOG), nullptr,
                           &CLauncherDlg::DialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CLauncherDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CLauncherDlg* self;
    // The object pointer arrives only with WM_INITDIALOG and is kept in the window's user slot for
    // later messages. Windows may send others before it, such as WM_SETFONT; the slot is still
    // null then, and they get default handling.
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CLauncherDlg*>(lParam);
        self->m_window = window;
        SetWindowLongPtrA(window, DWLP_USER, lParam);
    } else {
        self = reinterpret_cast<CLauncherDlg*>(GetWindowLongPtrA(window, DWLP_USER));
        if (!self)
            return FALSE;
    }
    return self->OnMessage(message, wParam, lParam);
}

INT_PTR CLauncherDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This first switch is served even while the program is ending; messages from the link and the
    // worker come after the ending test below.
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        // Enter ends the dialog the same careful way as Escape and the close button.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command internally, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            OnSysCommand(wParam, lParam);
            return TRUE;
        }
        return FALSE;
    case WM_PAINT:
        if (IsIconic(m_window)) {
            OnPaint();
            return TRUE;
        }
        return FALSE;
    case WM_QUERYDRAGICON:
        // This is one of the few messages whose result a dialog procedure returns directly, so the
        // icon handle is not stored through DWLP_MSGRESULT.
        return reinterpret_cast<INT_PTR>(m_icon);
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    }
    // On the way out after an unknown message type the box's own message loop still
    // delivers to the dialog: neither the link nor the worker may act any more.
    if (m_ending) {
        // The range test relies on the four download messages having consecutive numbers, WM_USER
        // + 100 to WM_USER + 103, with the error first and done last. A new report must stay
        // inside that range or be added here.
        bool fromLinkOrWorker = (message >= WM_DOWNLOAD_ERROR && message <= WM_DOWNLOAD_DONE) ||
                                message == CLauncherSocket::kEventMessage ||
                                message == CLauncherSocket::kNotifyMessage;
        return fromLinkOrWorker ? TRUE : FALSE;
    }
    switch (message) {
    case CLauncherSocket::kEventMessage:
        OnSocketEvent(lParam);
        return TRUE;
    case CLauncherSocket::kNotifyMessage:
        OnSocketNotify(wParam, lParam);
        return TRUE;
    case WM_DOWNLOAD_ERROR:
        OnDownloadError(static_cast<int>(wParam));
        return TRUE;
    case WM_DOWNLOAD_SIZE:
        OnDownloadSize(static_cast<DWORD>(wParam));
        return TRUE;
    case WM_DOWNLOAD_PROGRESS:
        OnDownloadProgress(static_cast<DWORD>(wParam));
        return TRUE;
    case WM_DOWNLOAD_DONE:
        OnDownloadDone();
        return TRUE;
    }
    return FALSE;
}

BOOL CLauncherDlg::OnInitDialog()
{
    m_progress = GetDlgItem(m_window, IDC_PROGRESS);

    char aboutText[128] = "";
    LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, aboutText, sizeof(aboutText));
    HMENU systemMenu = GetSystemMenu(m_window, FALSE);
    if (systemMenu && aboutText[0]) {
        AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutText);
    }
    SendMessageA(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageA(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    SetWindowTextA(m_window, "Quorvan Online");

    // Paired with SocketCleanup in OnDestroy, which also runs when the connection fails below,
    // since ending the dialog destroys its window.
    SocketStartup();
    m_socket = new CLauncherSocket(m_window);
    // Success here only means that the attempt has begun. The outcome arrives later as a
    // WS_CONNECTED notification, and the version is sent from there.
    if (!m_socket->Connect(m_serverAddress, kPreServerPort)) {
        ShowBox("Server is not activated.");
        delete m_socket;
        m_socket = nullptr;
        EndDialog(m_window, -1);
        return FALSE;
    }
    return TRUE;
}

void CLauncherDlg::OnSysCommand(WPARAM, LPARAM)
{
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUTBOX), m_window, AboutProc, 0);
}

void CLauncherDlg::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    SendMessageA(m_window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    int iconWidth = GetSystemMetrics(SM_CXICON);
    int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(m_window, &client);
    // Centres the icon, rounding an odd gap up: a client width of 37 with a 32-pixel icon gives
    // (37 - 32 + 1) / 2 = 3.
    int x = (client.right - client.left - iconWidth + 1) / 2;
    int y = (client.bottom - client.top - iconHeight + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
    EndPaint(m_window, &paint);
}

void CLauncherDlg::OnDestroy()
{
    // The socket goes before SocketCleanup, and the pointer is cleared so that socket messages
    // still arriving and the destructor find nothing to use.
    delete m_socket;
    m_socket = nullptr;
    SocketCleanup();
}

void CLauncherDlg::ShowBox(const char* text)
{
    MessageBoxA(m_window, text, CLauncherApp::kAppName, MB_OK);
}

void CLauncherDlg::EndWith(INT_PTR result)
{
    EndDialog(m_window, result);
}

void CLauncherDlg::OnSocketEvent(LPARAM lParam)
{
    if (!m_socket || m_socketClosed)
        return;
    m_socket->OnAsyncSelect(lParam);
    // The socket has closed the link and dropped the packet; the program ends here,
    // before any message after this event is handled.
    if (m_socket->UnknownTypeSeen())
        OnUnknownMessageType(m_socket->UnknownType());
}

void CLauncherDlg::OnUnknownMessageType(uint16_t type)
{
    // Both flags are set before anything that can run a message loop, so that OnMessage and the
    // socket handlers already ignore new events while the box is open.
    m_ending = true;
    m_socketClosed = true;
    m_socket->Close(0);
    DbgOut("Unhandled pre-server message type %#06x\r\n", static_cast<unsigned>(type));
    // A download started by an earlier answer is stopped before the box: the box's
    // message loop must find nothing that could still install or start a launcher.
    ReleaseHttpWorker(true);
    // ExitProcess below does not return to DoModal, so the destructor will not run and the partial
    // file has to be dealt with here.
    RemoveAbandonedDownload();
    MessageBoxA(nullptr, "[Error] Unhandled Message Type!\n", nullptr, MB_OK);
    // A failure: the exit code says so.
    ExitProcess(kUnknownTypeExitCode);
}

void CLauncherDlg::OnSocketNotify(WPARAM wParam, LPARAM)
{
    // The notification packs two values into wParam: the kind in the low word and its code in the
    // high word. For WS_CONNECTED, code 1 means connected and any other value is treated as
    // failure.
    int kind = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (!m_socket || m_socketClosed)
        return;
    switch (kind) {
    case WS_CONNECTED:
        if (code == 1) {
            LauncherVersionBody body;
            memcpy(body.parts, m_currentVersion.parts, sizeof(body.parts));
            m_socket->WriteMessage(T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION, &body, sizeof(body));
        } else {
            ShowBox("Server is not activated.");
            EndWith(-1);
        }
        break;
    case WS_RECEIVED: {
        QueuedMessage* message = nullptr;
        // One message is taken per notification. From here this method owns it and must release
        // it, even when handling it has ended the dialog.
        if (!m_socket->PopMessage(&message) || !message)
            return;
        OnMessageReceived(*message);
        // The update messages carry an account and password: nothing of them stays.
        SecureZeroMemory(message->Data(), static_cast<SIZE_T>(message->length));
        QueuedMessage::Release(message);
        break;
    }
    case WS_CLOSED:
        // Set before the box opens, because the box runs its own message loop and could otherwise
        // let further socket messages in.
        m_socketClosed = true;
        ShowBox("Socket Closed by Pre Server!");
        OnCancel();
        break;
    }
}

void CLauncherDlg::OnMessageReceived(const QueuedMessage& message)
{
    switch (message.Type()) {
    case T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK:
        SendMessageA(m_progress, PBM_SETRANGE32, 0, 100);
        SendMessageA(m_progress, PBM_SETPOS, 100, 0);
        ExecLauncher();
        OnCancel();
        break;
    case T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO: {
        LauncherUpdateInfo info;
        // The body is copied into a local structure, so its fields are read with proper alignment
        // and the copy can be wiped after use.
        memcpy(&info, message.Body(), sizeof(info));
        CLauncherVersion::SetParts(&m_announcedVersion, info.version);
        OnFtpUpdate(info);
        SecureZeroMemory(&info, sizeof(info));
        break;
    }
    case T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO: {
        NewLauncherUpdateInfo body;
        memcpy(&body, message.Body(), sizeof(body));
        // Kept in a member because an HTTP download finishes long after this handler returns;
        // OnDownloadDone then makes it the current version.
        CLauncherVersion::SetParts(&m_announcedVersion, body.version);
        // HTTP returns at once and continues through posted reports. Any other method value falls
        // to FTP, which completes or fails before the call returns.
        if (body.method == kUpdateMethodHttp) {
            UpdateLauncherByHttp(body);
        } else {
            LauncherUpdateInfo info;
            CopyFtpUpdateInfo(info, body);
            OnFtpUpdate(info);
            SecureZeroMemory(&info, sizeof(info));
        }
        SecureZeroMemory(&body, sizeof(body));
        break;
    }
    case T_ERROR: {
        ErrorMessageBody error;
        memcpy(&error, message.Body(), sizeof(error));
        // The general unknown error is passed over silently. Any other code is shown, and the
        // dialog stays open in both cases.
        if (error.errorCode != ERR_COMMON_UNKNOWN_ERROR) {
            char text[256];
            snprintf(text, sizeof(text), "Unknown Error: %s(%#04x)", GetErrorString(error.errorCode),
                     error.errorCode);
            ShowBox(text);
        }
        break;
    }
    }
}

void CLauncherDlg::OnFtpUpdate(const LauncherUpdateInfo& info)
{
    if (UpdateLauncherByFtp(info)) {
        ExecLauncher();
        OnCancel();
        return;
    }
    ShowBox("Auto update failed.\r\nPlease reinstall the game.\r\n");
    TheApp().OpenHomepage();
    EndWith(-1);
    OnCancel();
}

bool CLauncherDlg::UpdateLauncherByFtp(const LauncherUpdateInfo& received)
{
    LauncherUpdateInfo info;
    // Works on a private copy, since the parameter is const and the password has to be erased as
    // soon as the login attempt is over, whether it succeeded or not.
    CopyFtpUpdateInfo(info, received);

    DbgOut("Updating launcher file(%s) From %s:%d By FTP\r\n", info.path, info.server, info.port);
    CFtpDownloader ftp;
    bool connected = ftp.Connect(info.server, info.port, info.account, info.password);
    SecureZeroMemory(info.password, sizeof(info.password));
    if (!connected) {
        ShowBox("Cannot connect to the download server.");
        return false;
    }

    // The listed size is what tells a whole launcher from a cut-off one: without it the
    // download could not be checked, so it is not made.
    int64_t size = ftp.GetFileSize(info.path);
    if (size < 0) {
        SendMessageA(m_progress, PBM_SETRANGE32, 0, kFtpFallbackRange);
        ShowBox("Update file cannot be downloaded.");
        return false;
    }
    SendMessageA(m_progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(size));

    // The file lands beside the launcher under our own name: the server's path names
    // only what is fetched, never where it is written.
    std::string download = CLauncherInstaller::DownloadPath();
    if (!ftp.Download(info.path, download.c_str(), m_progress)) {
        DeleteFileA(download.c_str());
        ShowBox("Update file cannot be downloaded.");
        return false;
    }
    if (CLauncherInstaller::Install(download, static_cast<uint64_t>(size),
                                    TheApp().RequireSignedLauncher(),
                                    CLauncherInstaller::LauncherPath()) !=
        CLauncherInstaller::Result::Installed) {
        ShowBox("Update file cannot be downloaded.");
        return false;
    }
    // Recorded only after the install succeeded. A failed update keeps the old number, so the next
    // run reports that one to the pre server and can be offered the update again.
    CLauncherVersion::SetParts(&m_currentVersion, info.version);
    TheApp().SaveLauncherSettings();
    return true;
}

bool CLauncherDlg::UpdateLauncherByHttp(const NewLauncherUpdateInfo& received)
{
    char server[sizeof(received.server)];
    char path[sizeof(received.path)];
    CopyField(server, received.server);
    CopyField(path, received.path);

    // The old worker is released first because both would write to the same download path, and the
    // pointer is about to be overwritten.
    ReleaseHttpWorker(true);
    m_httpWorker = new CHttpDownloader();
    DbgOut("Updating launcher file(%s) From %s:%d By HTTP\r\n", path, server, received.port);
    // The temporary path string lives only until this call ends, which is enough because Start
    // copies its inputs. The true returned below says only that the worker was set going; success
    // or failure comes through the download messages.
    m_httpWorker->Start(server, received.port, path, CLauncherInstaller::DownloadPath().c_str(), true,
                        m_window);
    return true;
}

void CLauncherDlg::OnDownloadError(int code)
{
    // A report that arrives after its worker was cancelled belongs to nobody.
    if (!m_httpWorker)
        return;
    char reason[64];
    switch (code) {
    case ERR_CANNOT_CONNECT_AUTO_UPDATE_SERVER:
        snprintf(reason, sizeof(reason), "Cannot connect to the download server.");
        break;
    case ERR_LOCAL_FILE_CREATE_FAIL: snprintf(reason, sizeof(reason), "File creation error"); break;
    case ERR_UPDATE_FILE_NOT_FOUND: snprintf(reason, sizeof(reason), "Download file error"); break;
    case ERR_UPDATE_FILE_DOWNLOADING_FAIL:
        snprintf(reason, sizeof(reason), "Download file read error");
        break;
    default: snprintf(reason, sizeof(reason), "Nomal download error(%d) !!", code); break;
    }
    // The worker is still held while the box is open; OnCancel afterwards releases it and clears
    // away the partial file.
    ShowDownloadFailure(reason);
    OnCancel();
}

void CLauncherDlg::ShowDownloadFailure(const char* reason)
{
    char text[512];
    snprintf(text, sizeof(text),
             "You were unable to automatically update.\r\n\r\nPlease download the patch from "
             "Hompage(%s) and connect again.\r\n\r\n    Error: %s",
             CLauncherApp::kHomepage, reason);
    ShowBox(text);
}

void CLauncherDlg::OnDownloadSize(DWORD size)
{
    // The range is the size in bytes, so progress reports can be used as positions unscaled:
    // 250000 of 1000000 bytes fills a quarter of the bar.
    SendMessageA(m_progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(size));
    SendMessageA(m_progress, PBM_SETPOS, 0, 0);
}

void CLauncherDlg::OnDownloadProgress(DWORD bytes)
{
    SendMessageA(m_progress, PBM_SETPOS, bytes, 0);
}

void CLauncherDlg::OnDownloadDone()
{
    if (!m_httpWorker)
        return;
    // The worker's last act was this report: its thread ends at once.
    int64_t length = m_httpWorker->ContentLength();
    // Passing false keeps the finished file; a cancelling release would go on to remove the
    // download that is about to be installed.
    ReleaseHttpWorker(false);

    std::string download = CLauncherInstaller::DownloadPath();
    // A length of -1 means the server announced none. Install is then not called, as there is no
    // size to check the file against.
    bool installed = length >= 0 &&
                     CLauncherInstaller::Install(download, static_cast<uint64_t>(length),
                                                 TheApp().RequireSignedLauncher(),
                                                 CLauncherInstaller::LauncherPath()) ==
                         CLauncherInstaller::Result::Installed;
    if (!installed) {
        // A download that fails its checks is reported like every other failure.
        DeleteFileA(download.c_str());
        ShowDownloadFailure("Download file error");
        OnCancel();
        return;
    }
    m_currentVersion = m_announcedVersion;
    TheApp().SaveLauncherSettings();
    ExecLauncher();
    OnCancel();
}

void CLauncherDlg::ReleaseHttpWorker(bool cancel)
{
    if (!m_httpWorker)
        return;
    if (cancel) {
        // Cancelling is a request: the worker must notice the flag itself. The short sleep and the
        // wait of up to a second below hold up the dialog's thread meanwhile.
        m_httpWorker->SetCancel(true);
        Sleep(100);
    }
    CHttpDownloader* worker = m_httpWorker;
    // Cleared before waiting, so that error and done reports still queued from this worker are
    // ignored by their handlers.
    m_httpWorker = nullptr;
    if (worker->Wait(1000)) {
        delete worker;
        // A cancelled worker removes its partial file itself; one that had already
        // finished left a download that nobody will install now.
        if (cancel)
            RemoveAbandonedDownload();
    } else {
        // Its thread still runs and uses the object: leave it to the thread's end (the
        // process ends with the dialog) rather than free memory under it.
        DbgOut("Download worker still running; left to end on its own\r\n");
        m_leftWorkers.push_back(worker);
    }
}

void CLauncherDlg::RemoveAbandonedDownload()
{
    if (m_httpWorker)
        return;
    // Frees finished workers until one is still running, then gives up and keeps the file. With a
    // finished worker followed by a running one, the first is deleted and erased, the second stays
    // listed, and a later call tries again.
    for (auto it = m_leftWorkers.begin(); it != m_leftWorkers.end();) {
        if (!(*it)->Finished())
            return;   // it may still write the file; the next start removes what it leaves
        delete *it;
        it = m_leftWorkers.erase(it);
    }
    CLauncherInstaller::RemoveLeftDownload();
}

void CLauncherDlg::OnCancel()
{
    ReleaseHttpWorker(true);
    // EndDialog only marks the dialog to close, so callers carry on after this method and the
    // window is destroyed once their handler has returned.
    EndDialog(m_window, IDCANCEL);
}

void CLauncherDlg::ExecLauncher()
{
    TheApp().SaveLauncherSettings();
    // The full path, quoted: the launcher is never looked up along a search path.
    char command[MAX_PATH + 8];
    // The 268-byte buffer leaves room for both quotes and the terminator around a path of up to
    // 265 characters.
    snprintf(command, sizeof(command), "\"%s\"", CLauncherInstaller::LauncherPath().c_str());
    UINT result = WinExec(command, SW_SHOWNORMAL);
    DbgOut("ExecLauncher ==> %s, RetCode(%d)\r\n", command, static_cast<int>(result));
    // WinExec returns a value above 31 on success and an error code otherwise. The codes listed
    // get a box; other failures appear only in the trace.
    switch (result) {
    case 0: ShowBox("The system is out of memory or resources."); break;
    case ERROR_FILE_NOT_FOUND: ShowBox("File not found."); break;
    case ERROR_PATH_NOT_FOUND: ShowBox("The specified path was not found. "); break;
    case ERROR_BAD_FORMAT: ShowBox("The .exe file is invalid."); break;
    default: break;
    }
}
