// The field server's battle results: attacks, evasions and hits of missiles, mines that
// are dropped, triggered and exploded, and the damage numbers. The handlers decode and
// decide; the scene's shots, mines and units are reached through the host.
#include "handlers/BattleResultBodies.h"
#include "handlers/BodyReader.h"
#include "handlers/ServerHandlers.h"

namespace
{
const uint16_t kFirstMonsterIndex = 10000;
const uint8_t kLastPrimaryWeaponNumber = 100;
// The primary weapon number whose report leaves the rounds alone.
const uint8_t kRoundsKeptWeaponNumber = 5;

bool OwnIndex(IHandlerHost& host, uint16_t* index)
{
    const CharacterRecord* own = host.OwnRecord();
    if (own == nullptr)
        return false;
    *index = own->clientIndex;
    return true;
}
} // namespace

namespace Handlers
{

void OnBattleAttackOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleAttackOk msg;
    uint16_t own = 0;
    if (!reader.Read(&msg) || !OwnIndex(host, &own))
        return;
    if (msg.attackerIndex == own) {
        const bool primary = msg.weaponNumber >= 1 && msg.weaponNumber <= kLastPrimaryWeaponNumber;
        if (!primary)
            host.SetBulletCount(1, msg.remainingRounds);
        else if (msg.weaponNumber != kRoundsKeptWeaponNumber)
            host.SetBulletCount(0, msg.remainingRounds);
    }
    // The own craft or the attacking unit keeps the record and shows its shots.
    host.UnitBattleAttack(msg.attackerIndex, body, static_cast<int>(sizeof msg));
}

void OnBattleAttackEvasionOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleAttackEvasionOk msg;
    if (!reader.Read(&msg))
        return;
    host.MarkShotEvaded(msg.attackerIndex, msg.weaponIndex);
}

void OnBattleAttackFindOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleAttackFindOk msg;
    if (!reader.Read(&msg))
        return;
    float from[3] = {};
    // Without a missile of that attack no monster shows a hit.
    if (!host.MarkShotHit(msg.attackerIndex, msg.weaponIndex, from))
        return;
    if (msg.targetIndex >= kFirstMonsterIndex)
        host.MonsterHitReaction(msg.targetIndex, from);
}

void OnBattleDropMineOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleDropMineOk msg;
    if (!reader.Read(&msg))
        return;
    if (!host.AddDroppedMine(msg))
        return;
    uint16_t own = 0;
    if (!OwnIndex(host, &own) || msg.ownerIndex != own)
        return;
    host.SetOwnMountCondition(4, 0, 1);
    host.SetOwnMountCondition(4, 0, 0);
    host.SetBulletCount(1, msg.remainingMines);
    host.AddMine(msg.uniqueNumber);
}

void OnBattleMineAttackOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleMineAttackOk msg;
    if (!reader.Read(&msg))
        return;
    host.StartMineAttack(msg);
}

void OnBattleMineAttackFindOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleMineAttackFindOk msg;
    if (!reader.Read(&msg))
        return;
    host.ExplodeMine(msg.uniqueNumber);
}

void OnBattleShowDamage(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcBattleShowDamage msg;
    if (!reader.Read(&msg))
        return;
    uint16_t own = 0;
    // Damage to the own character always shows as critical.
    const uint8_t kind = OwnIndex(host, &own) && msg.clientIndex == own ? 2 : msg.kind;
    host.AddDamage(msg.clientIndex, msg.amount, kind);
}

} // namespace Handlers
