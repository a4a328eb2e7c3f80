#pragma once
// The private conversation with one whisper partner: a minimised bar stacked above the
// chat strip at the right, or an expanded window that can be moved, resized, scrolled and
// typed into (Return sends the line to the partner). Owned, fed, ordered and drawn by the
// chat window, whose canvas and host it uses. Portable.
#include "interface/UiWindow.h"
#include "windows/community/ChatLineBuffer.h"

#include <cstdint>

class CChatWindow;

class CWhisperWindow : public CUiWindow
{
public:
    // The window procedure's answer that asks the owner to close the window.
    static constexpr int kClose = 0;
    static constexpr int kBarWidth = 140;
    static constexpr int kBarHeight = 19;
    static constexpr int kBarStep = 22;
    static constexpr uint32_t kNameColour = 0xDC92DC;
    static constexpr int kInputClipWidth = 279;   // pixels of the typed line shown

    explicit CWhisperWindow(CChatWindow* owner);
    ~CWhisperWindow() override;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void AddLine(const char* text, uint32_t colour);
    void RequestFront(int flag);
    void ClearInputState();
    // Fixes the number of row texts for the current height (device restores only).
    void RebuildRows();
    // The bar's top-left corner from the owner's anchor and the z key.
    int BarX() const;
    int BarY() const;
    // The conversation rows drawn at the current height.
    int VisibleRows() const;

    CChatWindow* owner;
    int zKey = 0;
    char partnerName[21] = {};
    int open = 0;
    int focus = 0;
    int moving = 0;
    int frontRequest = 0;
    int thumbDragging = 0;
    int blinkPhase = 1;
    int unseen = 1;
    int minimisePressed = 1, closePressed = 0, barPressed = 0;
    int dragMode = 0;
    int width = 300, height = 200;
    int x = 200, y = 200;
    int dragStartX = 0, dragStartY = 0, dragStartWidth = 0, dragStartHeight = 0;
    int cursorKind = 0;
    int thumb = 141;
    int thumbStart = 141;
    float blinkTimer = 1.0f;
    int dragMouseX = 0, dragMouseY = 0;
    int rowTexts = 13;               // row text objects made at the last restore
    char inputLine[256] = {};
    CChatLineBuffer lines;
    // The owner's running number of the last line that arrived here: the minimised window
    // with the lowest one is the one a new partner replaces.
    uint64_t lastLineSerial = 0;
    // First canvas text slot of this window (the partner name and input line, then rows).
    int slotBase = 4000;

private:
    void DrawPiece(const char* name, int px, int py, int w = 0, int h = 0);
    void DrawFrame(int fx, int fy, int w, int h);
    void DrawBar(int bx, int by, int w, int h);
    void RecomputeThumb();
    int OnText(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int OnKey(uintptr_t wParam);
    int OnPressExpanded(int u, int t);
    int OnReleaseExpanded(int u, int t);
    int OnMoveExpanded(int u, int t);
    int CursorFor(int u, int t) const;
    void SendInput();
    void SetCursor(int kind);
    bool InStripButton(int u, int t) const;
};
