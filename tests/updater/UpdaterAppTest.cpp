// The updater program end to end under Wine: Quorvan.exe runs in a folder of its own
// with an old launcher, asks the stand-in pre server on port 15100, downloads from real
// HTTP and FTP servers on 127.0.0.1 and starts the launcher. The tests read the message
// boxes, the registry and the files afterwards.
#include "tests/updater/UpdaterTestSupport.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"

#include "core/services/WindowsHeaders.h"
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace updater_test;

namespace {

const char* kProfileKey = "Software\\Brenvik Soft\\Quorvan(Eng)";
const char* kConfigKey = "Software\\Brenvik Soft\\Quorvan(Eng)\\Configuration";
const char* kInstallKey = "SOFTWARE\\Brenvik Soft\\Quorvan(Eng)";
const char* kListKey = "SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\"
                       "StandardProfile\\AuthorizedApplications\\List";
const char* kBrowserKey = "Software\\Classes\\http\\shell\\open\\command";
// Under Xvfb there is no window manager, and Wine waits up to 2 s for each managed
// window it hides (every message box, the dialog). Unmanaged windows of the program
// under test spare the tests that wait; Windows ignores the key.
const char* kWineAppKey = "Software\\Wine\\AppDefaults\\Quorvan.exe";
const char* kWineX11Key = "Software\\Wine\\AppDefaults\\Quorvan.exe\\X11 Driver";
const char* kHomepage = "http://www.brenvik-soft.example/quorvan/";
const char* kFtpUser = "patcher";
const char* kFtpPassword = "s3cret-Pw";
const char* kDownloadFailed =
    "You were unable to automatically update.\r\n\r\nPlease download the patch from "
    "Hompage(http://www.brenvik-soft.example/quorvan/) and connect again.\r\n\r\n    Error: "
    "Download file error";
const char* kAutoUpdateFailed = "Auto update failed.\r\nPlease reinstall the game.\r\n";
// The box of an unknown message type has no owner and the system's caption "Error".
const char* kUnknownTypeBox = "[Error] [Error] Unhandled Message Type!\n\n";

std::string g_root;
std::string g_browserFolder;
int g_httpPort = 0;
int g_ftpPort = 0;
std::string g_fake;   // the fake launcher program's bytes

// The fake launcher with a marker; `padding` bytes of overlay make a download long
// enough to watch its progress (a program's overlay does not change how it runs).
std::string Launcher(const char* mark, size_t padding = 0)
{
    return g_fake + std::string(padding, '\0') + "MARK:" + mark;
}

const size_t kLongDownload = 160 * 1024;

// A launcher file shown by its marker and size: its bytes would flood a failure message.
std::string Describe(const std::string& bytes)
{
    size_t mark = bytes.rfind("MARK:");
    std::string name = mark == std::string::npos ? "(no marker)" : bytes.substr(mark + 5, 16);
    return name + " / " + std::to_string(bytes.size()) + " bytes";
}

class Servers : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_fake = ReadAll(Env("FAKE_LAUNCHER"));
        ASSERT_FALSE(g_fake.empty());
        // The pre server is the native stand-in: without it no test here can run, and
        // that is a failure of the whole program, never a skip.
        ASSERT_TRUE(!Env("YVEX_STANDIN").empty() && Exists(Env("YVEX_STANDIN")))
            << "the native stand-in is not built (build the native tree first): " << Env("YVEX_STANDIN");
        g_root = MakeCaseFolder("app-servers");
        // Every run here needs port 15100 to itself, also against other build trees.
        std::string why;
        ASSERT_TRUE(HoldPreServerPort(&m_portLock, g_root, 240000, &why)) << why;
        for (const char* sub : {"/http", "/ftp", "/ftp/patch"})
            CreateDirectoryA(WinPath(g_root + sub).c_str(), nullptr);
        WriteAll(g_root + "/http/Launcher-new.yvx", Launcher("NEW", kLongDownload));
        WriteAll(g_root + "/http/notes.txt", std::string(Launcher("NEW").size(), 'n'));
        WriteAll(g_root + "/ftp/patch/Launcher.yvx", Launcher("FTPNEW"));
        WriteAll(g_root + "/ftp/patch/Quorvan.exe", Launcher("FTPOTHER"));

        ASSERT_TRUE(StartHttpServer(&m_http, g_root, &g_httpPort));
        ASSERT_TRUE(StartFtpServer(&m_ftp, g_root, kFtpUser, kFtpPassword, &g_ftpPort));

