/*
 * Applies messages about other units to the scene. Dispatch finds the handler for a message type
 * in a table; the handler decodes the body, looks the unit up by client index in the context's
 * maps, and changes its fields or calls its methods. The handlers keep no state between calls:
 * what lasts is in the units, the maps and the world object. That world pointer may be null, so it
 * is tested before each use. A character that leaves is only marked as not alive here, not
 * deleted.
 */
#include "handlers/UnitHandlers.h"

#include "handlers/BodyReader.h"
#include "handlers/UnitBodies.h"
#include "net/MessageTypes.h"
#include "world/EffectObject.h"

#include <cstring>

namespace
{
IUnitWorld* World() { return CUnitObject::world; }

// Gate for movement messages; in other states, such as 9, they are dropped.
bool InField(const UnitHandlerContext& c) { return c.gameState == 7 || c.gameState == 8; }

// Without a world the result is 0, so callers can compare indices without testing the pointer
// themselves.
uint16_t OwnIndex() { return World() != nullptr ? World()->OwnClientIndex() : 0; }

// Works for bodies that begin with the client index. The result of Read is not passed on, so the
// index starts at 0 to have a defined value, and a caller that must tell a short body from index 0
// checks the length first.
uint16_t IndexOf(const uint8_t* body, int length)
{
    uint16_t index = 0;
    CBodyReader(body, length).Read(&index);
    return index;
}
}  // namespace

namespace UnitHandlers
{

void OnCharacterGetOtherInfoOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    OtherCharacterInfo info;
    if (!CBodyReader(body, length).Read(&info))
        return;
    if (c.gameState == 9 || !c.hasOwnCraft)
        return;
    // A known character now on another map or channel is marked as gone and its new data is not
    // stored. With the own craft on map 5, channel 0, a report of map 5, channel 1 ends here.
    if (COtherCharacter* known = c.maps.FindCharacter(info.clientIndex)) {
        if (info.mapIndex != c.ownMapIndex || info.channelIndex != c.ownChannelIndex) {
            known->alive = 0;
            return;
        }
    }
    AddOrUpdateOtherCharacter(c.maps, info);
    if (info.brigadeNumber != 0 && World() != nullptr)
        World()->RequestBrigadeName(info.brigadeNumber);
}

void OnCharacterGetMonsterInfoOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MonsterUnitInfo info;
    if (!CBodyReader(body, length).Read(&info))
        return;
    // Both ends are included: 2000000 and 2999999 pass, 3000000 is ignored.
    if (info.monsterNumber >= 2000000 && info.monsterNumber <= 2999999 && c.hasOwnCraft)
        AddOrUpdateMonster(c.maps, info);
}

void OnCharacterGetOtherParamFactorOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    // The index is read only to find the unit. The unit then gets the whole raw body with its
    // length, because a variable number of records follows the fixed part.
    if (COtherCharacter* unit = c.maps.FindCharacter(IndexOf(body, length)))
        unit->SetParamFactors(body, length);
}

void OnMoveOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MoveInfo move;
    if (!CBodyReader(body, length).Read(&move))
        return;
    if (InField(c) && c.hasOwnCraft)
        ApplyOtherMove(c.maps, move);
}

void OnMonsterMoveOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MonsterMoveInfo move;
    if (!CBodyReader(body, length).Read(&move) || !InField(c))
        return;
    // A known monster takes the move itself. For an unknown one nothing can be moved, so its index
    // goes to SetThrottle and a request for its information is queued.
    if (CMonsterUnit* monster = c.maps.FindMonster(move.clientIndex)) {
        monster->OnMonsterMoveOk(move);
        return;
    }
    c.maps.SetThrottle(move.clientIndex);
    if (World() != nullptr)
        World()->QueueRequest(kRequestOtherInfo, move.clientIndex);
}

void OnMoveLockOnOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcMoveLockonOk lock;
    if (!CBodyReader(body, length).Read(&lock) || World() == nullptr)
        return;
    const uint16_t own = OwnIndex();
    // Only a lock on the own character matters here; locks between other units are ignored.
    if (lock.secondIndex != own)
        return;
    COtherCharacter* unit = c.maps.FindCharacter(lock.firstIndex);
    if (unit == nullptr)
        return;
    if (unit->lockOnMark != own)
        unit->lockOnMark = own;
    // With no target of its own yet, the own craft locks back. If the own index is 12 and the body
    // says 40 locked on 12, unit 40 gets mark 12, becomes the target, and the pair {12, 40} is
    // sent. An existing target is kept and nothing is sent.
    if (World()->OwnLockOnTarget() == nullptr) {
        World()->SetOwnLockOnTarget(unit);
        const uint16_t request[2] = {own, unit->clientIndex};
        World()->SendField(T_FC_MOVE_LOCKON, request, sizeof request);
    }
}

void OnMoveUnlockOnOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcMoveLockonOk lock;
    if (!CBodyReader(body, length).Read(&lock))
        return;
    const uint16_t own = OwnIndex();
    // The other unit has let go of the own character, so its mark is cleared whatever it held.
    if (lock.secondIndex == own) {
        if (COtherCharacter* unit = c.maps.FindCharacter(lock.firstIndex))
            unit->lockOnMark = 0;
        return;
    }
    // Here the target was someone else, and it is the target's mark that is cleared, unless it is
    // the own one. With own index 12, a body of 40 and 55 clears unit 55's mark unless that mark
    // is 12.
    if (COtherCharacter* unit = c.maps.FindCharacter(lock.secondIndex))
        if (unit->lockOnMark != own)
            unit->lockOnMark = 0;
}

void OnMoveRollingOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    // The length is tested by hand against the full 22 bytes because body[20] is read directly
    // below and StartRolling receives the raw bytes.
    if (!c.hasOwnCraft || body == nullptr || length < 22)
        return;
    const uint16_t index = IndexOf(body, length);
    // The own craft rolls through the world and needs only the direction byte; the return keeps it
    // out of the character lookup.
    if (index == OwnIndex()) {
        if (World() != nullptr)
            World()->StartOwnRoll(body[20]);
        return;
    }
    if (COtherCharacter* unit = c.maps.FindCharacter(index))
        unit->StartRolling(body, length);
}

void OnMonsterCreated(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MonsterUnitInfo info;
    if (!CBodyReader(body, length).Read(&info) || c.maps.monsters == nullptr)
        return;
    // The second test catches an index that is in the map although FindMonster returns nothing for
    // it. Without it, the assignment below would replace the stored pointer and the unit behind it
    // would be lost to the map.
    if (c.maps.FindMonster(info.clientIndex) != nullptr || c.maps.monsters->count(info.clientIndex) != 0)
        return;
    CMonsterUnit* unit = new CMonsterUnit(info);
    if (World() != nullptr)
        World()->AddUnitToCell(unit);
    (*c.maps.monsters)[info.clientIndex] = unit;
}

void OnMonsterHide(UnitHandlerContext& c, const uint8_t* body, int length)
{
    // The length is checked first since IndexOf cannot report a short body. The monster stays in
    // the map, so a later show message can find it again.
    if (length >= 2)
        if (CMonsterUnit* monster = c.maps.FindMonster(IndexOf(body, length)))
            monster->shown = 0;
}

void OnMonsterShow(UnitHandlerContext& c, const uint8_t* body, int length)
{
    if (length >= 2)
        if (CMonsterUnit* monster = c.maps.FindMonster(IndexOf(body, length)))
            monster->shown = 1;
}

void OnMonsterChangeHp(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcMonsterChangeHp hp;
    if (!CBodyReader(body, length).Read(&hp))
        return;
    if (CMonsterUnit* monster = c.maps.FindMonster(hp.clientIndex))
        monster->SetHp(hp.hp);
}

void OnMonsterChangeBodyCondition(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcMonsterChangeBodycondition condition;
    if (!CBodyReader(body, length).Read(&condition))
        return;
    if (CMonsterUnit* monster = c.maps.FindMonster(condition.clientIndex))
        monster->OnBodyConditionChanged(condition.bodyLow, condition.bodyHigh);
}

void OnMonsterSkillUseSkill(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcMonsterSkillUseSkill skill;
    if (!CBodyReader(body, length).Read(&skill))
        return;
    CMonsterUnit* monster = c.maps.FindMonster(skill.clientIndex);
    if (monster == nullptr)
        return;
    // The flag is only ever set here; a skill aimed at another unit leaves it as it was.
    if (skill.targetIndex == OwnIndex())
        monster->targetsOwnCraft = 1;
    monster->skillState = 1;
    // The monster flies the skill's path until its end, then holds its pose (moveMode 3)
    // until the server ends the skill.
    monster->moveMode = 1;
    monster->AttachSkillEffect(skill.skillNumber);
}

void OnMonsterSkillEndSkill(UnitHandlerContext& c, const uint8_t* body, int length)
{
    // Ending moves both skillState and moveMode from 1 to 2. The earlier values are not tested, so
    // the end also applies to a monster whose skill start never arrived.
    if (length >= 14)
        if (CMonsterUnit* monster = c.maps.FindMonster(IndexOf(body, length))) {
            monster->skillState = 2;
            monster->moveMode = 2;
        }
}

void OnCharacterDeleteOtherInfo(UnitHandlerContext& c, const uint8_t* body, int length)
{
    // The unit remains in the map with alive at 0, the same mark a change of map or channel
    // leaves.
    if (length >= 2)
        if (COtherCharacter* unit = c.maps.FindCharacter(IndexOf(body, length)))
            unit->alive = 0;
}

void OnCharacterGetOtherRenderInfoOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcCharacterGetOtherRenderInfoOk render;
    if (!CBodyReader(body, length).Read(&render) || c.gameState == 9)
        return;
    if (COtherCharacter* unit = c.maps.FindCharacter(render.clientIndex)) {
        // The new words must be stored before RefreshEquipment, which gets no arguments and so has
        // to work from what the unit holds.
        std::memcpy(unit->info.render, render.render, sizeof render.render);
        unit->RefreshEquipment();
    }
}

void OnItemUpdateItemPos(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcItemUpdateItemPos pos;
    if (!CBodyReader(body, length).Read(&pos))
        return;
    // Positions beyond the equipment's nine have no render word.
    if (pos.position > 8)
        return;
    if (COtherCharacter* unit = c.maps.FindCharacter(pos.clientIndex))
        unit->ChangeEquipment(pos.position, pos.itemNumber, pos.value);
}

void OnCharacterShowEffectOk(UnitHandlerContext& c, const uint8_t* body, int length)
{
    MsgFcCharacterShowEffectOk effect;
    if (!CBodyReader(body, length).Read(&effect) || c.effectRoot == nullptr)
        return;
    // The own character is found like the scene's units: an effect may be shown on it too.
    CObject3D* unit = effect.clientIndex == OwnIndex() ? c.ownUnit : nullptr;
    // The maps are searched in a fixed order, characters before monsters, and the first match
    // wins. This also serves the own index when the context has no own unit.
    if (unit == nullptr)
        unit = c.maps.FindCharacter(effect.clientIndex);
    if (unit == nullptr)
        unit = c.maps.FindMonster(effect.clientIndex);
    if (unit == nullptr)
        return;
    // The new effect is handed to the root as a child; no pointer to it is kept here.
    c.effectRoot->AddChild(new CEffectObject(unit, static_cast<int32_t>(effect.effectNumber)));
}

void OnOtherBodyCondition(UnitHandlerContext& c, uint16_t index, uint32_t low, uint32_t high)
{
    // Takes decoded values instead of a body. A monster is looked up only if no character has the
    // index, so at most one unit changes.
    if (COtherCharacter* unit = c.maps.FindCharacter(index))
        unit->OnBodyConditionChanged(low, high);
    else if (CMonsterUnit* monster = c.maps.FindMonster(index))
        monster->OnBodyConditionChanged(low, high);
}

bool Dispatch(UnitHandlerContext& c, uint16_t type, const uint8_t* body, int length)
{
    using Handler = void (*)(UnitHandlerContext&, const uint8_t*, int);
    struct Entry {
        uint16_t type;
        Handler handler;
    };
    // A new handler is reached only once it has a row here. The table is searched from the top, so
    // with a repeated type the first row would win.
    static const Entry kEntries[] = {
        {T_FC_CHARACTER_GET_OTHER_INFO_OK, OnCharacterGetOtherInfoOk},
        {T_FC_CHARACTER_GET_MONSTER_INFO_OK, OnCharacterGetMonsterInfoOk},
        {T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK, OnCharacterGetOtherParamFactorOk},
        {T_FC_MOVE_OK, OnMoveOk},
        {T_FC_MONSTER_MOVE_OK, OnMonsterMoveOk},
        {T_FC_MOVE_LOCKON_OK, OnMoveLockOnOk},
        {T_FC_MOVE_UNLOCKON_OK, OnMoveUnlockOnOk},
        {T_FC_MOVE_ROLLING_OK, OnMoveRollingOk},
        {T_FC_MONSTER_CREATED, OnMonsterCreated},
        {T_FC_MONSTER_HIDE, OnMonsterHide},
        {T_FC_MONSTER_SHOW, OnMonsterShow},
        {T_FC_MONSTER_CHANGE_HP, OnMonsterChangeHp},
        {T_FC_MONSTER_CHANGE_BODYCONDITION, OnMonsterChangeBodyCondition},
        {T_FC_MONSTER_SKILL_USE_SKILL, OnMonsterSkillUseSkill},
        {T_FC_MONSTER_SKILL_END_SKILL, OnMonsterSkillEndSkill},
        {T_FC_CHARACTER_DELETE_OTHER_INFO, OnCharacterDeleteOtherInfo},
        {T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK, OnCharacterGetOtherRenderInfoOk},
        {T_FC_ITEM_UPDATE_ITEM_POS, OnItemUpdateItemPos},
        {T_FC_CHARACTER_SHOW_EFFECT_OK, OnCharacterShowEffectOk},
    };
    for (const Entry& e : kEntries) {
        if (e.type == type) {
            e.handler(c, body, length);
            // True means that the type belongs to this table, not that the message had an effect:
            // a handler that drops a short body still counts.
            return true;
        }
    }
    return false;
}

}  // namespace UnitHandlers
