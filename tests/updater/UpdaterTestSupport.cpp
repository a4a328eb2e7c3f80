/*
 * Support code for updater tests that run as Windows programs under Wine and need servers on the
 * Unix side. Paths are held in Unix form and turned into drive paths at each Windows call. Unix
 * programs run under a small shell script and are steered only through control files, so starting
 * one means waiting for its files first and then for its port. Windows programs are started with a
 * real process handle, while a watcher thread finds their message boxes, records them under a lock
 * and answers them. Most waits poll in short steps and report a timeout as false.
 */
#include "tests/updater/UpdaterTestSupport.h"


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace updater_test {

// Turns every slash into a backslash and puts Z: in front unless the second character is already a
// colon: "/a/b" becomes "Z:\a\b", while "C:/x" becomes "C:\x". The size check keeps an empty or
// one-character path from being indexed past its end.
std::string WinPath(const std::string& unixPath)
{
    std::string path = unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path.size() > 1 && path[1] == ':' ? path : "Z:" + path;
}

// An unset variable comes back as an empty string, so callers cannot tell it from one that is set
// but empty.
std::string Env(const char* name)
{
    const char* value = getenv(name);
    return value ? value : "";
}

// Returns the folder in Unix form, because the servers get it on their command lines; the file
// helpers convert it again themselves. YVEX_BINARY_DIR has to name an existing folder, since
// CreateDirectoryA makes one level only.
std::string MakeCaseFolder(const std::string& name)
{
    std::string root = Env("YVEX_BINARY_DIR") + "/updater-test-runs";
    CreateDirectoryA(WinPath(root).c_str(), nullptr);
    std::string folder = root + "/" + name;
    // Empty it: a previous run's files must not count.
    std::string pattern = WinPath(folder) + "\\*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // A folder that does not exist yet gives no search handle, so the first run skips straight to
    // creating it. Only files are deleted; subfolders and what is in them stay.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((WinPath(folder) + "\\" + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    CreateDirectoryA(WinPath(folder).c_str(), nullptr);
    return folder;
}

// A file that cannot be opened reads as an empty string, the same as an empty file; use Exists to
// tell them apart. Binary mode keeps line ends as they are on disk.
std::string ReadAll(const std::string& unixPath)
{
    std::ifstream in(WinPath(unixPath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. An empty `bytes` still creates the file, which is how Stop makes its
// stop file.
bool WriteAll(const std::string& unixPath, const std::string& bytes)
{
    std::ofstream out(WinPath(unixPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// True for folders as well as files, since only the attributes are asked for.
bool Exists(const std::string& unixPath)
{
    return GetFileAttributesA(WinPath(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Starts Winsock and has no matching cleanup, so the library stays up until the test process ends.
struct WinsockUser
{
    WinsockUser()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};

void NeedWinsock()
{
    // A local static is constructed once, on the first call, even if several threads arrive
    // together. Each function that opens a socket calls this first.
    static WinsockUser user;
}

// Each probe is a real connection that the server sees opened and closed without any data.
bool CanConnect(int port)
{
    NeedWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    closesocket(s);
    return ok;
}

} // namespace

// The port in `address` stays 0, which asks the system to choose a free one; getsockname then
// reads back the choice. The socket is closed before returning, so the number is not reserved and
// the server should be started right away.
int FreePort()
{
    NeedWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(s);
    return ntohs(address.sin_port);
}

// Only the sleeps count towards the time, not the connection attempts, so the real wait can be
// longer than `timeoutMs`. With 5000 there are at most 100 attempts; with 0 there is none and the
// result is false.
bool WaitForListener(int port, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (CanConnect(port))
            return true;
        Sleep(50);
    }
    return false;
}

// The mirror of WaitForListener, with the same way of counting time: one refused connection is
// enough to call the port free.
bool WaitForNoListener(int port, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (!CanConnect(port))
            return true;
        Sleep(50);
    }
    return false;
}

bool CUnixProcess::Start(const std::string& command, const std::string& controlBase)
{
    // Ends the program of an earlier Start, if there was one, because m_base can follow only one
    // set of control files.
    Stop();
    m_base = controlBase;
    // Files left by an earlier run would mislead both sides: an old ".stop" would end the new
    // program at once, an old ".started" would make Start return too early and an old ".done"
    // would make Stop return without waiting.
    for (const char* suffix : {".started", ".stop", ".done"})
        DeleteFileA(WinPath(m_base + suffix).c_str());
    // The shell runs the program in the background and ends it when the stop file
    // appears: a file written from here is the one signal that crosses into the Unix
    // side at once (a Unix "kill" started through Wine takes seconds to run).
    std::string script = "touch " + m_base + ".started; " + command + " & p=$!; while [ ! -f " + m_base +
                         ".stop ] && kill -0 $p 2>/dev/null; do sleep 0.05; done; kill $p 2>/dev/null; wait $p; touch " +
                         m_base + ".done";
    // The script sits between double quotes here, so a double quote inside `command` would end it
    // early. The loop in it also ends when the program exits by itself (kill -0 fails), and "wait"
    // comes before the last touch, so ".done" appears only after the program has ended.
    std::string line = "Z:\\bin\\sh -c \"" + script + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        // With no base name, Stop and the destructor have nothing to wait for.
        m_base.clear();
        return false;
    }
    // A Unix program gets no Windows process: Wine hands back no process handle and leaves
    // stack leftovers in the thread handle's field, which must not be closed.
    if (info.hProcess != nullptr) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    // Waits up to 250 times 20 ms, about 5 seconds. The shell touches ".started" before it runs
    // the command, so success here says only that the shell runs; whether a server is ready must
    // be checked on its port.
    for (int i = 0; i < 250 && !Exists(m_base + ".started"); ++i)
        Sleep(20);
    // On a timeout m_base is kept, so a later Stop still leaves a stop file for a shell that
    // starts late.
    return Exists(m_base + ".started");
}

// Does nothing when no program was started or it was already stopped, so the destructor may call
// it after an explicit Stop. It waits about 5 seconds for ".done" and then gives up without an
// error.
void CUnixProcess::Stop()
{
    if (m_base.empty())
        return;
    WriteAll(m_base + ".stop", "");
    for (int i = 0; i < 250 && !Exists(m_base + ".done"); ++i)
        Sleep(20);
    m_base.clear();
}

bool HoldPreServerPort(CUnixProcess* holder, const std::string& folder, DWORD timeoutMs,
                       std::string* why)
{
    const std::string base = folder + "/pre-port-lock";
    // Start clears only its own three control files, so this fourth one has to be removed here; an
    // old one would look like a lock already held.
    DeleteFileA(WinPath(base + ".locked").c_str());
    // flock gives up the lock when it ends; the shell under it only marks that the lock
    // is held and ends on the holder's stop file.
    std::string command = "/usr/bin/flock -o /tmp/yvex-updater-pre-port-15100.lock /bin/sh -c 'touch " + base +
                          ".locked; while [ ! -f " + base + ".stop ]; do sleep 0.05; done'";
    // Start and the inner shell share the same base, so one ".stop" file ends both. With -o flock
    // does not hand the lock to its child, so the lock lasts as long as flock itself.
    if (!holder->Start(command, base)) {
        *why = "the port lock holder did not start";
        return false;
    }
    // Start returns while flock may still be queueing for the lock; only the ".locked" file,
    // touched by the command that flock runs, shows that it was granted.
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (Exists(base + ".locked"))
            return true;
        Sleep(50);
    }
    // Ends the flock that is still waiting, so that it cannot take the lock later with nobody
    // using it.
    holder->Stop();
    *why = "port 15100 stayed in use by another test run (lock /tmp/yvex-updater-pre-port-15100.lock)";
    return false;
}

bool StartPreServer(CUnixProcess* process, const std::string& folder, const std::string& script,
                    std::string* why)
{
    const std::string standin = Env("YVEX_STANDIN");
    if (standin.empty() || !Exists(standin)) {
        *why = "the native stand-in is not built: " + (standin.empty() ? "(YVEX_STANDIN unset)" : standin);
        return false;
    }
    if (!WaitForNoListener(15100, 5000)) {
        *why = "port 15100 is still taken";
        return false;
    }
    WriteAll(folder + "/pre.script", script);
    std::string command = standin + " --pre-port 15100 --keys " + Env("YVEX_SOURCE_DIR") +
                          "/data/keys.ini --script " + folder + "/pre.script --log " + folder +
                          "/standin.log";
    // If the port never opens, the started process is left to its owner, whose Stop or destructor
    // ends it.
    if (!process->Start(command, folder + "/standin") || !WaitForListener(15100, 10000)) {
        *why = "the stand-in did not start listening on port 15100: " + standin;
        return false;
    }
    return true;
}

bool StartHttpServer(CUnixProcess* process, const std::string& folder, int* port)
{
    *port = FreePort();
    std::string command = "/usr/bin/python3 " + Env("YVEX_SOURCE_DIR") + "/tests/updater/download_server.py " +
                          std::to_string(*port) + " " + folder + "/http 2>>" + folder + "/http-server.log";
    // Python may take a while to start, hence 15 seconds for the port on top of the wait for the
    // shell.
    return process->Start(command, folder + "/http-server") && WaitForListener(*port, 15000);
}

bool StartFtpServer(CUnixProcess* process, const std::string& folder, const char* user,
                    const char* password, int* port)
{
    *port = FreePort();
    std::string command = "/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p " + std::to_string(*port) +
                          " -u " + user + " -P " + password + " -d " + folder + "/ftp 2>>" + folder +
                          "/ftp-server.log";
    // The account name and password go into a shell line unquoted, so they must be plain words
    // without spaces or shell characters.
    return process->Start(command, folder + "/ftp-server") && WaitForListener(*port, 15000);
}

// RegCreateKeyExA opens the key or creates it with any missing parents, so callers need not
// prepare the path.
bool SetString(HKEY root, const std::string& key, const char* name, const std::string& value)
{
    HKEY handle;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // A REG_SZ size counts the closing zero, hence the +1: "abc" is stored as 4 bytes.
    LONG rc = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
    return rc == ERROR_SUCCESS;
}

bool SetDword(HKEY root, const std::string& key, const char* name, DWORD value)
{
    HKEY handle;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof(value));
    RegCloseKey(handle);
    return rc == ERROR_SUCCESS;
}

// Accepts REG_SZ values only. A missing value, another type or a text too long for the buffer
// gives false and leaves *value as it was.
bool GetString(HKEY root, const std::string& key, const char* name, std::string* value)
{
    char data[1024] = "";
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    if (RegGetValueA(root, key.c_str(), name, RRF_RT_REG_SZ, &type, data, &size) != ERROR_SUCCESS)
        return false;
    *value = data;
    return true;
}

// Opens the key without creating it, so deleting from a missing key leaves no empty key behind. A
// missing value is no error.
void DeleteValue(HKEY root, const std::string& key, const char* name)
{
    HKEY handle;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
        RegDeleteValueA(handle, name);
        RegCloseKey(handle);
    }
}

// Results are ignored, so a key that does not exist is fine; tests can call this before and after
// their work.
void DeleteTree(HKEY root, const std::string& key)
{
    RegDeleteTreeA(root, key.c_str());
    RegDeleteKeyA(root, key.c_str());
}

// The thread starts inside the initialiser list and uses the other members at once. That works
// because m_thread is declared last in the class and so is built last; keep it there.
CBoxWatcher::CBoxWatcher(DWORD processId, std::function<void(const SeenBox&)> onNewBox)
    : m_processId(processId), m_onNewBox(std::move(onNewBox)), m_thread([this] { Run(); })
{
}

// Run sees the flag after its current pass, so the join takes a short sleep plus any callback
// still running. A thread that is not joined would end the whole test program.
CBoxWatcher::~CBoxWatcher()
{
    m_stop = true;
    m_thread.join();
}

// Returns a copy, so the caller can walk through it while the watcher adds more boxes.
std::vector<SeenBox> CBoxWatcher::Boxes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_boxes;
}

// Looks at all boxes seen since the watcher was built, so a box that came before the call counts
// too. A box is recorded before its callback and answer, so it may still be open when this returns
// true.
bool CBoxWatcher::WaitForBox(const std::string& part, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        for (const SeenBox& box : Boxes())
            if (box.text.find(part) != std::string::npos)
                return true;
        Sleep(50);
    }
    return false;
}

namespace {

// Carries the process to look for into the EnumWindows callback and the windows found back out of
// it.
struct BoxSearch
{
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM parameter)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char className[64] = "";
    GetClassNameA(window, className, sizeof(className));
    // "#32770" is the Windows class of dialogs, message boxes among them. It also covers ordinary
    // dialogs, which Run sorts out afterwards.
    if (pid == search->processId && strcmp(className, "#32770") == 0 && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}

} // namespace

void CBoxWatcher::Run()
{
    while (!m_stop) {
        BoxSearch search{m_processId, {}};
        EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
        for (HWND box : search.found) {
            char caption[256] = "";
            GetWindowTextA(box, caption, sizeof(caption));
            // A dialog with this caption is neither recorded nor answered, even though its class
            // matches.
            if (strcmp(caption, "Quorvan Online") == 0)
                continue;
            // A message box has its text in control 0xFFFF; other dialogs are not boxes.
            if (!GetDlgItem(box, 0xFFFF))
                continue;
            char text[1024] = "";
            GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
            bool known = false;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // A box stays visible for several passes, so it is recognised by its window
                // handle. Comparing texts instead would merge two boxes that say the same.
                for (HWND seen : m_answered)
                    known = known || seen == box;
                if (!known) {
                    m_boxes.push_back({caption, text});
                    m_answered.push_back(box);
                }
            }
            // The callback runs after the lock is released, so it may call Boxes or WaitForBox
            // itself; the mutex is not recursive and would block forever otherwise.
            if (!known && m_onNewBox)
                m_onNewBox({caption, text});
            // Posted on every pass while the box is visible, also when it is already known.
            // Posting does not wait for the other program, so a busy one cannot hold up the
            // watcher.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(30);
    }
}

// After a timeout the program is killed with exit code 99 and given up to 5 seconds to go;
// *exitCode is then not written. `exitCode` may be null.
bool RunningProgram::Wait(DWORD timeoutMs, DWORD* exitCode)
{
    if (!started)
        return false;
    if (WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 99);
        WaitForSingleObject(info.hProcess, 5000);
        return false;
    }
    if (exitCode)
        GetExitCodeProcess(info.hProcess, exitCode);
    return true;
}