        // The homepage opens in the "browser": a recording program, so that nothing
        // leaves this machine and the test sees the address.
        g_browserFolder = MakeCaseFolder("app-browser");
        WriteAll(g_browserFolder + "/Browser.exe", Launcher("BROWSER"));
        m_hadBrowser = GetString(HKEY_LOCAL_MACHINE, kBrowserKey, nullptr, &m_oldBrowser);
        ASSERT_TRUE(SetString(HKEY_LOCAL_MACHINE, kBrowserKey, nullptr,
                              "\"" + WinPath(g_browserFolder + "/Browser.exe") + "\" \"%1\""));
        SetString(HKEY_CURRENT_USER, kWineX11Key, "Managed", "N");
    }

    void TearDown() override
    {
        if (m_hadBrowser)
            SetString(HKEY_LOCAL_MACHINE, kBrowserKey, nullptr, m_oldBrowser);
        DeleteTree(HKEY_CURRENT_USER, kWineAppKey);
        m_http.Stop();
        m_ftp.Stop();
        m_portLock.Stop();
    }

private:
    CUnixProcess m_portLock;
    CUnixProcess m_http;
    CUnixProcess m_ftp;
    bool m_hadBrowser = false;
    std::string m_oldBrowser;
};

const ::testing::Environment* const g_servers = ::testing::AddGlobalTestEnvironment(new Servers);

const uint32_t kMethodHttp = 1;

std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string Hex(const std::string& bytes) { return Hex(bytes.data(), bytes.size()); }

std::string Reply(const std::string& sendLine)
{
    return "pre wait-for T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION\n" + sendLine + "\n";
}

// A message body laid out byte by byte as it travels: little-endian numbers, text fields
// of fixed width padded with zeros. Each field is placed at the offset the wire layout
// gives it, so a field of the wrong width shows at the next one.
class WireBody
{
public:
    WireBody& At(size_t offset)
    {
        EXPECT_EQ(offset, m_bytes.size()) << "field offset";
        return *this;
    }
    WireBody& U16(uint16_t value)
    {
        m_bytes += static_cast<char>(value & 0xFF);
        m_bytes += static_cast<char>(value >> 8);
        return *this;
    }
    WireBody& U32(uint32_t value) { return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16)); }
    WireBody& Text(const std::string& text, size_t width)
    {
        std::string field = text.substr(0, width);
        field.resize(width, '\0');
        m_bytes += field;
        return *this;
    }
    WireBody& Version(uint16_t a, uint16_t b, uint16_t c, uint16_t d) { return U16(a).U16(b).U16(c).U16(d); }
    std::string Done(size_t size)
    {
        EXPECT_EQ(size, m_bytes.size()) << "body size";
        return m_bytes;
    }

private:
    std::string m_bytes;
};

struct Update
{
    uint32_t method;                 // 1 HTTP, else FTP (new form only)
    uint16_t version[4];
    uint16_t port;
    const char* account;
    const char* password;
    const char* path;
};

// T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO: 376 bytes of body.
std::string NewUpdateInfoBody(const Update& u)
{
    return WireBody()
        .At(0).U32(u.method)
        .At(4).Version(u.version[0], u.version[1], u.version[2], u.version[3])
        .At(12).Text("127.0.0.1", 64)
        .At(76).U16(u.port)
        .At(78).Text(u.account, 20)
        .At(98).Text(u.password, 20)
        .At(118).Text(u.path, 256)
        .At(374).Text("", 2)          // not read
        .Done(376);
}

// T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO: 370 bytes of body.
std::string UpdateInfoBody(const Update& u)
{
    return WireBody()
        .At(0).Version(u.version[0], u.version[1], u.version[2], u.version[3])
        .At(8).Text("127.0.0.1", 64)
        .At(72).U16(u.port)
        .At(74).Text(u.account, 20)
        .At(94).Text(u.password, 20)
        .At(114).Text(u.path, 256)
        .Done(370);
}

// A whole message, [u16 type][body], in hex for a "pre packet" line.
std::string MessageHex(uint16_t type, const std::string& body)
{
    std::string message = WireBody().U16(type).Done(2) + body;
    return Hex(message.data(), message.size());
}

Update HttpUpdate(const char* path, uint16_t v0 = 2, uint16_t v3 = 7)
{
    return {kMethodHttp, {v0, 0, 0, v3}, static_cast<uint16_t>(g_httpPort), "unused", "", path};
}

Update FtpUpdate(const char* path, const char* password = kFtpPassword)
{
    return {2, {3, 1, 4, 1}, static_cast<uint16_t>(g_ftpPort), kFtpUser, password, path};
}

std::string HttpReply(const char* path, uint16_t v0 = 2, uint16_t v3 = 7)
{
    return Reply("pre send T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO " +
                 Hex(NewUpdateInfoBody(HttpUpdate(path, v0, v3))));
}

std::string FtpReply(bool newForm, const char* path, const char* password = kFtpPassword)
{
    Update update = FtpUpdate(path, password);
    if (newForm)
        return Reply("pre send T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO " + Hex(NewUpdateInfoBody(update)));
    return Reply("pre send T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO " + Hex(UpdateInfoBody(update)));
}

