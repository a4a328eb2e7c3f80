#pragma once
// The weapon gauges at the sides of the HUD.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CWeaponGauge : public CTracedWindow
{
public:
    explicit CWeaponGauge(CNodeBase* parent = nullptr);
    ~CWeaponGauge() override;
};
