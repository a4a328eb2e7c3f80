#include "windows/community/ChatWindow.h"

// Ending a group or one-to-one voice chat; filled in with the voice bridge.
void CChatWindow::CloseGroupVoiceChat()
{
}
