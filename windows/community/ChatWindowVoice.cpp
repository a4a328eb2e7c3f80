#include "windows/community/ChatWindow.h"

#include "handlers/VoiceBridge.h"

// The voice bridge knows the group mode, the voice flags and who may close the group call
// for everyone; without a bridge (no client around the window) there is nothing to end.
void CChatWindow::CloseGroupVoiceChat()
{
    if (g_pVoiceBridge != nullptr)
        g_pVoiceBridge->CloseGroupVoiceChat();
}
