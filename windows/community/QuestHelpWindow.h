#pragma once
// The quest help window: a 587 x 294 window set aside for quest help pages, with a title
// and page picture, OK, previous and next buttons, eleven text lines and pictures from three
// numbered archives. The main interface runs its device lifecycle and draws it and offers it
// input only while its shown flag is set. Nothing in the client gives it a quest, lines or
// pictures, so it stays hidden; were it to show a page, the own craft reads PageShown and
// holds its throttle down while the player reads. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>

class CHudCanvas;
class CUiWindow;

class CQuestHelpWindow : public CTracedWindow
{
public:
    explicit CQuestHelpWindow(CNodeBase* parent = nullptr);
    ~CQuestHelpWindow() override;

    static constexpr int kWidth = 587, kHeight = 294;
    static constexpr int kLines = 11, kLineBytes = 40;
    static constexpr int kImageCaches = 3;
    static constexpr const char* kCacheArchives[kImageCaches] = {"questnpc.tex", "questhelp.tex", "questtitle.tex"};

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // True only while the window is shown with a page in it.
    bool PageShown() const { return shown != 0 && pageShown != 0; }

    struct Host {
        CHook<CHudCanvas*()> canvas{"QuestHelpWindow.canvas"};
        // A numbered image cache on an archive of the texture folder (owned by the window).
        CHook<CUiWindow*(const char* archive)> makeImageCache{"QuestHelpWindow.makeImageCache"};
    } host;

    int x = 0, y = 0;
    int shown = 0;
    int pageShown = 0;
    // Button states: 0 hover, 1 pressed, 2 disabled, 3 normal.
    int okState = 3, previousState = 2, nextState = 2;
    char lines[kLines][kLineBytes] = {};
    CUiWindow* imageCaches[kImageCaches] = {};

private:
    // Centres the window on the canvas's screen (800 x 600 without a canvas).
    void Centre(const CHudCanvas* canvas);
    void StepCaches(int32_t (CNodeBase::*step)());
};
