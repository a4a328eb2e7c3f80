#include "windows/community/ChatWindow.h"

// Submission of the typed line; filled in with the chat commands.
void CChatWindow::SubmitInput()
{
}
