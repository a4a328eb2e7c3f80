/*
 * Shows and closes the new-mission box. ShowNext asks the host for the list length, loads the
 * portrait and raises the flag in the main interface. Render works out the corner and stores it in
 * x and y, and WndProc tests clicks against those values, so the close area is where the last
 * drawn frame put it. The portrait's canvas is built on its archive, so the two are replaced and
 * released together.
 */
#include "interface/NewMissionNotice.h"

#include "core/services/GameData.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

#include <cstdio>
#include <string>

std::function<void(CNewMissionNotice*)> g_bindNewMissionNotice;

namespace {

constexpr uint32_t kNoticeButtonDown = 0x0201;
constexpr uint32_t kNoticeTitleColour = 0xFFFF;
constexpr uint32_t kNoticeTextColour = 0xDEDEDE;
constexpr int kNoticeCityState = 9;
constexpr int kNoticeCharacterPanel = 1;

void SetNewMissionFlag(int on)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->newMissionNoticeShown = on;
}

}  // namespace

CNewMissionNotice::CNewMissionNotice(CNodeBase* parent) : CTracedWindow("CNewMissionNotice", parent)
{
    if (g_bindNewMissionNotice)
        g_bindNewMissionNotice(this);
}

CNewMissionNotice::~CNewMissionNotice() = default;

int32_t CNewMissionNotice::InitDeviceObjects()
{
    // Makes the next Render set the fonts of the three text slots again.
    fontsSet_ = 0;
    return CTracedWindow::InitDeviceObjects();
}

int32_t CNewMissionNotice::DeleteDeviceObjects()
{
    // The canvas was made from the archive's pointer, so it goes first. Render draws no portrait
    // after this until LoadPortrait has run again.
    portraitCanvas_.reset();
    portraitArchive_.reset();
    return CTracedWindow::DeleteDeviceObjects();
}

// On a 1024 by 768 screen the corner is (670, 588), or (670, 543) in game state 9.
void CNewMissionNotice::Corner(int screenWidth, int screenHeight, int gameState, int* outX, int* outY)
{
    *outX = screenWidth - kRightOffset;
    *outY = screenHeight - kBottomOffset - (gameState == kNoticeCityState ? kCityLift : 0);
}

int CNewMissionNotice::ShowNext()
{
    const int count = host.newMissionCount ? host.newMissionCount() : 0;
    // An unset hook counts as an empty list. listIndex is not advanced here, so a repeated call
    // looks at the same entry.
    if (listIndex >= count) {
        SetNewMissionFlag(0);
        listIndex = 0;
        return 0;
    }
    // With the character panel open the flag stays as it was, yet the result is still 1: it
    // reports that an entry exists, not that the box is visible. A failed portrait load does not
    // stop the notice either; the box then appears without the picture.
    if (g_pMainInterface == nullptr || g_pMainInterface->right.type != kNoticeCharacterPanel) {
        LoadPortrait(kPortraitNumber);
        SetNewMissionFlag(1);
    }
    return 1;
}

bool CNewMissionNotice::LoadPortrait(int number)
{
    // The old portrait is dropped before anything can fail, so a failed load never leaves the
    // earlier one on display.
    portraitCanvas_.reset();
    portraitArchive_.reset();
    portraitName_[0] = '\0';
    if (!g_hudCanvasFactory)
        return false;
    const std::string folder = g_pMainInterface != nullptr ? g_pMainInterface->textureFolder : ".\\Res-Tex\\";
    auto archive = std::make_unique<CGameData>();
    archive->SetFile((folder + "npc.tex").c_str(), 0, nullptr, 0, 0);
    std::snprintf(portraitName_, sizeof portraitName_, "%04d", number);
    // Number 5 looks up "0005". Until the entry is found the archive belongs to the local pointer,
    // which frees it on this return.
    if (archive->Load() != 1 || archive->Find(portraitName_) == nullptr) {
        portraitName_[0] = '\0';
        return false;
    }
    portraitArchive_ = std::move(archive);
    portraitCanvas_ = g_hudCanvasFactory(portraitArchive_.get());
    if (portraitCanvas_ == nullptr)
        return false;
    // Restored at once, as the portrait is made while the device objects exist.
    portraitCanvas_->RestoreDeviceObjects();
    return true;
}

void CNewMissionNotice::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = MainHudCanvas();
    if (canvas == nullptr)
        return;
    Corner(canvas->ScreenWidth(), canvas->ScreenHeight(), g_pMainInterface->GameState(), &x, &y);
    // Left until a canvas is at hand; if Render returned early above, the flag is still 0 and the
    // next frame tries again.
    if (!fontsSet_) {
        for (int i = 0; i < 3; ++i)
            canvas->SetTextFont(kFirstSlot + i, 9, 4, 0, 256, 32);
        fontsSet_ = 1;
    }
    canvas->DrawImage("qback", float(x), float(y));
    if (portraitCanvas_ != nullptr && portraitName_[0] != '\0') {
        // The portrait draws with the sprite of its own archive: the background's pass ends first.
        canvas->Flush();
        portraitCanvas_->DrawImage(portraitName_, float(x + 15), float(y + 27), 0xFFFFFFFF, nullptr, 0.5f, 0.5f);
    }
    canvas->DrawTextLine(kFirstSlot, float(x + 121), float(y + 29), " New mission has become available ", kNoticeTitleColour);
    canvas->DrawTextLine(kFirstSlot + 1, float(x + 120), float(y + 49), " Press mission button on the screen to",
                         kNoticeTextColour);
    canvas->DrawTextLine(kFirstSlot + 2, float(x + 120), float(y + 65), " check the mission.", kNoticeTextColour);
    // Guards the division against zero. The step is a whole number of pixels: divisor 2 gives 12,
    // so position 2 puts the picture 24 below its start, and a divisor above 25 keeps it still.
    const int divisor = scrollDivisor != 0 ? scrollDivisor : 1;
    canvas->DrawImage("c_scrlb", float(x + 331), float(y + 51 + (25 / divisor) * scrollPosition));
}

int CNewMissionNotice::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message != kNoticeButtonDown)
        return kPassed;
    // The point as the message gives it, not mirrored.
    const int px = int(uint32_t(lParam) & 0xFFFF), py = int((uint32_t(lParam) >> 16) & 0xFFFF);
    // The bounds are exclusive, so the close area covers x + 336 to x + 346 and y + 5 to y + 14.
    if (x + 335 < px && px < x + 347 && y + 4 < py && py < y + 15) {
        SetNewMissionFlag(0);
        listIndex = 0;
        return kConsumed;
    }
    return kPassed;
}
