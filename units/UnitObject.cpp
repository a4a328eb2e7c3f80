/*
 * Keeps a unit's model, mounted effects, shadow quad and field items in step with the condition
 * bits and equipment it is given. SetBodyCondition splits a mask: controlled bits go through
 * ChangeBodyCondition, which also drives the radar, engine and accessory mounts, and the rest goes
 * to SetDamageBits. Mounting a weapon fills mountObjects and copies muzzle points from the new
 * models into the attack slots, where the shots find them. The world pointer is shared by all
 * units and, like effectSet and the mounts, may be null, so it is tested before use.
 */
#include "units/UnitObject.h"

#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "units/FieldItemObject.h"
#include "world/EffectObject.h"
#include "world/SkillEffectList.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

// Units read it while being constructed: one built before it is set gets no shadow quad, and
// nothing here makes one later.
IUnitWorld* CUnitObject::world = nullptr;

namespace {

// The order in which cleared controlled bits leave the model: (high word?, bit).
struct ClearStep {
    // Chooses the word the bit belongs to, since the same value, such as 0x1000, occurs in both.
    bool high;
    uint32_t bit;
};
// Each entry becomes its own clearing call, so the sequence is kept; one combined mask would lose
// it. A controlled bit missing from this list would stay in the model.
const ClearStep kClearOrder[] = {
    {true, 0x10000}, {true, 0x20000}, {true, 0x40000}, {false, 0x1000}, {true, 0x800},
    {true, 0x1000},  {true, 0x2000},  {false, 0x40},   {false, 0x4},    {false, 0x8},
    {false, 0x10},   {false, 0x80},   {false, 0x100},  {false, 0x400},  {true, 0x400},
    {false, 0x200},
};

const uint32_t kSceneEngineEffect = 1100012;

// Low bits 0x8 and 0x1000 turn the whole result into 0x4, so 0x208 gives 0x4 while 0x200 passes
// through. A mask with nothing for the engine, such as 0x2, gives 0, and the callers then leave
// the engine mount alone.
BodyConditionMask EngineMask(uint32_t low, uint32_t high)
{
    if (low & (0x8 | 0x1000))
        return MakeMask(0x4, 0);
    return MakeMask(low & 0x7C4, high & 0x3C00);
}

} // namespace

// Every unit keeps the effects of its running skills and, where the application draws,
// its ground quad (a child, so the device steps reach it).
CUnitObject::CUnitObject()
{
    // Made even without a world, since the skill list does not depend on the drawing.
    skillEffects = new CSkillEffectList(this);
    if (world != nullptr) {
        shadowQuad = world->MakeShadowQuad(this);
        if (shadowQuad != nullptr)
            AddChild(shadowQuad);
    }
}

int32_t CUnitObject::InitDeviceObjects()
{
    // The skill effects are not a child node, so the base's pass does not reach them and each
    // device step has to forward to them by hand.
    CNodeBase::InitDeviceObjects();
    if (skillEffects != nullptr)
        skillEffects->InitDeviceObjects();
    return 0;
}

int32_t CUnitObject::RestoreDeviceObjects()
{
    CNodeBase::RestoreDeviceObjects();
    if (skillEffects != nullptr)
        skillEffects->RestoreDeviceObjects();
    return 0;
}

int32_t CUnitObject::InvalidateDeviceObjects()
{
    CNodeBase::InvalidateDeviceObjects();
    // The dummies are destroyed here and RestoreDeviceObjects does not bring them back; they
    // return only through AddDummy.
    DeleteDummies();
    if (skillEffects != nullptr)
        skillEffects->InvalidateDeviceObjects();
    return 0;
}

// The skill list stays (emptied): the unit's skill operations keep working on it.
int32_t CUnitObject::DeleteDeviceObjects()
{
    CNodeBase::DeleteDeviceObjects();
    DeleteDummies();
    if (skillEffects != nullptr)
        skillEffects->DeleteDeviceObjects();
    return 0;
}

void CUnitObject::WriteShadowQuad(const Vec3 (&corners)[4])
{
    if (world == nullptr || shadowQuad == nullptr)
        return;
    // Written in the corners' own order the strip's two triangles would overlap and
    // leave a third of the square bare.
    const Vec3 strip[4] = {corners[3], corners[0], corners[2], corners[1]};
    // The strip draws the triangles 3-0-2 and 0-2-1, which share the diagonal between corners 0
    // and 2 and so cover the square once.
    world->WriteShadowQuad(shadowQuad, strip);
}

