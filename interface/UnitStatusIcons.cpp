#include "interface/UnitStatusIcons.h"

CUnitStatusIcons::CUnitStatusIcons(CNodeBase* parent) : CTracedWindow("CUnitStatusIcons", parent) {}

CUnitStatusIcons::~CUnitStatusIcons() = default;
