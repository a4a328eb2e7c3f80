#pragma once
// The chat window of the in-game interface. So far it holds what others read of it: the
// lines it shows (newest first) and the height of its chat area in pixels; input,
// prefixes and drawing come with the chat work. Portable.
#include <string>
#include <vector>

class CChatWindow
{
public:
    // Sets g_pChatWindow.
    CChatWindow();
    ~CChatWindow();
    CChatWindow(const CChatWindow&) = delete;
    CChatWindow& operator=(const CChatWindow&) = delete;

    // Puts a line on top of the shown lines.
    void AddShownLine(const std::string& text);
    // The shown lines' texts, newest first; valid until the lines change.
    std::vector<const char*> ShownLines() const;

    std::vector<std::string> shownLines;   // newest first
    int chatAreaHeight = 0;
};

// The chat window while it exists, else null.
extern CChatWindow* g_pChatWindow;