CUnitObject::~CUnitObject()
{
    // The dummies were built with a pointer to this unit, so they go first, while its members are
    // still there.
    DeleteDummies();
    delete skillEffects;
    skillEffects = nullptr;
}

// Moves a condition to the unit's own part: with a shift of 4, 0x2 becomes 0x20. A shift of 64 or
// more would be undefined in C++, so out-of-range values leave the mask as it is.
BodyConditionMask CUnitObject::Shifted(BodyConditionMask m) const
{
    const int32_t shift = GetPartShift();
    return shift > 0 && shift < 64 ? m << shift : m;
}

BodyConditionMask CUnitObject::GetBodyCondition() const
{
    if (effectSet == nullptr)
        return 0;
    // Works on a copy: a model showing 0x200 is reported as 0x202, but the model's own mask does
    // not gain the 0x2.
    BodyConditionMask m = effectSet->mask;
    if ((MaskLow(m) & 0x780) || (MaskHigh(m) & 0x3400))
        m |= 0x2;
    return m;
}

// A mask without controlled bits leaves the controlled state as it was instead of clearing it. The
// damage bits are written every time, so a call with only 0x200 also takes 0x2000 off the model.
void CUnitObject::SetBodyCondition(uint32_t low, uint32_t high)
{
    const uint32_t controlledLow = low & kControlledLow;
    const uint32_t controlledHigh = high & kControlledHigh;
    if (controlledLow != 0 || controlledHigh != 0)
        ChangeBodyCondition(controlledLow, controlledHigh);
    SetDamageBits(low & ~kControlledLow, high & ~kControlledHigh);
}

void CUnitObject::SetModelBodyBits(uint32_t low, uint32_t high, int set)
{
    if (effectSet == nullptr)
        return;
    if (set)
        effectSet->AddConditionBits(MakeMask(low, high));
    else
        effectSet->ClearConditionBits(MakeMask(low, high));
}

void CUnitObject::SetDamageBits(uint32_t low, uint32_t)
{
    if (effectSet == nullptr)
        return;
    // These four bits follow the mask both ways: a bit present is added, a bit absent is cleared.
    // The high word is not used.
    for (uint32_t bit : {0x2000u, 0x4000u, 0x8000u, 0x800u})
        SetModelBodyBits(bit, 0, (low & bit) != 0);
}

// Takes the full new set of controlled bits: those the model shows and the mask lacks are cleared
// first, then the mask's bits are added, and the sounds, gear effect and mounts follow.
void CUnitObject::ChangeBodyCondition(uint32_t low, uint32_t high)
{
    if (effectSet == nullptr)
        return;
    // Bit 0x2 is left out of everything that follows; GetBodyCondition supplies it for the flying
    // states.
    low &= ~0x2u;
    const BodyConditionMask current = effectSet->mask;
    // Worked out from the copy taken before any clearing, since the loop changes the set's mask.
    // With 0x280 showing and 0x80 asked for, 0x200 is the bit that goes, and the booster's end
    // below runs.
    const uint32_t clearedLow = MaskLow(current) & kControlledLow & ~low;
    const uint32_t clearedHigh = MaskHigh(current) & kControlledHigh & ~high;
    for (const ClearStep& step : kClearOrder) {
        const uint32_t cleared = step.high ? clearedHigh : clearedLow;
        if (cleared & step.bit)
            effectSet->ClearConditionBits(step.high ? MakeMask(0, step.bit) : MakeMask(step.bit, 0));
    }
    if (clearedLow & 0x200) {
        // The booster's end: the own craft turns at its engine's rate again, and the scene's
        // booster effect (of the own craft, or of a craft drawn as a bare object) fades.
        if (unitType == 1)
            RecalcBoosterTurnRate();
        if ((unitType == 0 || unitType == 1) && world != nullptr)
            world->SetSceneEffectCondition(kSceneEngineEffect, 0x4);
        if (CEffectObject* radar = Mount(kMountRadar))
            radar->SetBodyCondition(Shifted(0x2));
    }
    // Restarted whenever the booster bit is in the new mask, even if it was already showing, so a
    // repeated report replays the radar's condition.
    if ((low & 0x200) != 0)
        if (CEffectObject* radar = Mount(kMountRadar))
            radar->RestartBodyCondition(Shifted(0x8));
    // The new mask joins the model: every bit of it starts its condition again, a bit
    // the model already showed too (the server re-sends a condition to replay it). The
    // set keeps its conditions by single bits, so a mask of several bits goes bit by bit.
    const BodyConditionMask added = MakeMask(low, high);
    for (int i = 0; i < 64; ++i)
        if (added & (1ull << i))
            effectSet->AddConditionBits(1ull << i);

    // One of these four bits is enough to count as flying; without any of them the gear effect is
    // ended below.
    const bool flying = (low & (0x200 | 0x100 | 0x400 | 0x80)) != 0;
    if (unitType == 1)
        OwnFlightSounds(low, flying);
    if (!flying && world != nullptr) {
        // The gear effect of the unit's kind ends: the own craft and other characters have one.
        const uint16_t kind = unitType == 1 || unitType == 2 ? GetGearUnitKind() : 0;
        // Other kinds of unit pass unit kind 0, so the effect number is still a defined lookup for
        // them.
        world->EndOwnedEffect(this, GetGearEffectNumber(kind));
    }

    // A zero mask means this change says nothing about the engine, and its current condition runs
    // on.
    const BodyConditionMask engine = EngineMask(low, high);
    if (engine != 0)
        if (CEffectObject* mount = Mount(kMountEngine))
            mount->RestartBodyCondition(engine);

    const bool characterMode = world != nullptr && world->IsCharacterMode();
    // Bit 0x80 reaches the accessories in every mode, while the three high bits count only in
    // character mode. The mounts then receive the whole mask, not just the bit that let it
    // through.
    if ((low & 0x80) || (characterMode && (high & (0x10000 | 0x20000 | 0x40000)))) {
        for (int kind : {kMountAccessory6, kMountAccessory8, kMountAccessory9})
            if (CEffectObject* mount = Mount(kind))
                mount->SetBodyCondition(MakeMask(low, high));
    }
}

