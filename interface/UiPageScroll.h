#pragma once
// A scroll bar as a window that shows a page of lines sees it: how many lines there are
// and how many show, back to the first, and the first line shown. The Direct3D thumb bar
// (UiButtonScrollBar.h) is one; windows that hold no device objects of their own take
// theirs through this. Portable.
#include "interface/UiWindow.h"

class CUiPageScroll : public CUiWindow
{
public:
    CUiPageScroll() = default;
    explicit CUiPageScroll(CNodeBase* parent) : CUiWindow(parent) {}

    virtual void SetItemCount(int itemCount, int visibleCount) = 0;
    virtual void ScrollToStart() = 0;
    // The first line shown.
    virtual int ScrollPosition() const = 0;
};
