#pragma once
// One row's rank chooser on the brigade page. In the client it is the interface
// framework's combo box holding the twelve ranks (name, badge, rank code); the page only
// places it, tells it which rank to show, passes it the row's input and takes a new choice
// from it. Portable: the page sees no drawing device.
#include <cstdint>

class IRankChooser
{
public:
    virtual ~IRankChooser() = default;
    // Device objects follow the page's.
    virtual void Restore() = 0;
    virtual void Invalidate() = 0;
    virtual void Place(int x, int y) = 0;
    // The rank code shown, -1 for none.
    virtual void Show(int rank) = 0;
    // The window message; 2 when the chooser consumed it.
    virtual int Input(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // A choice made since the last call: its rank code; the chooser's changed mark is cleared.
    virtual bool TakeChoice(int* rank) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // The shown rank's badge without text, and the list while it is open.
    virtual void Render() = 0;
};
