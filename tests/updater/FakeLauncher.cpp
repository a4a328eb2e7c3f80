// Stand-in for the separate launcher program in the updater's tests. Each start appends
// one line to "launcher-runs.txt" in its own folder: the marker at the end of its own
// file (tests append "MARK:<name>" to tell an old launcher from a new one) and its
// command line. It also serves as the tests' web browser, which gets the page address
// as its argument. Plain Win32 and no C++ library: the tests download it often, so it
// is kept small.
#include "core/services/WindowsHeaders.h"

namespace {

void Append(char* line, size_t size, const char* text)
{
    size_t n = lstrlenA(line);
    while (*text && n + 1 < size)
        line[n++] = *text++;
    line[n] = '\0';
}

// The text after the last "MARK:" in the file's final 64 bytes, up to a line end.
void MarkerOf(const char* path, char* marker, size_t size)
{
    lstrcpynA(marker, "none", static_cast<int>(size));
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER length;
    GetFileSizeEx(file, &length);
    LONGLONG tail = length.QuadPart < 64 ? length.QuadPart : 64;
    LARGE_INTEGER at;
    at.QuadPart = length.QuadPart - tail;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    char bytes[65] = {};
    DWORD read = 0;
    ReadFile(file, bytes, static_cast<DWORD>(tail), &read, nullptr);
    CloseHandle(file);
    for (int i = static_cast<int>(read) - 5; i >= 0; --i) {
        if (bytes[i] == 'M' && bytes[i + 1] == 'A' && bytes[i + 2] == 'R' && bytes[i + 3] == 'K' &&
            bytes[i + 4] == ':') {
            size_t n = 0;
            for (const char* p = bytes + i + 5; p < bytes + read && *p != '\r' && *p != '\n' && n + 1 < size; ++p)
                marker[n++] = *p;
            marker[n] = '\0';
            return;
        }
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char marker[32];
    MarkerOf(self, marker, sizeof(marker));

    char log[MAX_PATH + 32];
    lstrcpynA(log, self, MAX_PATH);
    for (int i = lstrlenA(log) - 1; i >= 0 && log[i] != '\\' && log[i] != '/'; --i)
        log[i] = '\0';
    Append(log, sizeof(log), "launcher-runs.txt");

    char line[2048] = "ran ";
    Append(line, sizeof(line), marker);
    Append(line, sizeof(line), " args=[");
    Append(line, sizeof(line), commandLine);
    Append(line, sizeof(line), "]\r\n");

    HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(lstrlenA(line)), &written, nullptr);
        CloseHandle(file);
    }
    return 0;
}
