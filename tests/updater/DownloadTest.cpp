// The updater's downloads and installation against real servers on 127.0.0.1: an HTTP
// server and an FTP server started by the test.
#include "tests/updater/UpdaterTestSupport.h"
#include "updater/FtpDownloader.h"
#include "updater/HttpDownloader.h"
#include "updater/LauncherInstaller.h"
#include "updater/RegistryProfile.h"
#include "net/ErrorCodes.h"

#include "core/services/WindowsHeaders.h"
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace updater_test;

namespace {

std::string g_folder;       // Unix folder of this run
// Both ports are filled in when the servers start, so they are of use only inside tests.
int g_httpPort = 0;
int g_ftpPort = 0;
const char* kFtpUser = "quser";
const char* kFtpPassword = "qpass-7";

// Without the shifted term the bytes would repeat every 256. With it, seed 1 gives 1 at offset 0
// and 2 at offset 256, so a block that is lost, doubled or swapped shows up in the comparison.
std::string Pattern(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed + (i >> 8)) & 0xFF);
    return bytes;
}

// Runs once around all tests of the program: the files and servers exist before the first test and
// the servers stop after the last.
class Servers : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_folder = MakeCaseFolder("downloads");
        // CreateDirectoryA makes one level at a time, so the parent folders come first.
        CreateDirectoryA(WinPath(g_folder + "/http").c_str(), nullptr);
        CreateDirectoryA(WinPath(g_folder + "/ftp").c_str(), nullptr);
        CreateDirectoryA(WinPath(g_folder + "/ftp/patch").c_str(), nullptr);
        // Each file has its own seed, so serving the wrong one is noticed even when the sizes
        // match.
        WriteAll(g_folder + "/http/file10000.bin", Pattern(10000, 1));
        WriteAll(g_folder + "/http/file30000.bin", Pattern(30000, 2));
        WriteAll(g_folder + "/ftp/patch/file10000.bin", Pattern(10000, 3));
        WriteAll(g_folder + "/ftp/empty.bin", "");

        // A fatal failure here keeps GoogleTest from running the tests, which could not work
        // without a port.
        ASSERT_TRUE(StartHttpServer(&m_http, g_folder, &g_httpPort)) << "HTTP server did not start";
        ASSERT_TRUE(StartFtpServer(&m_ftp, g_folder, kFtpUser, kFtpPassword, &g_ftpPort))
            << "FTP server did not start";
    }
    void TearDown() override
    {
        m_http.Stop();
        m_ftp.Stop();
    }

private:
    CUnixProcess m_http;
    CUnixProcess m_ftp;
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so it is not deleted here.
const ::testing::Environment* const g_servers = ::testing::AddGlobalTestEnvironment(new Servers);

// Collects the worker's posted reports on a message-only window.
struct ReportLog
{
    std::vector<std::pair<UINT, WPARAM>> reports;
    HWND window = nullptr;

    ReportLog()
    {
        // The window belongs to the thread that creates it, so the same thread must pump its
        // messages and destroy it. STATIC is a system class and needs no registration.
        window = CreateWindowExA(0, "STATIC", "reports", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~ReportLog() { DestroyWindow(window); }

    // Pumps until the worker's last report (done or error) or the time is up.
    bool PumpUntilEnd(DWORD timeoutMs, const std::function<void()>& onProgress = nullptr)
    {
        DWORD start = GetTickCount();
        // The unsigned difference stays right even when the tick count wraps round to zero.
        while (GetTickCount() - start < timeoutMs) {
            MSG msg;
            while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
                // Relies on the error message having the lowest number and the done message the
                // highest, with size and progress between them.
                if (msg.message >= WM_DOWNLOAD_ERROR && msg.message <= WM_DOWNLOAD_DONE) {
                    reports.emplace_back(msg.message, msg.wParam);
                    // Runs on the pumping thread, after the report is stored and while the worker
                    // may still be busy.
                    if (msg.message == WM_DOWNLOAD_PROGRESS && onProgress)
                        onProgress();
                    if (msg.message == WM_DOWNLOAD_ERROR || msg.message == WM_DOWNLOAD_DONE)
                        return true;
                }
            }
            Sleep(5);
        }
        return false;
    }
};

} // namespace

