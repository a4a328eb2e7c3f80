#pragma once
// The state of the link to the voice-chat program: its window, the voice servers of the
// login answer and the state word (0 after a game end).
#include "core/WindowsHeaders.h"

#include <cstdint>

#include "handlers/VoiceServers.h"

struct VoiceChatState {
    HWND programWindow = nullptr;   // the voice-chat program's window, null while none
    VoiceServers servers;
    int32_t state = 0;
};
