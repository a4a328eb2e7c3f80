#include "windows/community/ChatWindow.h"

CChatWindow* g_pChatWindow = nullptr;

CChatWindow::CChatWindow()
{
    g_pChatWindow = this;
}

CChatWindow::~CChatWindow()
{
    if (g_pChatWindow == this)
        g_pChatWindow = nullptr;
}

void CChatWindow::AddShownLine(const std::string& text)
{
    shownLines.insert(shownLines.begin(), text);
}

std::vector<const char*> CChatWindow::ShownLines() const
{
    std::vector<const char*> texts;
    texts.reserve(shownLines.size());
    for (const std::string& line : shownLines)
        texts.push_back(line.c_str());
    return texts;
}

void CChatWindow::AddLine(int kind, const char* text, uint32_t colour, const char* whisperPartner,
                          int whisperData)
{
    lines.push_back({kind, text != nullptr ? text : "", colour,
                     whisperPartner != nullptr ? whisperPartner : "", whisperData});
}
