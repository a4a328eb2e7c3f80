#pragma once
// The brigade page of the community window. The community window owns it and calls only
// the window steps (lifecycle, Tick, Render, WndProc); its contents come with the brigade
// work. Portable.
#include "interface/TracedWindow.h"

class CBrigadeWindow : public CTracedWindow
{
public:
    explicit CBrigadeWindow(CNodeBase* parent = nullptr);
    ~CBrigadeWindow() override;
};
