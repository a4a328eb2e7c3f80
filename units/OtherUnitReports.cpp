/*
 * Keeps the two unit maps in step with the server. Information messages create or refresh units; a
 * move report goes to the unit under its index or, where there is none, queues an information
 * request whose answer adds the unit, so that later moves find it. The throttle in UnitMaps spans
 * that round trip: a request starts it and the answer that brings the new unit ends it.
 */
#include "units/OtherUnitReports.h"

#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"

#include <cstring>

namespace {

IUnitWorld* World() { return CUnitObject::world; }

} // namespace

void UnitMaps::ClearThrottle()
{
    if (throttlePending != nullptr)
        *throttlePending = 0;
    if (throttleTimer != nullptr)
        *throttleTimer = 0.0f;
    if (throttleIndex != nullptr)
        *throttleIndex = 0;
}

void UnitMaps::SetThrottle(uint16_t index)
{
    if (throttlePending != nullptr)
        *throttlePending = 1;
    if (throttleTimer != nullptr)
        *throttleTimer = 0.5f;
    if (throttleIndex != nullptr)
        *throttleIndex = index;
}

COtherCharacter* UnitMaps::FindCharacter(int index) const
{
    if (characters == nullptr)
        return nullptr;
    auto found = characters->find(index);
    return found != characters->end() ? found->second : nullptr;
}

CMonsterUnit* UnitMaps::FindMonster(int index) const
{
    if (monsters == nullptr)
        return nullptr;
    auto found = monsters->find(index);
    return found != monsters->end() ? found->second : nullptr;
}

// The caller takes the unit out of its map first, or the map would keep a dangling pointer; the
// world drops its own references before the delete for the same reason.
void ReleaseUnit(CUnitObject* unit)
{
    if (unit == nullptr)
        return;
    if (World() != nullptr) {
        World()->ForgetLockOn(unit);
        World()->ForgetObject(unit);
    }
    unit->RemoveAllMounts();
    delete unit;
}

void AddOrUpdateOtherCharacter(UnitMaps& maps, const OtherCharacterInfo& source)
{
    IUnitWorld* w = World();
    if (maps.characters == nullptr || (w != nullptr && source.clientIndex == w->OwnClientIndex()))
        return;
    if (source.clientIndex == maps.ThrottleIndex())
        maps.ClearThrottle();
    // Works on a copy, because the names are ended and the brigade name may be blanked before the
    // unit takes them.
    OtherCharacterInfo info = source;
    // Names of the wire need not end in a zero.
    info.name[sizeof info.name - 1] = '\0';
    info.brigadeName[sizeof info.brigadeName - 1] = '\0';
    if (w != nullptr && !InfluenceMatches(w->OwnInfluence(), info.influence, 1))
        std::memset(info.brigadeName, 0, sizeof info.brigadeName);

    COtherCharacter* unit = maps.FindCharacter(info.clientIndex);
    if (unit != nullptr && unit->info.characterNumber == info.characterNumber) {
        unit->infoReceived = 1;
        // Only the first 128 bytes of the record are taken over here; the render block has its own
        // copy below.
        std::memcpy(&unit->info, &info, 128);
        unit->unitType = (info.flags & 1) ? 0 : 2;
        unit->position = unit->movePoint = WireVector(info.position);
        // StepTravelling advances motion.position, so it has to start from the same point as the
        // pose.
        unit->motion.position = unit->position;
        unit->characterMode = info.characterMode;
        unit->direction = Vec3Normalize(WireVector(info.forward), unit->direction);
        std::memcpy(unit->info.render, info.render, sizeof info.render);
        // A unit that already has a model keeps it here; an armour record that is not found passes
        // model number 0.
        if (unit->modelNumber == 0) {
            const ItemInfo* armour = w != nullptr ? w->FindItem(info.render[kRenderArmour]) : nullptr;
            unit->ChangeModel(armour != nullptr ? armour->modelNumber : 0, info.unitKind, info.bodyLow, info.bodyHigh,
                              0);
            unit->LoadAvatarModel(info.avatarKind);
        }
        unit->SetBodyCondition(info.bodyLow, info.bodyHigh);
    } else {
        // A different character under a known index: the earlier unit goes as a removal
        // would take it, so nothing keeps pointing at it.
        if (unit != nullptr) {
            maps.characters->erase(info.clientIndex);
            ReleaseUnit(unit);
        }
        BodyConditionMask body = 0;
        unit = new COtherCharacter(info, &body);
        if (w != nullptr)
            w->AddUnitToCell(unit);
        unit->InitFromInfo();
        (*maps.characters)[info.clientIndex] = unit;
        // The constructor's body condition is handed on only after InitFromInfo and the map entry,
        // so the change meets a unit that is set up and can be found by its index.
        unit->OnBodyConditionChanged(MaskLow(body), MaskHigh(body));
    }
    unit->RefreshEquipment();
    // A member of the own formation, new or known: its member record points to this unit
    // and the unit carries the formation's id.
    if (w != nullptr) {
        const uint64_t formationId = w->LinkFormationMember(info.characterNumber);
        // A result of 0 leaves an earlier link as it was.
        if (formationId != 0)
            unit->formationLink = formationId;
    }
}