// Builds one complete mask and hands it to the set in a single call, unlike ChangeBodyCondition,
// which works bit by bit. Bits outside the controlled ones are carried over from the model.
void CUnitObject::ApplyControlled(uint32_t low, uint32_t high, bool restart)
{
    if (effectSet == nullptr)
        return;
    const BodyConditionMask current = effectSet->mask;
    uint32_t cl = MaskLow(current), ch = MaskHigh(current);
    // A request with none of these bits keeps the current mask, which is then applied again.
    // Otherwise the controlled part is exchanged, except that low 0x1000 and high 0x800 survive:
    // 0x1200 with 0x80 asked for becomes 0x1080, 0x200 being a controlled bit.
    if ((low & 0x17DC) != 0 || (high & kControlledHigh) != 0) {
        cl = (cl & ~kControlledLow) | (cl & 0x1000) | (low & 0x17DC);
        ch = (ch & ~kControlledHigh) | (ch & 0x800) | (high & kControlledHigh);
    }
    if (restart)
        effectSet->RestartBodyCondition(MakeMask(cl, ch));
    else
        effectSet->ChangeBodyCondition(MakeMask(cl, ch));
    const BodyConditionMask engine = EngineMask(low, high);
    if (engine != 0)
        if (CEffectObject* mount = Mount(kMountEngine)) {
            if (restart)
                mount->RestartBodyCondition(engine);
            else
                mount->SetBodyCondition(engine);
        }
}

void CUnitObject::RestartControlledBodyCondition(uint32_t low, uint32_t high) { ApplyControlled(low, high, true); }

void CUnitObject::ReplaceControlledBodyCondition(uint32_t low, uint32_t high) { ApplyControlled(low, high, false); }

uint32_t CUnitObject::ModelNumberFor(uint32_t armourEffect, uint16_t unitKind, int variantValue, int avatarFlag) const
{
    if (unitType == 0)
        return 10000000;
    return GetUnitModelNumber(variantValue, armourEffect, unitKind, avatarFlag);
}