std::string ErrorReply(uint16_t code)
{
    std::string body = WireBody()
                           .At(0).U16(T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION)   // the failed request
                           .At(2).U16(code)
                           .At(4).Text("", 12)
                           .At(16).U16(0)                                           // text length
                           .At(18).Text("", 2)
                           .Done(20);
    return Reply("pre send T_ERROR " + Hex(body));
}

// One start of the updater in a folder of its own.
struct UpdaterRun
{
    std::string folder;
    std::vector<SeenBox> boxes;
    bool ended = false;
    DWORD exitCode = 0;
    std::string standinLog;

    std::string Runs() const { return ReadAll(folder + "/launcher-runs.txt"); }
    std::string BrowserRuns() const { return ReadAll(g_browserFolder + "/launcher-runs.txt"); }
    std::string LauncherBytes() const { return ReadAll(folder + "/Launcher.yvx"); }
    std::string Texts() const
    {
        std::string all;
        for (const SeenBox& box : boxes)
            all += "[" + box.caption + "] " + box.text + "\n";
        return all;
    }
};

struct RunOptions
{
    std::string name;
    std::string script;              // empty: no pre server
    const char* storedVersion = "1.0.0.0";   // null: none stored
    std::string arguments;
    bool installLauncher = true;
    DWORD requireSigned = 0;         // the profile's RequireSignedLauncher value
    bool expectLaunch = false;       // wait for the launcher's record after the end
    bool keepFolder = false;         // run again in the folder of the last run of this name
    // The working folder the program starts in: empty for its own folder, else the name
    // of a fresh folder beside it, holding `workingKeys` as keys.ini when that is set.
    std::string workingFolder;
    std::string workingKeys;
    // Called while the program runs, with its process id; returns when done.
    std::function<void(DWORD)> during;
    // Called for each new message box while the program waits in it, with the run's folder.
    std::function<void(const SeenBox&, const std::string&)> onBox;
};

UpdaterRun RunUpdater(const RunOptions& options)
{
    UpdaterRun run;
    run.folder = options.keepFolder ? Env("YVEX_BINARY_DIR") + "/updater-test-runs/app-" + options.name
                                    : MakeCaseFolder("app-" + options.name);
    std::string workingFolder = run.folder;
    if (!options.workingFolder.empty()) {
        workingFolder = MakeCaseFolder("app-" + options.workingFolder);
        if (!options.workingKeys.empty())
            WriteAll(workingFolder + "/keys.ini", options.workingKeys);
    }
    CopyFileA(WinPath(Env("QUORVAN_EXE")).c_str(), WinPath(run.folder + "/Quorvan.exe").c_str(), FALSE);
    CopyFileA(WinPath(Env("YVEX_SOURCE_DIR") + "/data/keys.ini").c_str(),
              WinPath(run.folder + "/keys.ini").c_str(), FALSE);
    if (options.installLauncher)
        WriteAll(run.folder + "/Launcher.yvx", Launcher("OLD"));
    DeleteFileA(WinPath(g_browserFolder + "/launcher-runs.txt").c_str());

    DeleteTree(HKEY_CURRENT_USER, kProfileKey);
    if (options.storedVersion)
        SetString(HKEY_CURRENT_USER, kConfigKey, "LauncherVersion", options.storedVersion);
    if (options.requireSigned)
        SetDword(HKEY_CURRENT_USER, kConfigKey, "RequireSignedLauncher", options.requireSigned);

    CUnixProcess preServer;
    if (!options.script.empty()) {
        std::string why;
        EXPECT_TRUE(StartPreServer(&preServer, run.folder, options.script, &why)) << why;
    }

    RunningProgram program;
    EXPECT_TRUE(StartProgram(run.folder + "/Quorvan.exe", options.arguments, workingFolder, &program));
    {
        std::function<void(const SeenBox&)> onBox;
        if (options.onBox)
            onBox = [&options, &run](const SeenBox& box) { options.onBox(box, run.folder); };
        CBoxWatcher watcher(program.info.dwProcessId, onBox);
        if (options.during)
            options.during(program.info.dwProcessId);
        run.ended = program.Wait(30000, &run.exitCode);
        Sleep(100);
        run.boxes = watcher.Boxes();
    }
    preServer.Stop();
    WaitForNoListener(15100, 5000);
    run.standinLog = ReadAll(run.folder + "/standin.log");
    // The launcher records its start a moment after the updater ended; where none is
    // expected a short grace still catches one that should not have happened.
    for (int i = 0; i < (options.expectLaunch ? 100 : 6) && !Exists(run.folder + "/launcher-runs.txt"); ++i)
        Sleep(50);
    return run;
}

std::string Stored(const char* name)
{
    std::string value = "(absent)";
    GetString(HKEY_CURRENT_USER, kConfigKey, name, &value);
    return value;
}

} // namespace

