#pragma once
// The chat window of the in-game interface. So far it holds what others read of it: the
// lines it shows (newest first) and the height of its chat area in pixels; input,
// prefixes and drawing come with the chat work. Portable.
#include <cstdint>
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

    // A line printed for the player, kept with its kind and colour (filing by kind into
    // tabs, banners and whisper windows comes with the chat work).
    struct Line {
        int kind;
        std::string text;
        uint32_t colour;
        std::string whisperPartner;
        int whisperData;
    };
    void AddLine(int kind, const char* text, uint32_t colour, const char* whisperPartner,
                 int whisperData);
    // Leaves chat input mode (a click outside the input strip).
    void CancelInput() { inputActive = 0; }

    // Sends what the player typed: Return while typing in the chat strip calls it with the
    // typed line in the window's editor (channel prefixes, whispers and slash commands).
    void SubmitInput();
    // Ends the running voice chat by its group mode: formation, brigade or one-to-one.
    void CloseGroupVoiceChat();

    // Puts a line on top of the shown lines.
    void AddShownLine(const std::string& text);
    // The shown lines' texts, newest first; valid until the lines change.
    std::vector<const char*> ShownLines() const;

    std::vector<std::string> shownLines;   // newest first
    std::vector<Line> lines;               // as printed, oldest first
    int inputActive = 0;                   // 1 while the chat input strip takes typing
    int chatAreaHeight = 0;
};

// The chat window while it exists, else null.
extern CChatWindow* g_pChatWindow;