// Does nothing when the model number stays the same, so the given condition bits are not applied
// in that case either.
void CUnitObject::ChangeModel(uint32_t armourEffect, uint16_t unitKind, uint32_t low, uint32_t high, int avatarFlag)
{
    const uint32_t number = ModelNumberFor(armourEffect, unitKind, variant, avatarFlag);
    if (static_cast<int32_t>(number) == modelNumber)
        return;
    modelNumber = static_cast<int32_t>(number);
    char name[16];
    // Padded to eight digits, so 12345 gives 00012345; the buffer also holds the ten digits of the
    // largest 32-bit number.
    std::snprintf(name, sizeof(name), "%08u", number);
    LoadEffectSet(name);
    if (effectSet == nullptr)
        return;
    // The freshly loaded set knows nothing of the unit, so the matrix, the animation mask and the
    // condition have to be given to it again.
    effectSet->SetWorldMatrix(worldMatrix);
    effectSet->animationMask = MakeMask(0x7DC, 0x3400);
    effectSet->ResetBodyCondition(MakeMask(low, high));
    if (!avatarFlag)
        UpdateAttachMatrices();
}

// Paired kinds use which to tell the two sides apart; single kinds ignore it and give the same
// slot for both, which RemoveMount relies on. An unknown kind gives -1.
int CUnitObject::SlotOf(int kind, int which)
{
    switch (kind) {
    case kMountPrimary: return which == 0 ? kMountPrimary0 : kMountPrimary1;
    case kMountPrimaryExtra: return kMountType1;
    case kMountSecondary: return which == 0 ? kMountSecondary0 : kMountSecondary1;
    case kMountSecondaryExtra: return kMountType3;
    case kMountRadar: return kMountType4;
    case kMountAccessory6: return kMountType6;
    case kMountEngine: return kMountType7;
    case kMountAccessory8: return kMountType8;
    case kMountAccessory9: return kMountType9;
    default: return -1;
    }
}

// Null stands both for a kind without a slot and for an empty slot, so callers need only one test.
CEffectObject* CUnitObject::Mount(int kind, int which) const
{
    const int slot = SlotOf(kind, which);
    return slot < 0 ? nullptr : mountObjects[slot];
}

// The effect root holds the new mount as its child, while mountObjects keeps just a pointer to it.
// Without a root nobody would hold it, which is why CreateMountEffects tests for one first.
CEffectObject* CUnitObject::MakeMount(int32_t effectNumber, BodyConditionMask startMask)
{
    CEffectObject* mount = new CEffectObject(this, effectNumber);
    mount->SetBodyCondition(startMask);
    if (world != nullptr && world->EffectRoot() != nullptr)
        world->EffectRoot()->AddChild(mount);
    return mount;
}

void CUnitObject::CreateMountEffects(int kind, int32_t n, int accessoryFlag)
{
    if (SlotOf(kind, 0) < 0 || world == nullptr || world->EffectRoot() == nullptr)
        return;  // no holder: a mount nobody deletes is not made
    switch (kind) {
    case kMountPrimary:
    case kMountSecondary:
        // The two sides of a pair use neighbouring effect numbers: n for the first and n + 1 for
        // the second.
        mountObjects[SlotOf(kind, 0)] = MakeMount(n, Shifted(0x2));
        mountObjects[SlotOf(kind, 1)] = MakeMount(n + 1, Shifted(0x2));
        break;
    case kMountRadar:
        if (unitType != 0)
            mountObjects[SlotOf(kind, 0)] = MakeMount(n, Shifted(0x2));
        break;
    case kMountEngine:
        // The engine's mask is not shifted by part, here or where its condition is changed later,
        // so the two must stay alike.
        mountObjects[SlotOf(kind, 0)] = MakeMount(n, 0x2);
        break;
    case kMountAccessory6:
    case kMountAccessory8:
    case kMountAccessory9: {
        CEffectObject* mount = MakeMount(n, Shifted(0x2));
        // Follows the resting condition set by MakeMount: a set flag starts the accessory with
        // high 0x10000, otherwise with low 0x80.
        mount->SetBodyCondition(Shifted(accessoryFlag ? MakeMask(0, 0x10000) : MakeMask(0x80, 0)));
        mountObjects[SlotOf(kind, 0)] = mount;
        break;
    }
    default:
        mountObjects[SlotOf(kind, 0)] = MakeMount(n, Shifted(0x2));
        break;
    }
}

CEffectObject* CUnitObject::RemoveMount(int kind)
{
    CEffectObject* ended = nullptr;
    for (int which = 0; which < 2; ++which) {
        const int slot = SlotOf(kind, which);
        // A single kind gives the same slot on the second pass, so the loop stops there instead of
        // visiting it twice.
        if (slot < 0 || (which == 1 && slot == SlotOf(kind, 0)))
            break;
        if (CEffectObject* mount = mountObjects[slot]) {
            // The mount is not deleted, as the effect root still holds it: it is marked as ended,
            // cut off from this unit and forgotten here. The first one ended is returned, or null
            // if there was none.
            mount->alive = 0;
            mount->parent = nullptr;
            mountObjects[slot] = nullptr;
            if (ended == nullptr)
                ended = mount;
        }
    }
    return ended;
}

