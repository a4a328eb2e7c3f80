/*
 * Wraps a combo box whose entry index, data value and badge index are all the rank code. The
 * constructor fills the box, the device calls go to the box and then to each badge, and a choice
 * made through Input is collected by TakeChoice.
 */
#include "interface/RankComboChooser.h"

#include "core/services/GameRules.h"
#include "interface/UiImage.h"

#include <cstdio>

CRankComboChooser::CRankComboChooser(CGameData* archive)
    : combo_(nullptr, 0, 0, kWidth, kLineHeight, -1)
{
    // Set before the loop, because the badges are created through the combo box as their window.
    combo_.SetArchive(archive);
    char name[8];
    for (int rank = 0; rank < kRanks; ++rank) {
        std::snprintf(name, sizeof name, "gr%02d", rank);
        badges_[rank] = CreateWindowImage(&combo_, name);
        combo_.AddItem(GetBrigadeRankName(rank), badges_[rank], rank);
    }
    combo_.InitDeviceObjects();
}

CRankComboChooser::~CRankComboChooser()
{
    combo_.DeleteDeviceObjects();
    for (CUiImage*& badge : badges_)
        DeleteWindowImage(badge);
}

void CRankComboChooser::Restore()
{
    combo_.RestoreDeviceObjects();
    for (CUiImage* badge : badges_)
        badge->RestoreDeviceObjects();
}

void CRankComboChooser::Invalidate()
{
    combo_.InvalidateDeviceObjects();
    for (CUiImage* badge : badges_)
        badge->InvalidateDeviceObjects();
}

void CRankComboChooser::Place(int x, int y)
{
    combo_.x = x;
    combo_.y = y;
}

void CRankComboChooser::Show(int rank)
{
    // A rank outside 0..11 selects -1 instead of a missing entry.
    combo_.selected = rank >= 0 && rank < kRanks ? rank : -1;
}

int CRankComboChooser::Input(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return combo_.WndProc(message, wParam, lParam);
}

bool CRankComboChooser::TakeChoice(int* rank)
{
    if (!combo_.changed)
        return false;
    // Clearing the flag hands each change out once; without one, *rank stays untouched.
    combo_.changed = 0;
    *rank = combo_.GetSelectedData();
    return true;
}

void CRankComboChooser::Render()
{
    combo_.RenderSelection(0);
}