TEST(HttpDownloader, ResultCodesByServerAnswer)
{
    struct Case
    {
        const char* path;
        int code;
        bool fileKept;
    };
    const Case cases[] = {
        {"/files/file10000.bin", 0, true},
        {"/status/404", ERR_FUNC_HttpQueryInfo, false},
        {"/status/500", ERR_FUNC_HttpQueryInfo, false},
        {"/status/401", ERR_AUTO_UPDATE_SERVER_PERMISSION_DENIED, false},
        {"/status/407", ERR_AUTO_UPDATE_SERVER_PERMISSION_DENIED, false},
        // A connection that ends early, or no length to check against: nothing is kept.
        {"/truncated/file30000.bin", ERR_UPDATE_FILE_DOWNLOADING_FAIL, false},
        {"/nolength/file10000.bin", ERR_UPDATE_FILE_DOWNLOADING_FAIL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string local = g_folder + "/http-result.bin";
        // Removes the previous case's file, so that its presence afterwards speaks for this case
        // alone.
        DeleteFileA(WinPath(local).c_str());
        CHttpDownloader worker;
        // Without a thread, Start returns only after the download has ended, and its result is the
        // detailed error code.
        EXPECT_EQ(c.code, worker.Start("127.0.0.1", g_httpPort, c.path, WinPath(local).c_str(), false,
                                       nullptr));
        EXPECT_EQ(c.fileKept, Exists(local));
        if (c.fileKept) {
            EXPECT_EQ(Pattern(10000, 1), ReadAll(local));
            EXPECT_EQ(10000, worker.ContentLength());
        }
    }
}

TEST(HttpDownloader, ConnectionAndLocalFileFailures)
{
    CHttpDownloader worker;
    // Nothing listens on this port, and the failed connection is expected to be reported as a
    // failure to send the request.
    int closedPort = FreePort();
    EXPECT_EQ(ERR_FUNC_HttpSendRequest,
              worker.Start("127.0.0.1", closedPort, "/files/file10000.bin",
                           WinPath(g_folder + "/never.bin").c_str(), false, nullptr));
    EXPECT_FALSE(Exists(g_folder + "/never.bin"));

    // The server would deliver this file, so only the missing local folder can cause the failure.
    // It also shows that a worker can be started again after an error.
    std::string unwritable = WinPath(g_folder + "/no-such-folder/file.bin");
    EXPECT_EQ(ERR_LOCAL_FILE_CREATE_FAIL,
              worker.Start("127.0.0.1", g_httpPort, "/files/file10000.bin", unwritable.c_str(), false,
                           nullptr));
}

TEST(HttpDownloader, ThreadReportsSizeRunningTotalsAndDone)
{
    std::string local = g_folder + "/http-thread.bin";
    // Declared before the worker, so the window is still there if the worker ends late.
    ReportLog log;
    CHttpDownloader worker;
    EXPECT_EQ(0, worker.Start("127.0.0.1", g_httpPort, "/files/file30000.bin", WinPath(local).c_str(),
                              true, log.window));
    ASSERT_TRUE(log.PumpUntilEnd(20000));
    // The done report may arrive a little before the thread ends, so the test waits for it before
    // reading the file.
    EXPECT_TRUE(worker.Wait(1000));

    ASSERT_GE(log.reports.size(), 3u);
    EXPECT_EQ(WM_DOWNLOAD_SIZE, log.reports.front().first);
    EXPECT_EQ(30000u, log.reports.front().second);
    EXPECT_EQ(WM_DOWNLOAD_DONE, log.reports.back().first);
    std::vector<WPARAM> totals;
    // Skips the first and the last report; everything between them must be progress.
    for (size_t i = 1; i + 1 < log.reports.size(); ++i) {
        EXPECT_EQ(WM_DOWNLOAD_PROGRESS, log.reports[i].first);
        totals.push_back(log.reports[i].second);
    }
    ASSERT_FALSE(totals.empty());
    // Strictly rising values show that each report carries the running total and not the size of a
    // block.
    for (size_t i = 1; i < totals.size(); ++i)
        EXPECT_GT(totals[i], totals[i - 1]);
    EXPECT_EQ(30000u, totals.back());
    EXPECT_EQ(Pattern(30000, 2), ReadAll(local));
}

// Called directly, the same 404 gives the code for a failed header query; the posted report
// carries the file-not-found code instead. It is the only report, so no size is announced before
// the failure.
TEST(HttpDownloader, ThreadReportsEveryFailureAsFileNotFound)
{
    ReportLog log;
    CHttpDownloader worker;
    worker.Start("127.0.0.1", g_httpPort, "/status/404", WinPath(g_folder + "/x.bin").c_str(), true,
                 log.window);
    ASSERT_TRUE(log.PumpUntilEnd(20000));
    EXPECT_TRUE(worker.Wait(1000));
    ASSERT_EQ(1u, log.reports.size());
    EXPECT_EQ(WM_DOWNLOAD_ERROR, log.reports[0].first);
    EXPECT_EQ(static_cast<WPARAM>(ERR_UPDATE_FILE_NOT_FOUND), log.reports[0].second);
}

TEST(HttpDownloader, CancelDeletesThePartialFile)
{
    std::string local = g_folder + "/http-cancel.bin";
    ReportLog log;
    CHttpDownloader worker;
    worker.Start("127.0.0.1", g_httpPort, "/slow/file30000.bin", WinPath(local).c_str(), true,
                 log.window);
    // The slow path leaves time to cancel at the first progress report. The download must then end
    // with an error, not with done.
    ASSERT_TRUE(log.PumpUntilEnd(20000, [&] { worker.SetCancel(true); }));
    EXPECT_TRUE(worker.Wait(2000));
    EXPECT_EQ(WM_DOWNLOAD_ERROR, log.reports.back().first);
    EXPECT_FALSE(Exists(local));
}

namespace {

// Global because a window procedure is a plain function and gets no pointer to the test's data.
std::vector<int> g_positions;
WNDPROC g_barProc = nullptr;

// Notes each position set and passes every message on, so the bar still keeps its range and works
// as usual.
LRESULT CALLBACK RecordingBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PBM_SETPOS)
        g_positions.push_back(static_cast<int>(wParam));
    return CallWindowProcA(g_barProc, window, message, wParam, lParam);
}

} // namespace

