/*
 * Gives tests a background thread that answers message boxes, a temporary folder tied to an
 * object's lifetime, a binary file writer and a window wait. The watcher's thread runs from
 * construction to destruction and shares its list of boxes with the test under a mutex. The window
 * wait polls on the caller's own thread.
 */
#include "FrameworkTestSupport.h"

#include "tests/support/ProcessBoxes.h"
#include "tests/support/TempFolders.h"

#include <cstdio>

// The thread starts here, so m_thread must stay the last member declared: the flag, mutex and list
// it uses are then built before it.
MessageBoxWatcher::MessageBoxWatcher() : m_thread([this] { Loop(); }) {}

MessageBoxWatcher::~MessageBoxWatcher()
{
    m_stop = true;
    m_thread.join();
}

std::vector<SeenMessageBox> MessageBoxWatcher::Seen()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_seen;
}

void MessageBoxWatcher::Loop()
{
    std::vector<HWND> answered;
    while (!m_stop)
    {
        for (HWND box : VisibleBoxesOf(GetCurrentProcessId()))
        {
            bool known = false;
            for (HWND a : answered)
                known = known || a == box;
            if (known && IsWindow(box))
                continue;
            char title[256] = "";
            char text[2048] = "";
            GetWindowTextA(box, title, sizeof title);
            // The message text is the static control with id 0xFFFF.
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                m_seen.push_back({title, text});
            }
            answered.push_back(box);
            // Posting does not wait for the box to close, so the next pass may meet it again; the
            // answered list prevents a second record.
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        Sleep(20);
    }
}

TempFolder::TempFolder() : m_path(CreateTempFolder("yvex-frame")) {}

TempFolder::~TempFolder()
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((m_path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::string name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string full = m_path + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(full.c_str());
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    // RemoveDirectoryA takes only an empty folder, so the contents go first.
    RemoveDirectoryA(m_path.c_str());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    return ok;
}

HWND WaitForWindow(const char* windowClass, const char* title, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        HWND window = FindWindowA(windowClass, title);
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32
        // ms.
        if (window != nullptr || GetTickCount() - start > timeoutMs)
            return window;
        Sleep(50);
    }
}
