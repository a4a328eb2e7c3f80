// The tutorial's training monsters, as the field server plays them:
// - T_FC_MONSTER_SUMMON_MONSTER (28 bytes): the monster of the request's number is created
//   at the request's position (T_FC_MONSTER_CREATED) under a new client index.
// - T_FC_MONSTER_TUTORIAL_MONSTER_DELETE {u16 index}: the monster is removed
//   (T_FC_CHARACTER_GAMEEND_OK with its index).
// - Shots at a summoned monster (T_FC_BATTLE_ATTACK, T_FC_BATTLE_ATTACK_FIND, after the
//   weapon and battle answers) take its hit points; its kill is its dead body condition
//   (T_FC_MONSTER_CHANGE_BODYCONDITION 0x8) and T_FC_MONSTER_TUTORIAL_MONSTER_DEAD_NOTIFY
//   {u16 index}.
// Every request is logged with its fields.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

#include "handlers/MessageBodies.h"
#include "handlers/UnitBodies.h"

#include <cstring>
#include <map>

namespace {

// Summoned monsters get indices of their own, clear of the unit plays' (10000 on).
constexpr uint16_t kFirstSummonedIndex = 30000;
// Three hits kill a training monster.
constexpr int kTrainingHits = 3;

struct SummonPlay {
    uint16_t nextIndex = kFirstSummonedIndex;
    std::map<uint16_t, int> hitsLeft;   // the living summoned monsters
};

std::map<int, SummonPlay>& Plays()
{
    static std::map<int, SummonPlay> plays;
    return plays;
}

StandinHandlerFn g_previousAttack = nullptr;
StandinHandlerFn g_previousFind = nullptr;

void OnSummon(CStandinSession& session, const uint8_t* message, int)
{
    MsgFcMonsterSummonMonster summon;
    std::memcpy(&summon, message + 2, sizeof summon);
    SummonPlay& play = Plays()[session.id()];
    const uint16_t index = play.nextIndex++;
    session.Log("tutorial: summon by %u monster %u count %u flag %u at %d %d %d as %u", unsigned(summon.clientIndex),
                unsigned(summon.monsterNumber), unsigned(summon.count), unsigned(summon.flag), summon.position[0],
                summon.position[1], summon.position[2], unsigned(index));
    MonsterUnitInfo info = {};
    info.clientIndex = index;
    info.hp = 100;
    info.monsterNumber = summon.monsterNumber;
    std::memcpy(info.position, summon.position, sizeof info.position);
    info.forward[2] = 1000;
    info.bodyLow = 0x2;
    session.SendMessage(T_FC_MONSTER_CREATED, &info, int(sizeof info));
    play.hitsLeft[index] = kTrainingHits;
}

void OnDelete(CStandinSession& session, const uint8_t* message, int)
{
    MsgFcMonsterTutorialMonsterDelete removal;
    std::memcpy(&removal, message + 2, sizeof removal);
    session.Log("tutorial: delete monster %u", unsigned(removal.clientIndex));
    Plays()[session.id()].hitsLeft.erase(removal.clientIndex);
    const MsgFcCharacterGameEndOk gone = {removal.clientIndex};
    session.SendMessage(T_FC_CHARACTER_GAMEEND_OK, &gone, int(sizeof gone));
}

void Hit(CStandinSession& session, uint16_t target)
{
    SummonPlay& play = Plays()[session.id()];
    auto living = play.hitsLeft.find(target);
    if (living == play.hitsLeft.end() || --living->second > 0)
        return;
    play.hitsLeft.erase(living);
    uint8_t condition[16] = {};
    std::memcpy(condition, &target, 2);
    const uint32_t dead = 0x8;
    std::memcpy(condition + 8, &dead, 4);
    session.SendMessage(T_FC_MONSTER_CHANGE_BODYCONDITION, condition, int(sizeof condition));
    const MsgFcMonsterTutorialMonsterDeadNotify notice = {target};
    session.SendMessage(T_FC_MONSTER_TUTORIAL_MONSTER_DEAD_NOTIFY, &notice, int(sizeof notice));
    session.Log("tutorial: monster %u killed", unsigned(target));
}

// The target index of both shot reports: after the aim in an attack, after the
// attacker, a gap and the position in a hit report.
void OnAttack(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousAttack != nullptr)
        g_previousAttack(session, message, length);
    uint16_t target = 0;
    std::memcpy(&target, message + 2 + 6, 2);
    Hit(session, target);
}

void OnFind(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousFind != nullptr)
        g_previousFind(session, message, length);
    uint16_t target = 0;
    std::memcpy(&target, message + 2 + 10, 2);
    Hit(session, target);
}

}  // namespace

void RegisterTutorialAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_BATTLE_ATTACK))
        g_previousAttack = previous->handle;
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_BATTLE_ATTACK_FIND))
        g_previousFind = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_MONSTER_SUMMON_MONSTER, 2 + sizeof(MsgFcMonsterSummonMonster), OnSummon));
    registry.Add(FixedRequest(kLinkField, T_FC_MONSTER_TUTORIAL_MONSTER_DELETE,
                              2 + sizeof(MsgFcMonsterTutorialMonsterDelete), OnDelete));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_ATTACK, 2 + 24, OnAttack));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_ATTACK_FIND, 2 + 24, OnFind));
}