TEST(FtpDownloader, SizeListingAndBlockwiseProgress)
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_PROGRESS_CLASS;
    // Registers the progress bar class; without it the window below could not be created.
    InitCommonControlsEx(&controls);
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(bar);
    // Puts the recorder in front of the bar's own procedure and keeps the old one for forwarding.
    g_barProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingBar)));

    CFtpDownloader ftp;
    ASSERT_TRUE(ftp.Connect("127.0.0.1", g_ftpPort, kFtpUser, kFtpPassword));
    // An empty file gives 0 and a missing one -1, so callers can tell them apart.
    EXPECT_EQ(10000, ftp.GetFileSize("/patch/file10000.bin"));
    EXPECT_EQ(0, ftp.GetFileSize("/empty.bin"));
    EXPECT_EQ(-1, ftp.GetFileSize("/patch/missing.bin"));

    // The range is set first because the download's final position is taken from its upper end.
    SendMessageA(bar, PBM_SETRANGE32, 0, 10000);
    g_positions.clear();
    std::string local = g_folder + "/ftp-result.bin";
    ASSERT_TRUE(ftp.Download("/patch/file10000.bin", WinPath(local).c_str(), bar));
    EXPECT_EQ(10000u, ftp.BytesWritten());
    EXPECT_EQ(Pattern(10000, 3), ReadAll(local));
    // Blocks of 4096 move the bar to the running total; the end sets it to the range's end.
    EXPECT_EQ((std::vector<int>{4096, 8192, 10000, 10000}), g_positions);

    // The range differs from the file's size of 0 on purpose: the single position 2700000 can only
    // come from the range, not from the bytes received.
    SendMessageA(bar, PBM_SETRANGE32, 0, 2700000);
    g_positions.clear();
    ASSERT_TRUE(ftp.Download("/empty.bin", WinPath(g_folder + "/ftp-empty.bin").c_str(), bar));
    EXPECT_EQ(0u, ftp.BytesWritten());
    EXPECT_TRUE(Exists(g_folder + "/ftp-empty.bin"));
    EXPECT_EQ((std::vector<int>{2700000}), g_positions);

    // A failed download must not leave an empty local file behind.
    EXPECT_FALSE(ftp.Download("/patch/missing.bin", WinPath(g_folder + "/ftp-missing.bin").c_str(), bar));
    EXPECT_FALSE(Exists(g_folder + "/ftp-missing.bin"));
    DestroyWindow(bar);
}

