#pragma once
// The other player's information window.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CUserInfoWindow : public CTracedWindow
{
public:
    explicit CUserInfoWindow(CNodeBase* parent = nullptr);
    ~CUserInfoWindow() override;
};