void CUnitObject::RemoveAllMounts()
{
    for (int kind : {0, 1, 2, 3, 4, 6, 7, 8, 9})
        RemoveMount(kind);
}

void CUnitObject::SetAccessoryCondition(int kind, uint32_t low, uint32_t high)
{
    // Other kinds are ignored, so this call cannot disturb weapon, radar or engine mounts.
    if (kind != kMountAccessory6 && kind != kMountAccessory8 && kind != kMountAccessory9)
        return;
    if (CEffectObject* mount = Mount(kind))
        mount->SetBodyCondition(MakeMask(low, high));
}

void CUnitObject::SetMountCondition(uint32_t low, uint32_t high, int first)
{
    const BodyConditionMask m = Shifted(MakeMask(low, high));
    // A nonzero first means slot 0 of the pair. The extra mount below has no sides and is
    // restarted for either value.
    if (CEffectObject* mount = Mount(kMountSecondary, first ? 0 : 1))
        mount->RestartBodyCondition(m);
    if (CEffectObject* mount = Mount(kMountSecondaryExtra))
        mount->RestartBodyCondition(m);
}

void CUnitObject::FlashPrimaryMounts(uint32_t low, uint32_t high)
{
    const BodyConditionMask m = Shifted(MakeMask(low, high));
    for (CEffectObject* mount : {Mount(kMountPrimary, 0), Mount(kMountPrimary, 1), Mount(kMountPrimaryExtra)})
        if (mount != nullptr)
            mount->RestartBodyCondition(m);
}

void CUnitObject::FlashPrimaryMount(uint32_t low, uint32_t high, int side)
{
    // Side 1 is the first mount and side 0 the second; any other value flashes nothing. FireShot
    // passes the toggle it has just flipped.
    CEffectObject* mount = side == 1 ? Mount(kMountPrimary, 0) : side == 0 ? Mount(kMountPrimary, 1) : nullptr;
    if (mount != nullptr)
        mount->RestartBodyCondition(Shifted(MakeMask(low, high)));
}

// Zero stands for no running animation as well as for one at its very start.
float CUnitObject::GetAnimationTime() const
{
    if (effectSet == nullptr || effectSet->animationCondition == nullptr)
        return 0.0f;
    return effectSet->animationCondition->animationTime;
}

float CUnitObject::GetAnimationLength() const
{
    if (effectSet == nullptr || effectSet->animationCondition == nullptr)
        return 0.0f;
    return effectSet->animationCondition->file.animationEnd;
}

// Cells are 120 units wide: 250 / 120 is 2.08, so cell 2. The limit itself can be returned, and a
// negative one counts as 0.
int32_t UnitGridCell(float coordinate, int limit)
{
    // A coordinate far outside the map (or not a number) must not overflow the cast.
    if (!(coordinate > 0.0f))
        return 0;
    const float cell = std::floor(coordinate / 120.0f);
    if (limit < 0)
        limit = 0;
    // Compared as floats before the cast, so a huge coordinate ends at the limit instead of
    // leaving the range of an int.
    if (cell >= static_cast<float>(limit))
        return limit;
    return static_cast<int32_t>(cell);
}

namespace {
// The position of a named effect of a mount's model under a condition, into a muzzle
// field of an attack slot (three floats).
void KeepMuzzle(const CEffectObject* mount, BodyConditionMask key, const char* name, void* field)
{
    // Without a model the field keeps its old point. Otherwise 12 bytes are written, so the field
    // must have room for three floats.
    if (mount == nullptr || mount->effectSet == nullptr)
        return;
    const Vec3 p = mount->effectSet->GetEffectPosition(key, name);
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(field, xyz, sizeof xyz);
}
} // namespace