TEST(FtpDownloader, WrongPasswordOrNoServerFailsToConnect)
{
    CFtpDownloader wrong;
    EXPECT_FALSE(wrong.Connect("127.0.0.1", g_ftpPort, kFtpUser, "not-the-password"));
    CFtpDownloader none;
    EXPECT_FALSE(none.Connect("127.0.0.1", FreePort(), kFtpUser, kFtpPassword));
}

TEST(LauncherInstaller, ReplacesOnlyWithAWholeProgram)
{
    std::string program = ReadAll(Env("FAKE_LAUNCHER"));
    // Guards the cases below: with an empty or tiny program, cutting off 100 bytes would wrap the
    // unsigned length.
    ASSERT_GT(program.size(), 4096u);
    std::string target = g_folder + "/Launcher.yvx";
    std::string download = g_folder + "/Launcher.yvx.download";
    using R = CLauncherInstaller::Result;
    struct Case
    {
        const char* what;
        std::string bytes;
        uint64_t announced;
        bool requireSignature;
        R result;
    };
    // The added text MARK:NEW is 8 bytes long, hence the announced size plus 8. The empty case
    // matches its announced size and still fails, and so does the text of the right length. The
    // last two cases differ only in whether a signature is required.
    const Case cases[] = {
        {"truncated", program.substr(0, program.size() - 100), program.size(), false, R::BadImage},
        {"empty", "", 0, false, R::BadImage},
        {"not a program", std::string(program.size(), 'x'), program.size(), false, R::BadImage},
        {"unsigned where a signature is required", program + "MARK:NEW", program.size() + 8, true,
         R::Unsigned},
        {"whole program", program + "MARK:NEW", program.size() + 8, false, R::Installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so a refused download can be shown to leave the old launcher
        // as it was.
        WriteAll(target, "old launcher");
        WriteAll(download, c.bytes);
        EXPECT_EQ(c.result, CLauncherInstaller::Install(WinPath(download), c.announced, c.requireSignature,
                                                        WinPath(target)));
        // The download is removed whether or not it was installed.
        EXPECT_FALSE(Exists(download));
        EXPECT_EQ(c.result == R::Installed ? c.bytes : std::string("old launcher"), ReadAll(target));
    }
}

TEST(RegistryProfile, KeepsSectionValuesUnderTheCompanyKey)
{
    const std::string key = "Software\\Brenvik Soft Test\\Quorvan(Eng)\\Configuration";
    // Clears what an interrupted earlier run may have left, since the default value below is
    // expected only while nothing is stored.
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brenvik Soft Test");
    CRegistryProfile profile("Quorvan(Eng)");
    // Until the company key is set there is no place to store values, so the write must fail.
    EXPECT_FALSE(profile.WriteProfileString("Configuration", "LauncherVersion", "1.2.3.4"));
    profile.SetRegistryKey("Brenvik Soft Test");
    EXPECT_EQ(key, profile.SectionKey("Configuration"));
    EXPECT_EQ("0.0.0.1", profile.GetProfileString("Configuration", "LauncherVersion", "0.0.0.1"));
    EXPECT_TRUE(profile.WriteProfileString("Configuration", "LauncherVersion", "1.2.3.4"));
    std::string stored;
    // Read straight from the registry, so an error shared by the profile's own reading and writing
    // cannot go unnoticed.
    ASSERT_TRUE(GetString(HKEY_CURRENT_USER, key, "LauncherVersion", &stored));
    EXPECT_EQ("1.2.3.4", stored);
    EXPECT_EQ("1.2.3.4", profile.GetProfileString("Configuration", "LauncherVersion", "0.0.0.1"));
    SetDword(HKEY_CURRENT_USER, key, "Flag", 1);
    EXPECT_EQ(1u, profile.GetProfileInt("Configuration", "Flag", 0));
    // The default differs from the stored 1, so the two answers cannot be confused.
    EXPECT_EQ(7u, profile.GetProfileInt("Configuration", "Missing", 7));
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brenvik Soft Test");
}
