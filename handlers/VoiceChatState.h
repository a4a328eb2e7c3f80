#pragma once
// The state of the link to the voice-chat program. Holds its window so far; the link
// itself comes with the message-handling work.
#include <windows.h>

struct VoiceChatState {
    HWND programWindow = nullptr;   // the voice-chat program's window, null while none
};
