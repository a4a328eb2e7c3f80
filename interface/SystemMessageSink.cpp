/*
 * Both AddMessage overloads make the same checks and then hand the line straight to the chat
 * window, returning 1 when it was handed on and 0 when it was dropped.
 */
#include "interface/SystemMessageSink.h"

#include "interface/InterfaceRoot.h"
#include "windows/community/ChatWindow.h"

CSystemMessageSink::CSystemMessageSink() : CLifecycleNode("CSystemMessageSink") {}

CSystemMessageSink::~CSystemMessageSink() = default;

int CSystemMessageSink::AddMessage(const char* text, uint32_t colour, int lineKind,
                                   const char* whisperPartner, int whisperData)
{
    // Before the game is entered and after it is left there is nobody to show the line to;
    // it is not queued for later.
    if (text == nullptr || g_pInterfaceRoot == nullptr || !g_pInterfaceRoot->HasMainInterface() ||
        g_pChatWindow == nullptr)
        return 0;
    g_pChatWindow->AddLine(lineKind, text, colour, whisperPartner, whisperData);
    return 1;
}

int CSystemMessageSink::AddMessage(const char* text, uint32_t colour, int lineKind,
                                   const char* whisperPartner, const char* whisperSender)
{
    // The tests run left to right, so the interface root is known to exist before HasMainInterface
    // is called on it.
    if (text == nullptr || g_pInterfaceRoot == nullptr || !g_pInterfaceRoot->HasMainInterface() ||
        g_pChatWindow == nullptr)
        return 0;
    g_pChatWindow->AddLine(lineKind, text, colour, whisperPartner, whisperSender);
    return 1;
}

void CSystemMessageSink::Tick()
{
    CNodeBase::Tick();
    // Counting restarts from zero on each tick; a child attached after it is not seen by Render
    // until the next one.
    childCount = 0;
    for (CNodeBase* child = firstChild; child != nullptr; child = child->next)
        ++childCount;
}

void CSystemMessageSink::Render()
{
    if (childCount != 0)
        CNodeBase::Render();
}
