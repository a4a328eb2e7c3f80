#pragma once
// The formation page of the community window. The community window owns it and calls
// only the window steps (lifecycle, Tick, Render, WndProc); its contents come with the
// formation work. Portable.
#include "interface/TracedWindow.h"

class CFormationWindow : public CTracedWindow
{
public:
    explicit CFormationWindow(CNodeBase* parent = nullptr);
    ~CFormationWindow() override;
};
