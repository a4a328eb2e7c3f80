#pragma once
// Helpers of the updater's Windows tests: Unix-side servers started from under Wine,
// files, registry values, and a watcher that reads and answers message boxes.
#include "core/services/WindowsHeaders.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updater_test {

// "/a/b" -> "Z:\a\b" (Wine maps the Unix root to drive Z:).
std::string WinPath(const std::string& unixPath);
std::string Env(const char* name);
// A fresh, empty Unix folder below the build tree's updater test area.
std::string MakeCaseFolder(const std::string& name);

std::string ReadAll(const std::string& unixPath);
bool WriteAll(const std::string& unixPath, const std::string& bytes);
bool Exists(const std::string& unixPath);

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();
// Whether something accepts connections on 127.0.0.1:port within the time.
bool WaitForListener(int port, DWORD timeoutMs);
bool WaitForNoListener(int port, DWORD timeoutMs);

// A Unix program started through /bin/sh (Wine gives no waitable handle for Unix
// processes). Control files beside `controlBase` tell that it started (".started"),
// ask it to stop (".stop") and tell that it ended (".done").
class CUnixProcess
{
public:
    CUnixProcess() = default;
    ~CUnixProcess() { Stop(); }
    // `command` is a shell command line without double quotes.
    bool Start(const std::string& command, const std::string& controlBase);
    // Ends the program and waits until it has ended.
    void Stop();

private:
    std::string m_base;
};

// Port 15100 is one per machine, and another build tree's tests may be using it: the
// holder keeps a machine-wide lock (flock on a file in /tmp) from Start until Stop.
// False with the reason when the lock was not had within `timeoutMs`.
bool HoldPreServerPort(CUnixProcess* holder, const std::string& folder, DWORD timeoutMs,
                       std::string* why);

// The stand-in pre server (the native tool named by YVEX_STANDIN) on port 15100 with a
// script. False with the reason when it is missing or does not start listening.
bool StartPreServer(CUnixProcess* process, const std::string& folder, const std::string& script,
                    std::string* why);

// The download servers of the tests on 127.0.0.1: Python's HTTP server over folder/http and
// pyftpdlib over folder/ftp with one writable account. Each picks a free port, stores it in
// *port and returns once the server listens (false when it did not start). Their logs,
// one line per request or session, go to folder/http-server.log and folder/ftp-server.log.
bool StartHttpServer(CUnixProcess* process, const std::string& folder, int* port);
bool StartFtpServer(CUnixProcess* process, const std::string& folder, const char* user,
                    const char* password, int* port);

// HKEY_CURRENT_USER / HKEY_LOCAL_MACHINE values.
bool SetString(HKEY root, const std::string& key, const char* name, const std::string& value);
bool SetDword(HKEY root, const std::string& key, const char* name, DWORD value);
bool GetString(HKEY root, const std::string& key, const char* name, std::string* value);
void DeleteValue(HKEY root, const std::string& key, const char* name);
void DeleteTree(HKEY root, const std::string& key);

// Reads every message box that a process opens and answers it with OK.
struct SeenBox
{
    std::string caption;
    std::string text;
};

class CBoxWatcher
{
public:
    // `onNewBox`, when given, runs on the watcher's thread for each new box before it is
    // answered: the program under test waits in the box meanwhile.
    explicit CBoxWatcher(DWORD processId, std::function<void(const SeenBox&)> onNewBox = nullptr);
    ~CBoxWatcher();
    std::vector<SeenBox> Boxes();
    // Waits until a box whose text contains `part` was seen.
    bool WaitForBox(const std::string& part, DWORD timeoutMs);

private:
    void Run();
    DWORD m_processId;
    std::function<void(const SeenBox&)> m_onNewBox;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<SeenBox> m_boxes;
    std::vector<HWND> m_answered;
    std::thread m_thread;
};

// A started Windows program.
struct RunningProgram
{
    PROCESS_INFORMATION info = {};
    bool started = false;
    // Waits for its end; false when it did not end in time (it is then killed).
    bool Wait(DWORD timeoutMs, DWORD* exitCode);
    ~RunningProgram();
};

bool StartProgram(const std::string& exe, const std::string& arguments, const std::string& folder,
                  RunningProgram* program);

// The top-level window of the process with the given title, or null.
HWND FindProcessWindow(DWORD processId, const char* title);

} // namespace updater_test
