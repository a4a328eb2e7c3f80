#include "interface/WeaponGauge.h"

CWeaponGauge::CWeaponGauge(CNodeBase* parent) : CTracedWindow("CWeaponGauge", parent) {}

CWeaponGauge::~CWeaponGauge() = default;
