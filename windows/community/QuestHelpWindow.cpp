/*
 * Lays out and draws a centred help window and carries the device lifecycle through to its image
 * caches. InitDeviceObjects makes the caches through the host and places the window; the restore,
 * invalidate and delete steps then run on the caches before the base class. DeleteDeviceObjects
 * also frees the caches, so a later InitDeviceObjects makes them anew.
 */
#include "windows/community/QuestHelpWindow.h"

#include "interface/HudCanvas.h"
#include "interface/UiWindow.h"

#include <cstdio>

namespace
{
constexpr int kFirstLineSlot = 8720;   // canvas text slots of the eleven lines
}


// A window just made has no host yet: it stands centred on 800 x 600 until
// InitDeviceObjects places it on the canvas.
CQuestHelpWindow::CQuestHelpWindow(CNodeBase* parent) : CTracedWindow("CQuestHelpWindow", parent)
{
    Centre(nullptr);
}

CQuestHelpWindow::~CQuestHelpWindow()
{
    // Frees caches still held when DeleteDeviceObjects has not run; after it the entries are null
    // and deleting them does nothing.
    for (CUiWindow*& cache : imageCaches) {
        delete cache;
        cache = nullptr;
    }
}

void CQuestHelpWindow::Centre(const CHudCanvas* canvas)
{
    const int width = canvas != nullptr ? canvas->ScreenWidth() : 800;
    const int height = canvas != nullptr ? canvas->ScreenHeight() : 600;
    // On 800 x 600 this gives x = 106 (213 / 2 rounded down) and y = 153.
    x = (width - kWidth) / 2;
    y = (height - kHeight) / 2;
}

void CQuestHelpWindow::StepCaches(int32_t (CNodeBase::*step)())
{
    // An entry stays null when the host made no cache for it, so it is skipped. The results of the
    // steps are dropped.
    for (CUiWindow* cache : imageCaches)
        if (cache != nullptr)
            (cache->*step)();
}

int32_t CQuestHelpWindow::InitDeviceObjects()
{
    // Fills only null entries, so a repeated call keeps the caches it has instead of leaking them.
    for (int i = 0; i < kImageCaches; ++i)
        if (imageCaches[i] == nullptr && host.makeImageCache)
            imageCaches[i] = host.makeImageCache(kCacheArchives[i]);
    StepCaches(&CNodeBase::InitDeviceObjects);
    Centre(host.canvas ? host.canvas() : nullptr);
    return CTracedWindow::InitDeviceObjects();
}

int32_t CQuestHelpWindow::RestoreDeviceObjects()
{
    if (CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr)
        for (int i = 0; i < kLines; ++i)
            canvas->SetTextFont(kFirstLineSlot + i, 9, 0, 0, 256, 32);
    StepCaches(&CNodeBase::RestoreDeviceObjects);
    return CTracedWindow::RestoreDeviceObjects();
}

int32_t CQuestHelpWindow::InvalidateDeviceObjects()
{
    StepCaches(&CNodeBase::InvalidateDeviceObjects);
    return CTracedWindow::InvalidateDeviceObjects();
}

int32_t CQuestHelpWindow::DeleteDeviceObjects()
{
    StepCaches(&CNodeBase::DeleteDeviceObjects);
    // The caches run their own delete step above before they are freed. Nulling the entries keeps
    // the destructor from freeing them twice.
    for (CUiWindow*& cache : imageCaches) {
        delete cache;
        cache = nullptr;
    }
    return CTracedWindow::DeleteDeviceObjects();
}

// Drawn only while shown (the main interface checks the same flag): the title, the page,
// the three buttons in their states and the lines.
void CQuestHelpWindow::Render()
{
    CTracedWindow::Render();
    if (!shown)
        return;
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas == nullptr)
        return;
    canvas->DrawImage("mititle", float(x), float(y));
    canvas->DrawImage("miback", float(x), float(y + 20));
    char name[16];
    // The mask keeps the digit within 0 to 3, so state 3 draws "miok3" and the name fits its
    // buffer.
    std::snprintf(name, sizeof name, "miok%d", okState & 3);
    canvas->DrawImage(name, float(x + kWidth - 60), float(y + kHeight - 24));
    std::snprintf(name, sizeof name, "miprev%d", previousState & 3);
    canvas->DrawImage(name, float(x + 20), float(y + kHeight - 24));
    std::snprintf(name, sizeof name, "minext%d", nextState & 3);
    canvas->DrawImage(name, float(x + 80), float(y + kHeight - 24));
    // Lines stand 20 pixels apart, from y + 40 to y + 240, which leaves the button row at y + 270
    // clear. Each must be terminated within its 40 bytes.
    for (int i = 0; i < kLines; ++i)
        if (lines[i][0] != '\0')
            canvas->DrawTextLine(kFirstLineSlot + i, float(x + 20), float(y + 40 + 20 * i), lines[i], 0xFFFFFF);
}

int CQuestHelpWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class sees the message, but its answer is dropped: the result is 1 whether the
    // window is shown or not.
    CTracedWindow::WndProc(message, wParam, lParam);
    return 1;
}
