// The field server's battle objects: decoy dummies dropped and removed, fixers dropped,
// field items hidden or exploded by attacks, the shield and decoy switches and the reload
// notices. The units, the scene and the own craft's weapons are reached through the host.
#include "handlers/BattleObjectBodies.h"
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"

#include "handlers/SkillBodies.h"

#include "gamedata/InfoRecords.h"

#include <cmath>
#include <cstring>

namespace
{
// Mount conditions of switched equipment: on, off.
constexpr uint32_t kEquipmentOn = 12;
constexpr uint32_t kEquipmentOff = 18;
constexpr uint8_t kFixerKind = 14;
constexpr int kDecoySkillsEndState = 5;

bool IsOwnIndex(IHandlerHost& host, uint16_t index)
{
    const CharacterRecord* own = host.OwnRecord();
    return own != nullptr && own->clientIndex == index;
}

// The condition goes to secondary A and then to secondary B (both with the extra mount).
void SetSwitchCondition(IHandlerHost& host, uint16_t index, int on)
{
    const uint32_t low = on ? kEquipmentOn : kEquipmentOff;
    host.SetUnitMountCondition(index, low, 0, 1);
    host.SetUnitMountCondition(index, low, 0, 0);
}

void RemoveDummy(IHandlerHost& host, const uint8_t* body, int length, bool exploded)
{
    MsgFcBattleDummy message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (!host.RemoveUnitDummy(message.clientIndex, message.dummyIndex))
        return;
    // The own decoy skills end with the own craft's last exploded dummy.
    if (exploded && IsOwnIndex(host, message.clientIndex) && host.UnitDummyCount(message.clientIndex) == 0)
        host.SetOwnDecoySkillsState(kDecoySkillsEndState, 0);
}

void ApplyDecoyBonus(IHandlerHost& host, uint32_t itemNumber)
{
    HandlerAppState::DecoyBonus& bonus = host.App().decoyBonus;
    bonus.count = 0;
    const ItemInfo* info = host.ItemRecord(itemNumber);
    if (info == nullptr)
        return;
    for (const ItemOption& option : info->options) {
        host.AddOwnDesiredParameter(option.code, option.value);
        bonus.codes[bonus.count] = option.code;
        bonus.values[bonus.count] = option.value;
        ++bonus.count;
    }
}

void RemoveDecoyBonus(IHandlerHost& host)
{
    HandlerAppState::DecoyBonus& bonus = host.App().decoyBonus;
    for (int i = 0; i < bonus.count; ++i)
        host.RemoveOwnDesiredParameter(bonus.codes[i], bonus.values[i]);
    bonus.count = 0;
}
}  // namespace

namespace Handlers
{

void OnBattleDropDummyOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleDropDummyOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.AddUnitDummy(message.clientIndex, body, int(sizeof message));
}

void OnBattleDeleteDummyOk(IHandlerHost& host, const uint8_t* body, int length)
{
    RemoveDummy(host, body, length, false);
}

void OnBattleExplodeDummyOk(IHandlerHost& host, const uint8_t* body, int length)
{
    RemoveDummy(host, body, length, true);
}

void OnBattleDropFixerOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleDropFixerOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.HasFieldItem(message.uniqueNumber))
        return;
    if (!host.UnitExists(message.firstIndex) || !host.UnitExists(message.secondIndex))
        return;
    host.AddFixerItem(message.secondIndex, message.firstIndex, body, int(sizeof message));
}

void OnBattleAttackHideItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleAttackHideItem message;
    if (CBodyReader(body, length).Read(&message))
        host.HideFieldItem(message.uniqueNumber);
}

void OnBattleAttackHideItemWKind(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleAttackHideItemWKind message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.HideFieldItem(message.uniqueNumber);
    if (message.itemKind == kFixerKind && IsOwnIndex(host, message.clientIndex))
        host.RemoveFixerBonus(message.uniqueNumber);
}

void OnBattleAttackExplodeItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleAttackExplodeItem message;
    if (CBodyReader(body, length).Read(&message))
        host.ExplodeFieldItem(message.uniqueNumber);
}

void OnBattleToggleShieldResult(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleToggleShieldResult message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const int on = message.on != 0 ? 1 : 0;
    if (IsOwnIndex(host, message.clientIndex)) {
        if (!host.OwnHasSecondaryWeapon())
            return;
        SetSwitchCondition(host, message.clientIndex, on);
        host.SetOwnSecondaryWeaponOn(on);
        return;
    }
    SetSwitchCondition(host, message.clientIndex, on);
    host.SetOtherShieldFlag(message.clientIndex, on);
}

// The own decoy's options follow its switch: an answer that repeats the state the last one
// left changes nothing, and "off" takes off exactly what "on" added.
void OnBattleToggleDecoyOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleToggleDecoyOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const int on = message.on != 0 ? 1 : 0;
    if (!IsOwnIndex(host, message.clientIndex)) {
        SetSwitchCondition(host, message.clientIndex, on);
        return;
    }
    if (!host.OwnHasSecondaryWeapon())
        return;
    HandlerAppState::DecoyBonus& bonus = host.App().decoyBonus;
    if (on == bonus.on)
        return;
    bonus.on = on;
    host.SetOwnSecondaryWeaponOn(on);
    SetSwitchCondition(host, message.clientIndex, on);
    if (on)
        ApplyDecoyBonus(host, message.decoyItemNumber);
    else
        RemoveDecoyBonus(host);
}

void OnBattlePriBulletReloaded(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattlePriBulletReloaded message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.OwnPrimaryReloaded(body, int(sizeof message));
    host.ForwardToResupplyWindow(0);
}

void OnBattleSecBulletReloaded(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleSecBulletReloaded message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.OwnSecondaryReloaded(body, int(sizeof message));
    host.ForwardToResupplyWindow(0);
}

// Another unit's weapon direction, which its shots follow. The three words are floats; a
// report with a non-number keeps the direction the unit had.
void OnMoveWeaponVelOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcMoveWeaponVelOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (IsOwnIndex(host, message.clientIndex))
        return;
    float velocity[3];
    std::memcpy(velocity, message.velocity, sizeof velocity);
    for (float v : velocity)
        if (!std::isfinite(v))
            return;
    host.SetUnitWeaponVelocity(message.clientIndex, velocity);
}

}  // namespace Handlers
