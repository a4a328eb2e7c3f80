#pragma once
// Helpers of the framework and client-process tests: a watcher that reads and dismisses
// the message boxes a test provokes, folders and processes under Wine.
#include "core/services/WindowsHeaders.h"

#include "tests/support/NativeTools.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox
{
    std::string title;
    std::string text;
};

// Polls for message boxes of this process, records caption and text, and presses OK.
class MessageBoxWatcher
{
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    std::vector<SeenMessageBox> Seen();

private:
    void Loop();
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<SeenMessageBox> m_seen;
    std::thread m_thread;
};

// A fresh folder below the system's temporary folder; removed with its files.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

bool WriteFileBytes(const std::string& path, const std::string& bytes);

// WindowsPathOf: tests/support/NativeTools.h.

// Finds a top-level window by class and title, waiting up to `timeoutMs`.
HWND WaitForWindow(const char* windowClass, const char* title, DWORD timeoutMs);
