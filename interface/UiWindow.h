#pragma once
// The base of every two-dimensional window: a node with an archive to find its pictures
// in and a window procedure that returns 2 when it consumed the input and 1 when it
// passes it on.
#include "interface/UiGeometry.h"
#include "world/NodeBase.h"

#include <cstdint>

class CGameData;
class CGameDataEntry;

class CUiWindow : public CNodeBase
{
public:
    CUiWindow();
    explicit CUiWindow(CNodeBase* parent);
    ~CUiWindow() override;

    static constexpr int kConsumed = 2;
    static constexpr int kPassed = 1;

    virtual int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Borrowed; never freed by the window.
    void SetArchive(CGameData* archive) { archive_ = archive; }
    CGameData* GetArchive() const { return archive_; }
    // The entry of that exact name, or null without an archive or entry.
    CGameDataEntry* FindImage(const char* name) const;

    // A word the base never reads (the building windows keep their tax rate here).
    uint32_t userWord = 0;

protected:
    CGameData* archive_ = nullptr;
};
