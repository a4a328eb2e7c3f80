// The missiles' questions about field items: the point of the item a shot is aimed at
// (a decoy or a mine's item), and the decoy dummy that goes with a hit on a unit.
#include "units/PathShotBase.h"

#include "units/FieldItemObject.h"
#include "units/UnitObject.h"

bool CPathShotBase::AimedItemPosition(Vec3* at) const
{
    IUnitWorld* w = CUnitObject::world;
    if (w == nullptr || targetItemNumber == 0)
        return false;
    const CFieldItemObject* item = w->FindFieldItem(targetItemNumber);
    if (item == nullptr || item->state != CFieldItemObject::kLying)
        return false;
    *at = item->position;
    return true;
}

uint32_t CPathShotBase::DecoyOf(CUnitObject* unit)
{
    IUnitWorld* w = CUnitObject::world;
    if (w == nullptr || unit == nullptr)
        return 0;
    const CFieldItemObject* dummy = w->FindFieldItemOfOwner(unit);
    return dummy != nullptr ? dummy->uniqueNumber : 0;
}