RunningProgram::~RunningProgram()
{
    if (!started)
        return;
    // A wait of 0 ms only asks whether the program has ended. One still running is killed, so a
    // failed test leaves no program behind.
    if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool StartProgram(const std::string& exe, const std::string& arguments, const std::string& folder,
                  RunningProgram* program)
{
    // The program path is quoted because it may hold spaces; `arguments` is added as it stands, so
    // the caller quotes its parts. "/b/app" with "-x" gives "Z:\b\app" in quotes, then -x.
    std::string line = "\"" + WinPath(exe) + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    program->started = CreateProcessA(WinPath(exe).c_str(), &line[0], nullptr, nullptr, FALSE, 0,
                                      nullptr, WinPath(folder).c_str(), &startup, &program->info) != 0;
    return program->started;
}

namespace {

// `title` is borrowed from the caller, which is enough because EnumWindows returns only after its
// last callback.
struct TitleSearch
{
    DWORD processId;
    const char* title;
    HWND found;
};

BOOL CALLBACK FindTitle(HWND window, LPARAM parameter)
{
    TitleSearch* search = reinterpret_cast<TitleSearch*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof(caption));
    // The whole caption must match, and hidden windows count too. Returning FALSE ends the
    // enumeration at the first match.
    if (pid == search->processId && strcmp(caption, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindProcessWindow(DWORD processId, const char* title)
{
    TitleSearch search{processId, title, nullptr};
    EnumWindows(FindTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace updater_test
