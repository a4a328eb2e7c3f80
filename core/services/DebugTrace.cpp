/*
 * Formats one trace line in a stack buffer and passes it to a window looked up on each call, so no
 * handle is kept between calls.
 */
#include "core/services/DebugTrace.h"

#include "core/services/WindowsHeaders.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int DbgOut(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // A negative count means the formatting failed, so nothing is sent.
    if (n < 0)
        return 0;
    text[sizeof(text) - 1] = '\0';

    HWND window = FindWindowA("Client DebugOut Window", "Client DebugOutput 20020805");
    if (!window)
        return 0;

    COPYDATASTRUCT data;
    data.dwData = 0;
    // Counts the zero byte too: "abc" goes out as 4 bytes.
    data.cbData = static_cast<DWORD>(strlen(text) + 1);
    data.lpData = text;
    DWORD_PTR answer = 0;
    // A bounded send instead of a plain SendMessage: the window is outside our control.
    if (!SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, kDbgOutTimeoutMs, &answer))
        return 0;
    return static_cast<int>(answer);
}
