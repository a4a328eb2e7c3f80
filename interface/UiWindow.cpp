/*
 * Supplies the defaults for windows: input is passed on, and a picture lookup without an archive
 * or name gives null.
 */
#include "interface/UiWindow.h"

#include "core/services/GameData.h"

CUiWindow::CUiWindow() = default;

CUiWindow::CUiWindow(CNodeBase* parent) : CNodeBase(parent) {}

CUiWindow::~CUiWindow() = default;

int CUiWindow::WndProc(uint32_t, uintptr_t, intptr_t)
{
    return kPassed;
}

CGameDataEntry* CUiWindow::FindImage(const char* name) const
{
    if (archive_ == nullptr || name == nullptr)
        return nullptr;
    return archive_->Find(name);
}
