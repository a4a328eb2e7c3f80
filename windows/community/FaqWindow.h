#pragma once
// The help desk: a movable window over the questions and answers of FAQ_MAIN.txt and
// FAQ_SUB.txt. The player types a keyword into its search box, the matching questions are
// listed, and the answer of the one clicked is shown word-wrapped below the list. The main
// interface makes it with its other children and shows it while its FAQ flag is set (the
// chat side menu's FAQ row toggles the flag). It draws through the main interface's canvas
// and reaches the rest of the client through its host hooks, so it is portable.
#include "interface/TracedWindow.h"
#include "windows/community/FaqBook.h"
#include "windows/community/ListScroll.h"
#include "world/Hook.h"

#include <cstdint>
#include <string>
#include <vector>

class CHudCanvas;

class CFaqWindow : public CTracedWindow
{
public:
    static constexpr int kWidth = 418;
    static constexpr int kHeight = 512;
    static constexpr int kRows = 12;
    static constexpr int kAnswerLines = 8;
    static constexpr int kFrontType = 10;
    // The input method's candidate list belongs to this window while it shows the search.
    static constexpr int kImeOwner = 3;
    static constexpr size_t kSearchBytes = 58;
    static constexpr uint32_t kTextColour = 0xDEDEDE;
    static constexpr uint32_t kSelectedColour = 0x010101;
    // Search button states.
    static constexpr int kButtonNormal = 0, kButtonHover = 1, kButtonPressed = 2;

    explicit CFaqWindow(CNodeBase* parent = nullptr);
    ~CFaqWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Appends a file's entries; false when it cannot be opened.
    bool LoadFaqFile(const char* fileName);
    // Appends the rows of the questions that hold the keyword.
    void Search(const char* keyword);
    // The answer lines become the wrapped text.
    void WrapText(const char* text);

    struct Host {
        CHook<CHudCanvas*()> canvas{"FaqWindow.canvas"};
        CHook<void(int* x, int* y)> mirrorPoint{"FaqWindow.mirrorPoint"};
        CHook<void(int* x, int* y)> cursorPoint{"FaqWindow.cursorPoint"};
        // The main interface's FAQ flag.
        CHook<int()> shown{"FaqWindow.shown"};
        CHook<void(int shown)> setShown{"FaqWindow.setShown"};
        CHook<void(int type)> bringToFront{"FaqWindow.bringToFront"};
        // The application's text-entry flag, the chat line's own input and the shared edit.
        CHook<void(int active)> setTextInputActive{"FaqWindow.setTextInputActive"};
        CHook<int()> chatInputActive{"FaqWindow.chatInputActive"};
        CHook<void()> resetChatInput{"FaqWindow.resetChatInput"};
        CHook<std::string(uint32_t message, uintptr_t wParam, intptr_t lParam)> editMessage{"FaqWindow.editMessage"};
        CHook<void(const std::string& text)> setEditText{"FaqWindow.setEditText"};
        CHook<int()> imeOwner{"FaqWindow.imeOwner"};
        CHook<void(int owner)> setImeOwner{"FaqWindow.setImeOwner"};
        CHook<void(int x, int y)> drawImeCandidates{"FaqWindow.drawImeCandidates"};
        // The own character's current whisper partner ("" when none).
        CHook<std::string()> whisperPartner{"FaqWindow.whisperPartner"};
    } host;

    CFaqBook book;                      // all entries, read once
    std::vector<FaqRow> rows;           // the question list of the last search
    std::vector<std::string> answerLines;
    char searchCopy[1024] = {};
    char searchText[1024] = {};
    int searchActive = 0;
    int x = 0, y = 0;
    int selectedRow = -1;
    int buttonState = kButtonNormal;
    int dragging = 0;
    int dragStartX = 0, dragStartY = 0, dragMouseX = 0, dragMouseY = 0;
    CListScroll listBar;
    CListScroll answerBar;
    int filesRead = 0;

private:
    enum class SearchStart { Enter, Button, SearchBox };

    CHudCanvas* Canvas() const;
    bool Shown() const;
    void PlaceBars();
    void StartSearch(SearchStart how);
    void SelectRow(int row);
    void EndTextEntry();
    void Hide();
    void BringToFront();
    int OnText(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int OnButtonDown(int px, int py);
    int OnButtonUp(int px, int py);
    int OnMouseMove(int px, int py);
    int OfferToBars(uint32_t message, uintptr_t wParam, int px, int py);
    bool Inside(int px, int py, int left, int top, int right, int bottom) const;
};
