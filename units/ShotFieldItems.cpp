// The missiles' questions about field items: the point of the item a shot is aimed at,
// and the decoy dummy that goes with a hit on a unit.
#include "units/PathShotBase.h"

#include "units/UnitObject.h"

bool CPathShotBase::AimedItemPosition(Vec3* at) const
{
    IUnitWorld* w = CUnitObject::world;
    if (w == nullptr || targetItemNumber == 0)
        return false;
    (void)at;
    return false;
}

uint32_t CPathShotBase::DecoyOf(CUnitObject* unit)
{
    IUnitWorld* w = CUnitObject::world;
    if (w == nullptr || unit == nullptr)
        return 0;
    return 0;
}