void AddOrUpdateMonster(UnitMaps& maps, const MonsterUnitInfo& info)
{
    if (maps.monsters == nullptr)
        return;
    // A known monster only has its record replaced; it is not added to a cell again, and the
    // throttle is left alone.
    if (CMonsterUnit* known = maps.FindMonster(info.clientIndex)) {
        known->info = info;
        return;
    }
    if (info.clientIndex == maps.ThrottleIndex())
        maps.ClearThrottle();
    CMonsterUnit* unit = new CMonsterUnit(info);
    if (World() != nullptr)
        World()->AddUnitToCell(unit);
    (*maps.monsters)[info.clientIndex] = unit;
}

void ApplyOtherMove(UnitMaps& maps, const MoveInfo& move)
{
    IUnitWorld* w = World();
    if (w != nullptr && move.clientIndex == w->OwnClientIndex())
        return;
    if (move.clientIndex < 10000) {
        if (COtherCharacter* unit = maps.FindCharacter(move.clientIndex)) {
            // A formation member flying in formation is placed by the formation flight.
            if (w == nullptr || !w->IsFlyingFormationMemberAt(move.clientIndex))
                unit->ApplyMove(move);
            return;
        }
        // The throttle is started without being tested, so an unknown character is asked for even
        // while it runs; monster requests are then held back as well.
        maps.SetThrottle(move.clientIndex);
        if (w != nullptr) {
            w->QueueRequest(kRequestOtherInfo, move.clientIndex);
            const int own = w->OwnState();
            if (own == 5 || own == 3 || own == 8)
                w->QueueRequest(kRequestMoveTarget, move.clientIndex);
        }
        return;
    }
    if (CMonsterUnit* monster = maps.FindMonster(move.clientIndex)) {
        monster->ApplyMove(WireVector(move.position), WireVector(move.forward));
        return;
    }
    // If unknown monsters 10001 and 10002 report in one frame, 10001 starts the throttle and is
    // asked for, while the report of 10002 is dropped; a later report asks for it once the
    // throttle has cleared.
    if (maps.ThrottleRunning())
        return;
    maps.SetThrottle(move.clientIndex);
    if (w != nullptr)
        w->QueueRequest(kRequestOtherInfo, move.clientIndex);
}

void SetBazaarTitle(UnitMaps& maps, const uint8_t* body, int length)
{
    // The index takes two bytes and the kind one, so 3 is the shortest body: 8 bytes leave 5 of
    // title text, and 3 leave a title length of 0.
    if (body == nullptr || length < 3)
        return;
    uint16_t index = 0;
    std::memcpy(&index, body, sizeof index);
    if (World() != nullptr && index == World()->OwnClientIndex())
        return;
    COtherCharacter* unit = maps.FindCharacter(index);
    if (unit == nullptr)
        return;
    unit->SetBazaarTitle(body[2], reinterpret_cast<const char*>(body + 3), length - 3);
}