void CUnitObject::MountPrimaryWeapon(const ItemInfo* item)
{
    if (item == nullptr) {
        RemoveMount(kMountPrimary);
        RemoveMount(kMountPrimaryExtra);
        return;
    }
    // A secondary item is ignored here and leaves the mounts as they are; only a null item takes
    // the weapon off.
    if (item->kind > 7)
        return;
    CreateMountEffects(kMountPrimary, static_cast<int32_t>(item->modelNumber) + 100000, 0);
    RemoveMount(kMountPrimaryExtra);
    if (CEffectObject* a = Mount(kMountPrimary)) {
        if (a->effectSet != nullptr) {
            // The second muzzle point follows the first one in the slot.
            KeepMuzzle(a, Shifted(0x4), "00000000.eff", primaryAttack.secondMuzzle);
            // Run once the new mounts exist, so that they take their place on the unit.
            UpdateAttachMatrices();
        }
    }
}

void CUnitObject::MountSecondaryWeapon(const ItemInfo* item)
{
    if (item == nullptr) {
        RemoveMount(kMountSecondary);
        RemoveMount(kMountSecondaryExtra);
        return;
    }
    // The model number maps to an effect number by a fixed offset: 700012 gives 12, and a pair
    // then uses 12 and 13.
    const int32_t n = static_cast<int32_t>(item->modelNumber) - 700000;
    // Kinds 8 to 11 sit as a pair and kinds 12 to 15 as one extra mount. Each branch removes the
    // other form, so changing weapons does not leave both showing; other kinds change nothing.
    if (item->kind >= 8 && item->kind <= 11) {
        CreateMountEffects(kMountSecondary, n, 0);
        RemoveMount(kMountSecondaryExtra);
        UpdateAttachMatrices();
    } else if (item->kind >= 12 && item->kind <= 15) {
        RemoveMount(kMountSecondary);
        CreateMountEffects(kMountSecondaryExtra, n, 0);
        KeepMuzzle(Mount(kMountSecondaryExtra), Shifted(0x4), "00000001.eff", secondaryAttack.muzzle);
        const uint32_t resting = SecondaryRestingMask(item->kind);
        if (resting != 0) {
            SetMountCondition(resting, 0, 1);
            SetMountCondition(resting, 0, 0);
        }
    }
}

void CUnitObject::AddDummy(const uint8_t* body, int length)
{
    FieldItemDropRecord record;
    // A longer body is accepted. The copy into a local record also avoids reading the fields from
    // an unaligned buffer.
    if (body == nullptr || length < static_cast<int>(sizeof record))
        return;
    std::memcpy(&record, body, sizeof record);
    // A repeated number is ignored, so each number is held once and FindDummy and RemoveDummy have
    // a single match. The list owns the objects made here.
    if (FindDummy(record.uniqueNumber) != nullptr)
        return;
    CFieldItemObject* dummy = new CFieldItemObject(this, record);
    dummies.push_back(dummy);
}

CFieldItemObject* CUnitObject::FindDummy(uint32_t index) const
{
    for (CFieldItemObject* dummy : dummies)
        if (dummy != nullptr && dummy->uniqueNumber == index)
            return dummy;
    return nullptr;
}

void CUnitObject::RemoveDummy(uint32_t index)
{
    for (size_t i = 0; i < dummies.size(); ++i)
        if (dummies[i] != nullptr && dummies[i]->uniqueNumber == index) {
            CFieldItemObject* dummy = dummies[i];
            // Taken out of the list before being deleted, so the list holds no dangling pointer
            // while the destructor runs.
            dummies.erase(dummies.begin() + static_cast<std::ptrdiff_t>(i));
            delete dummy;
            return;
        }
}

void CUnitObject::TickDummies()
{
    // Goes by index and reads the size afresh each time, so a dummy added during a Tick does not
    // break the loop.
    for (size_t i = 0; i < dummies.size(); ++i)
        if (dummies[i] != nullptr && dummies[i]->alive)
            dummies[i]->Tick();
    // The ones that ended go; the row keeps its order.
    for (size_t i = dummies.size(); i-- > 0;)
        if (dummies[i] == nullptr || !dummies[i]->alive) {
            // The walk runs from the back, so erasing an entry does not move those still to be
            // visited. Deleting a null entry does nothing.
            delete dummies[i];
            dummies.erase(dummies.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void CUnitObject::DeleteDummies()
{
    std::vector<CFieldItemObject*> gone;
    // The member list is already empty when the deletes begin, so a lookup made from a destructor
    // finds nothing half gone, and a second call is harmless.
    gone.swap(dummies);
    for (CFieldItemObject* dummy : gone)
        delete dummy;
}