TEST(UpdaterApp, UpToDateLauncherStartsAndSettingsAreSaved)
{
    // Nine arguments (ten with the program) are still accepted; they are not used.
    RunOptions options;
    options.name = "uptodate";
    options.script = Reply("pre send T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK");
    options.storedVersion = "1.2";
    options.arguments = "a b c d e f g h i";
    options.expectLaunch = true;
    UpdaterRun run = RunUpdater(options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ("", run.Texts());
    // The version went out as parts 1, 2, 0, 0; the text is made at the save.
    EXPECT_NE(std::string::npos, run.standinLog.find("T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION (0x0010) 8 bytes: 10000100020000000000"))
        << run.standinLog;
    EXPECT_EQ("ran OLD args=[]\r\n", run.Runs());
    EXPECT_EQ("1.2.0.0", Stored("LauncherVersion"));
    EXPECT_EQ("127.0.0.1", Stored("ServerIP"));
}

TEST(UpdaterApp, DefaultVersionAndMissingLauncher)
{
    RunOptions options;
    options.name = "nolauncher";
    options.script = Reply("pre send T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK");
    options.storedVersion = nullptr;
    options.installLauncher = false;
    UpdaterRun run = RunUpdater(options);
    ASSERT_TRUE(run.ended);
    EXPECT_NE(std::string::npos, run.standinLog.find("launcher version 0.0.0.1"));
    EXPECT_EQ("[Quorvan(Eng)] File not found.\n", run.Texts());
    EXPECT_EQ("0.0.0.1", Stored("LauncherVersion"));
}

TEST(UpdaterApp, TooManyArgumentsOpenTheHomepageOnly)
{
    RunOptions options;
    options.name = "arguments";
    options.script = Reply("pre send T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK");
    options.arguments = "a b c d e f g h i j";
    UpdaterRun run = RunUpdater(options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ("", run.Texts());
    EXPECT_EQ(std::string::npos, run.standinLog.find("T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION"));
    EXPECT_EQ("", run.Runs());
    for (int i = 0; i < 40 && run.BrowserRuns().empty(); ++i)
        Sleep(50);
    EXPECT_NE(std::string::npos, run.BrowserRuns().find(kHomepage)) << run.BrowserRuns();
    EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
    EXPECT_EQ("(absent)", Stored("ServerIP"));
}

TEST(UpdaterApp, HttpUpdateMovesTheBarReplacesTheLauncherAndStartsIt)
{
    std::vector<int> positions;
    int range = 0;
    RunOptions options;
    options.name = "http";
    options.script = HttpReply("/files/Launcher-new.yvx");
    options.expectLaunch = true;
    options.during = [&](DWORD pid) {
        // Read the bar while the worker downloads; the dialog stays responsive.
        for (int i = 0; i < 3000; ++i) {
            HWND dialog = FindProcessWindow(pid, "Quorvan Online");
            HWND bar = dialog ? GetDlgItem(dialog, 1000) : nullptr;
            DWORD_PTR pos = 0;
            DWORD_PTR high = 0;
            if (bar && SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 200, &pos) &&
                SendMessageTimeoutA(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 200, &high)) {
                if (positions.empty() || positions.back() != static_cast<int>(pos))
                    positions.push_back(static_cast<int>(pos));
                range = static_cast<int>(high);
            }
            if (!dialog && !positions.empty())
                return;
            Sleep(2);
        }
    };
    UpdaterRun run = RunUpdater(options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ("", run.Texts());
    const std::string fresh = Launcher("NEW", kLongDownload);
    EXPECT_EQ(Describe(fresh), Describe(run.LauncherBytes()));
    EXPECT_TRUE(fresh == run.LauncherBytes());
    EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
    EXPECT_EQ("ran NEW args=[]\r\n", run.Runs());
    EXPECT_EQ("2.0.0.7", Stored("LauncherVersion"));
    // The bar showed the download going forward to the file's size.
    EXPECT_EQ(static_cast<int>(fresh.size()), range);
    EXPECT_GE(positions.size(), 3u);
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_GT(positions[i], positions[i - 1]);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(static_cast<int>(fresh.size()), positions.back());
}

TEST(UpdaterApp, FtpUpdateInBothMessageFormsReplacesTheLauncherOnly)
{
    struct Case
    {
        const char* name;
        bool newForm;
        const char* path;
        const char* mark;
    };
    // The remote file name never decides the local one: a remote "Quorvan.exe" still
    // becomes the launcher and the updater itself stays as it was.
    const Case cases[] = {
        {"ftp-old-form", false, "/patch/Launcher.yvx", "FTPNEW"},
        {"ftp-new-form", true, "patch/Quorvan.exe", "FTPOTHER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.name = c.name;
        options.script = FtpReply(c.newForm, c.path);
        options.expectLaunch = true;
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ("", run.Texts());
        EXPECT_EQ(Describe(Launcher(c.mark)), Describe(run.LauncherBytes()));
    EXPECT_TRUE(Launcher(c.mark) == run.LauncherBytes());
        EXPECT_TRUE(ReadAll(Env("QUORVAN_EXE")) == ReadAll(run.folder + "/Quorvan.exe"));
        EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
        EXPECT_EQ(std::string("ran ") + c.mark + " args=[]\r\n", run.Runs());
        EXPECT_EQ("3.1.4.1", Stored("LauncherVersion"));
        // The account's password never shows in a box.
        EXPECT_EQ(std::string::npos, run.Texts().find(kFtpPassword));
    }
}

TEST(UpdaterApp, FailedUpdatesKeepTheOldLauncherAndVersion)
{
    struct Case
    {
        const char* name;
        std::string script;
        DWORD requireSigned;
        std::vector<std::string> boxes;
        bool homepage;
    };
    const std::string ftpConnect = "[Quorvan(Eng)] Cannot connect to the download server.\n";
    const std::string ftpFile = "[Quorvan(Eng)] Update file cannot be downloaded.\n";
    const std::string autoFailed = std::string("[Quorvan(Eng)] ") + kAutoUpdateFailed + "\n";
    const std::string httpFailed = std::string("[Quorvan(Eng)] ") + kDownloadFailed + "\n";
    const Case cases[] = {
        {"http-truncated", HttpReply("/truncated/Launcher-new.yvx"), 0, {httpFailed}, false},
        {"http-404", HttpReply("/files/missing.yvx"), 0, {httpFailed}, false},
        {"http-407", HttpReply("/status/407"), 0, {httpFailed}, false},
        {"http-not-a-program", HttpReply("/files/notes.txt"), 0, {httpFailed}, false},
        {"http-unsigned", HttpReply("/files/Launcher-new.yvx"), 1, {httpFailed}, false},
        {"ftp-login", FtpReply(false, "/patch/Launcher.yvx", "wrong"), 0, {ftpConnect, autoFailed}, true},
        {"ftp-missing", FtpReply(true, "/patch/none.yvx"), 0, {ftpFile, autoFailed}, true},
        {"ftp-unsigned", FtpReply(false, "/patch/Launcher.yvx"), 1, {ftpFile, autoFailed}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.name = c.name;
        options.script = c.script;
        options.requireSigned = c.requireSigned;
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        std::string expected;
        for (const std::string& box : c.boxes)
            expected += box;
        EXPECT_EQ(expected, run.Texts());
        EXPECT_EQ(Describe(Launcher("OLD")), Describe(run.LauncherBytes()));
    EXPECT_TRUE(Launcher("OLD") == run.LauncherBytes());
        EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
        EXPECT_EQ("", run.Runs());
        EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
        if (c.homepage) {
            for (int i = 0; i < 40 && run.BrowserRuns().empty(); ++i)
                Sleep(50);
            EXPECT_NE(std::string::npos, run.BrowserRuns().find(kHomepage)) << run.BrowserRuns();
        } else {
            EXPECT_EQ("", run.BrowserRuns());
        }
    }
}

TEST(UpdaterApp, ServerErrorsClosingAndUnknownMessages)
{
    // A server error is shown (code 0x2000 silently) and the dialog keeps waiting until
    // the user closes it; Enter closes it like Escape.
    for (uint16_t code : {uint16_t(ERR_COMMON_LOGIN_FAILED), uint16_t(ERR_COMMON_UNKNOWN_ERROR)}) {
        SCOPED_TRACE(code);
        RunOptions options;
        options.name = "error";
        options.script = ErrorReply(code);
        bool stillOpen = false;
        bool aboutShown = false;
        options.during = [&](DWORD pid) {
            Sleep(2500);
            HWND dialog = FindProcessWindow(pid, "Quorvan Online");
            stillOpen = dialog != nullptr;
            if (!dialog)
                return;
            // The system menu's about item (command 16) opens the about box.
            PostMessageA(dialog, WM_SYSCOMMAND, 16, 0);
            for (int i = 0; i < 100 && !aboutShown; ++i) {
                Sleep(30);
                HWND about = FindProcessWindow(pid, "About Quorvan");
                if (about && FindWindowExA(about, nullptr, "Static", "Quorvan Version 1.0")) {
                    aboutShown = true;
                    PostMessageA(about, WM_COMMAND, IDOK, 0);
                }
            }
            for (int i = 0; i < 100 && FindProcessWindow(pid, "About Quorvan"); ++i)
                Sleep(30);
            PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
        };
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(aboutShown);
        EXPECT_EQ(code == ERR_COMMON_UNKNOWN_ERROR
                      ? std::string()
                      : std::string("[Quorvan(Eng)] Unknown Error: ERR_COMMON_LOGIN_FAILED(0x2001)\n"),
                  run.Texts());
        EXPECT_EQ("", run.Runs());
    }

    // An unknown message type is a failure of the run: it ends with exit code 1.
    struct Case
    {
        const char* name;
        std::string script;
        std::string boxes;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"closed", Reply("pre close"), "[Quorvan(Eng)] Socket Closed by Pre Server!\n", 0},
        {"unknown-type", Reply("pre send 0x0001 00000000"), kUnknownTypeBox, 1},
        {"type-zero", Reply("pre packet 0000"), kUnknownTypeBox, 1},
        {"no-server", "", "[Quorvan(Eng)] Server is not activated.\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.name = c.name;
        options.script = c.script;
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(c.boxes, run.Texts());
        EXPECT_EQ("", run.Runs());
        EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
    }
}

TEST(UpdaterApp, ClosingDuringTheHttpDownloadCancelsIt)
{
    // Escape and Enter both stop the worker first: the partial download is removed.
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"http-cancel-escape", WM_COMMAND, IDCANCEL},
        {"http-cancel-enter", WM_KEYDOWN, VK_RETURN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.name = c.name;
        options.script = HttpReply("/slow/Launcher-new.yvx");
        bool pressed = false;
        options.during = [&](DWORD pid) {
            // Wait for the bar to move, then close the dialog.
            for (int i = 0; i < 2000; ++i) {
                HWND dialog = FindProcessWindow(pid, "Quorvan Online");
                HWND bar = dialog ? GetDlgItem(dialog, 1000) : nullptr;
                DWORD_PTR pos = 0;
                if (bar && SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 200, &pos) && pos > 0) {
                    PostMessageA(dialog, c.message, c.wParam, 0);
                    pressed = true;
                    return;
                }
                Sleep(5);
            }
        };
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(pressed);
        EXPECT_EQ("", run.Texts());
        EXPECT_EQ(Describe(Launcher("OLD")), Describe(run.LauncherBytes()));
        EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
        EXPECT_EQ("", run.Runs());
        EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
    }
}

TEST(UpdaterApp, FirewallEntryNamesTheLauncherAndRespectsTheUser)
{
    struct Case
    {
        const char* name;
        const char* installPath;     // null: no value
        const char* existing;        // null: no entry before the run
        const char* valueName;       // the entry looked at afterwards
        const char* expected;        // null: no entry afterwards
    };
    const char* enabled = "D:\\Quorvan\\Launcher.yvx:*:Enabled:QuorvanLauncher";
    const char* disabled = "D:\\Quorvan\\Launcher.yvx:*:Disabled:QuorvanLauncher";
    const char* other = "D:\\Quorvan\\Launcher.yvx:LocalSubNet:Enabled:Mine";
    const Case cases[] = {
        {"new", "D:\\Quorvan\\Quorvan.exe", nullptr, "D:\\Quorvan\\Launcher.yvx", enabled},
        {"disabled-kept", "D:\\Quorvan\\Quorvan.exe", disabled, "D:\\Quorvan\\Launcher.yvx", disabled},
        {"enabled-kept", "D:\\Quorvan\\Quorvan.exe", other, "D:\\Quorvan\\Launcher.yvx", other},
        {"no-install-path", nullptr, nullptr, "Launcher.yvx", nullptr},
        {"install-path-without-updater", "D:\\Quorvan\\", nullptr, "Launcher.yvx", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(HKEY_LOCAL_MACHINE, kListKey);
        DeleteTree(HKEY_LOCAL_MACHINE, kInstallKey);
        SetString(HKEY_LOCAL_MACHINE, kListKey, "Other.exe", "C:\\Other.exe:*:Enabled:Other");
        if (c.installPath)
            SetString(HKEY_LOCAL_MACHINE, kInstallKey, "InstallPath", c.installPath);
        if (c.existing)
            SetString(HKEY_LOCAL_MACHINE, kListKey, c.valueName, c.existing);

        RunOptions options;
        options.name = "firewall";   // no pre server: the entry is made before the dialog
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);

        std::string value;
        bool present = GetString(HKEY_LOCAL_MACHINE, kListKey, c.valueName, &value);
        EXPECT_EQ(c.expected != nullptr, present);
        if (c.expected) {
            EXPECT_EQ(c.expected, value);
        }
        // Only the launcher's entry is ever touched.
        std::string untouched;
        EXPECT_TRUE(GetString(HKEY_LOCAL_MACHINE, kListKey, "Other.exe", &untouched));
        EXPECT_EQ("C:\\Other.exe:*:Enabled:Other", untouched);
    }
    DeleteTree(HKEY_LOCAL_MACHINE, kListKey);
    DeleteTree(HKEY_LOCAL_MACHINE, kInstallKey);
}

namespace {

// Lines of a download server's log that contain `part`.
size_t LogCount(const char* log, const char* part)
{
    std::string text = ReadAll(g_root + "/" + log);
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Whether the stand-in's session that received the launcher version has closed.
bool SessionClosed(const std::string& log)
{
    size_t version = log.find(" launcher version ");
    if (version == std::string::npos)
        return false;
    size_t lineStart = log.rfind('\n', version);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    size_t session = log.find("pre#", lineStart);
    if (session == std::string::npos || session > version)
        return false;
    std::string name = log.substr(session, log.find(' ', session) - session);
    return log.find(name + " closed", version) != std::string::npos;
}

} // namespace

TEST(UpdaterApp, UnknownTypeAfterAnAnswerInOnePacketEndsTheRunBeforeTheAnswer)
{
    // One packet: an answer, then a type the updater does not know. The run ends at the
    // unknown type: the answer in front of it is never acted on, nothing is downloaded
    // or started, and the exit code tells the failure.
    const std::string unknown = MessageHex(0x0001, std::string(4, '\0'));
    struct Case
    {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"unknown-after-http",
         MessageHex(T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO,
                    NewUpdateInfoBody(HttpUpdate("/files/Launcher-new.yvx")))},
        {"unknown-after-ftp-new",
         MessageHex(T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO, NewUpdateInfoBody(FtpUpdate("/patch/Launcher.yvx")))},
        {"unknown-after-ftp-old",
         MessageHex(T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO, UpdateInfoBody(FtpUpdate("/patch/Launcher.yvx")))},
        {"unknown-after-ok", MessageHex(T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t httpRequests = LogCount("http-server.log", "\"GET ");
        size_t ftpSessions = LogCount("ftp-server.log", "FTP session opened");
        RunOptions options;
        options.name = c.name;
        options.script = Reply("pre packet " + c.answer + unknown);
        // The link is already closed while the box is up: the stand-in logs the close of
        // the session that got the version before the box is answered.
        bool closedBeforeAnswer = false;
        options.onBox = [&](const SeenBox&, const std::string& folder) {
            for (int i = 0; i < 60 && !closedBeforeAnswer; ++i) {
                closedBeforeAnswer = SessionClosed(ReadAll(folder + "/standin.log"));
                Sleep(50);
            }
        };
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(closedBeforeAnswer) << run.standinLog;
        EXPECT_EQ(1u, run.exitCode);
        EXPECT_EQ(kUnknownTypeBox, run.Texts());
        EXPECT_EQ(httpRequests, LogCount("http-server.log", "\"GET "));
        EXPECT_EQ(ftpSessions, LogCount("ftp-server.log", "FTP session opened"));
        EXPECT_EQ("", run.Runs());
        EXPECT_TRUE(Launcher("OLD") == run.LauncherBytes()) << Describe(run.LauncherBytes());
        EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
        EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
        EXPECT_EQ("(absent)", Stored("ServerIP"));
    }
    // The servers' logs do show a download: the first two answers alone reach them.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        size_t httpRequests = LogCount("http-server.log", "\"GET ");
        size_t ftpSessions = LogCount("ftp-server.log", "FTP session opened");
        RunOptions options;
        options.name = std::string(cases[i].name) + "-alone";
        options.script = Reply("pre packet " + cases[i].answer);
        options.expectLaunch = true;
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(0u, run.exitCode);
        EXPECT_EQ(httpRequests + (i == 0 ? 1 : 0), LogCount("http-server.log", "\"GET "));
        EXPECT_EQ(ftpSessions + (i == 1 ? 1 : 0), LogCount("ftp-server.log", "FTP session opened"));
        EXPECT_EQ(i == 0 ? "ran NEW args=[]\r\n" : "ran FTPNEW args=[]\r\n", run.Runs());
    }
}

TEST(UpdaterApp, UnknownTypeDuringADownloadStopsItFirst)
{
    // An HTTP answer starts a slow download; a later packet holds an unknown type. The
    // download is stopped and its partial file removed before the run ends with 1.
    size_t slowRequests = LogCount("http-server.log", "\"GET /slow/unknown-during/");
    RunOptions options;
    options.name = "unknown-during-download";
    options.script = HttpReply("/slow/unknown-during/Launcher-new.yvx") + "pre sleep 1000\n" +
                     "pre send 0x0001 00000000\n";
    UpdaterRun run = RunUpdater(options);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(1u, run.exitCode);
    EXPECT_EQ(kUnknownTypeBox, run.Texts());
    EXPECT_EQ(slowRequests + 1, LogCount("http-server.log", "\"GET /slow/unknown-during/"));
    EXPECT_EQ("", run.Runs());
    EXPECT_TRUE(Launcher("OLD") == run.LauncherBytes()) << Describe(run.LauncherBytes());
    EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
    EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
}

TEST(UpdaterApp, KeysFileComesFromTheProgramsFolderWhateverTheWorkingFolder)
{
    // Started like a shortcut would, in another working folder: one without a keys file,
    // and one whose keys file holds another packet key table. The program's own keys
    // file is the one it speaks with.
    std::string otherKeys = "PacketKeyTable = ";
    for (int i = 0; i < 128; ++i)
        otherKeys += "A5";
    otherKeys += "\n";
    struct Case
    {
        const char* name;
        std::string workingKeys;
    };
    const Case cases[] = {
        {"keys-cwd-empty", ""},
        {"keys-cwd-other", otherKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.name = c.name;
        options.script = Reply("pre send T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK");
        options.workingFolder = std::string(c.name) + "-working";
        options.workingKeys = c.workingKeys;
        options.expectLaunch = true;
        UpdaterRun run = RunUpdater(options);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ("", run.Texts());
        EXPECT_NE(std::string::npos, run.standinLog.find("launcher version 1.0.0.0")) << run.standinLog;
        EXPECT_EQ("ran OLD args=[]\r\n", run.Runs());
        EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
    }
}

TEST(UpdaterApp, PartialDownloadOfAStalledCancelIsRemovedAtTheNextStart)
{
    // The worker waits in a read that the server never answers; the user closes the
    // dialog. The worker outlives the cancel's wait and holds its partial file until
    // the program has ended; the next start removes it before anything else.
    RunOptions options;
    options.name = "stalled-cancel";
    options.script = HttpReply("/stall/Launcher-new.yvx");
    bool pressed = false;
    options.during = [&](DWORD pid) {
        for (int i = 0; i < 2000 && !pressed; ++i) {
            HWND dialog = FindProcessWindow(pid, "Quorvan Online");
            HWND bar = dialog ? GetDlgItem(dialog, 1000) : nullptr;
            DWORD_PTR pos = 0;
            if (bar && SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 200, &pos) &&
                pos >= 16384) {
                // All the server sends has arrived; the next read stalls.
                Sleep(300);
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                pressed = true;
            }
            Sleep(5);
        }
    };
    UpdaterRun stalled = RunUpdater(options);
    ASSERT_TRUE(stalled.ended);
    ASSERT_TRUE(pressed);
    EXPECT_EQ("", stalled.Texts());
    EXPECT_EQ("", stalled.Runs());
    EXPECT_TRUE(Launcher("OLD") == stalled.LauncherBytes()) << Describe(stalled.LauncherBytes());
    // The case under test: the stalled worker left its partial file behind.
    ASSERT_TRUE(Exists(stalled.folder + "/Launcher.yvx.download"));

    RunOptions again;
    again.name = "stalled-cancel";
    again.keepFolder = true;
    again.script = Reply("pre send T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK");
    again.expectLaunch = true;
    UpdaterRun next = RunUpdater(again);
    ASSERT_TRUE(next.ended);
    EXPECT_EQ("", next.Texts());
    EXPECT_FALSE(Exists(next.folder + "/Launcher.yvx.download"));
    EXPECT_EQ("ran OLD args=[]\r\n", next.Runs());
}

TEST(UpdaterApp, DownloadFinishedBeforeACancelIsRemovedAtTheEnd)
{
    // The user closes the dialog just as the worker finishes: the close is handled
    // before the worker's report, so nobody installs the whole download it wrote. The
    // worker has ended by then, so the run removes the file before it ends. (The
    // dialog's thread is held while the worker finishes, to order the two for certain.)
    const std::string fresh = Launcher("NEW", kLongDownload);
    RunOptions options;
    options.name = "finished-then-cancel";
    options.script = HttpReply("/files/Launcher-new.yvx");
    bool ordered = false;
    std::string folder = Env("YVEX_BINARY_DIR") + "/updater-test-runs/app-" + options.name;
    options.during = [&](DWORD pid) {
        for (int i = 0; i < 2000 && !ordered; ++i) {
            HWND dialog = FindProcessWindow(pid, "Quorvan Online");
            HWND bar = dialog ? GetDlgItem(dialog, 1000) : nullptr;
            DWORD_PTR pos = 0;
            if (bar && SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 200, &pos) && pos > 0) {
                HANDLE ui = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(dialog, nullptr));
                if (!ui || SuspendThread(ui) == static_cast<DWORD>(-1))
                    return;
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                // Wait for the whole file, then a moment for the worker to post its end.
                for (int k = 0; k < 600 && ReadAll(folder + "/Launcher.yvx.download").size() != fresh.size(); ++k)
                    Sleep(20);
                ordered = ReadAll(folder + "/Launcher.yvx.download").size() == fresh.size();
                Sleep(500);
                ResumeThread(ui);
                CloseHandle(ui);
                return;
            }
            Sleep(5);
        }
    };
    UpdaterRun run = RunUpdater(options);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(ordered) << "the download did not finish while the dialog was held";
    EXPECT_EQ("", run.Texts());
    EXPECT_FALSE(Exists(run.folder + "/Launcher.yvx.download"));
    EXPECT_TRUE(Launcher("OLD") == run.LauncherBytes()) << Describe(run.LauncherBytes());
    EXPECT_EQ("", run.Runs());
    EXPECT_EQ("1.0.0.0", Stored("LauncherVersion"));
}
