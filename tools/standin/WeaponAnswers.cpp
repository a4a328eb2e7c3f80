// Answers the own craft's weapon requests as the field server would:
// - T_FC_BATTLE_ATTACK (24 bytes): T_FC_BATTLE_ATTACK_OK (40 bytes) with the own index,
//   the aim, target, dummy, side offsets, the weapon slot (1 for modes 1 and 4, else
//   101), a counting serial, the worn weapon's item number, the rounds left and the skill
//   number; a shot at a monster also brings T_FC_MONSTER_CHANGE_HP and
//   T_FC_BATTLE_SHOW_DAMAGE.
// - T_FC_BATTLE_DROP_MINE (4 + 6 n bytes): one T_FC_BATTLE_DROP_MINE_OK per mine.
// - T_FC_BATTLE_TOGGLE_SHIELD / _DECOY (no body): the switch toggled
//   (T_FC_BATTLE_TOGGLE_SHIELD_RESULT / T_FC_BATTLE_TOGGLE_DECOY_OK).
// - T_FC_BATTLE_DROP_DUMMY (8 bytes) and T_FC_BATTLE_DROP_FIXER (16 bytes): their OK.
// The worn weapons and their rounds come from the character's store list; every request
// is logged with its fields.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPrimaryPosition = 2;
// A worn item's windowPosition is compared with this number and kPrimaryPosition. OnGameStart
// makes the lookup, so another value here changes which item the attack, mine, decoy and dummy
// answers name.
constexpr int32_t kSecondaryPosition = 4;
constexpr uint16_t kFirstMonsterIndex = 10000;
// Starting points of a monster the session has not hit yet; OnAttack lowers them by kDamage a
// shot.
constexpr int32_t kMonsterHp = 100000;
constexpr uint16_t kDamage = 10;

#pragma pack(push, 1)
// Copied straight from the bytes after the two-byte message type, so field order and widths are
// the wire layout; the static_assert below holds the sizes.
struct AttackRequest {
    int16_t aim[3];
    uint16_t target;
    uint32_t dummy;
    int16_t offset[3];
    uint8_t mode;
    uint8_t reserved;
    uint32_t skill;
};
// The gap fields are named by their byte offset in the body (gap23 follows the slot at 22, weapon
// starts at 28). OnAttack clears the whole struct first, so they go out as zero.
struct AttackOk {
    uint16_t attacker;
    uint16_t gap2;
    int16_t aim[3];
    uint16_t target;
    uint32_t dummy;
    int16_t offset[3];
    uint8_t slot;
    uint8_t gap23;
    uint16_t serial;
    uint16_t gap26;
    uint32_t weapon;
    uint16_t rounds;
    uint16_t gap34;
    uint32_t skill;
};
struct MineDropOk {
    uint16_t owner;
    uint16_t target;
    uint32_t unique;
    uint32_t weapon;
    int16_t point[3];
    uint16_t minesLeft;
};
struct MonsterHp {
    uint16_t index;
    uint16_t gap;
    int32_t hp;
};
struct Damage {
    uint16_t target;
    uint16_t amount;
    uint8_t kind;
    uint8_t gap;
};
struct Switch {
    uint16_t index;
    uint8_t on;
    uint8_t gap;
    uint32_t item;
};
struct DummyOk {
    uint16_t index;
    uint16_t gap;
    uint32_t dummy;
    uint32_t item;
};
struct FixerOk {
    uint16_t owner;
    uint16_t anchor;
    uint32_t unique;
    uint32_t sceneValue;
};
#pragma pack(pop)
static_assert(sizeof(AttackRequest) == 24 && sizeof(AttackOk) == 40 && sizeof(MineDropOk) == 20 &&
                  sizeof(MonsterHp) == 8 && sizeof(Damage) == 6 && sizeof(Switch) == 8 && sizeof(DummyOk) == 12 &&
                  sizeof(FixerOk) == 12,
              "weapon bodies");

// Item 0 with 0 rounds stands for an empty position.
struct WornWeapon {
    uint32_t item = 0;
    int32_t rounds = 0;
};

// What one session's weapon handlers share. OnGameStart fills the character and weapons, OnOwnMove
// the index, and the other handlers read them, so a request that comes earlier is answered with
// zeros in those fields.
struct WeaponPlay {
    uint16_t ownIndex = 0;
    uint32_t character = 0;
    WornWeapon primary, secondary;
    uint16_t serial = 0;
    // One counter for mines, dummies and fixers, so their numbers do not collide within a session:
    // a mine, then a dummy, get 0x70000000 and 0x70000001. Each session starts from the same
    // value.
    uint32_t nextUnique = 0x70000000;
    uint8_t shieldOn = 0, decoyOn = 0;
    // Points left by target index, entered at the first hit. The map belongs to the session, so
    // shots from another session do not lower them.
    std::map<uint16_t, int32_t> monsterHp;
};

// Keyed by session id; operator[] creates a default entry on first use. References into a std::map
// stay valid when other entries are added, which the handlers rely on while holding a WeaponPlay&.
std::map<int, WeaponPlay>& Plays()
{
    static std::map<int, WeaponPlay> plays;
    return plays;
}

// Scans the whole store list without stopping at a match, so if two worn entries share a position
// the later one wins. With no match the default, item 0 and 0 rounds, is returned.
WornWeapon WornAt(uint32_t character, int32_t position)
{
    WornWeapon worn;
    for (const StandinInventoryEntry& e : StandinInventory())
        if (e.characterNumber == character && e.record.wear == 1 && e.record.windowPosition == position) {
            worn.item = e.record.itemNumber;
            worn.rounds = e.record.count;
        }
    return worn;
}

// The handlers this module wraps: they run first.
StandinHandlerFn g_previousMove = nullptr;
StandinHandlerFn g_previousGameStart = nullptr;

void OnGameStart(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousGameStart != nullptr)
        g_previousGameStart(session, message, length);
    // A further game start on the same session reloads both weapons with the list's counts,
    // undoing the rounds spent so far, while the serial, switches and monster points carry on.
    WeaponPlay& play = Plays()[session.id()];
    // Skips the two-byte type and the first four body bytes; the number occupies bytes 6 to 9 of
    // the 10 registered.
    std::memcpy(&play.character, message + 2 + 4, sizeof play.character);
    play.primary = WornAt(play.character, kPrimaryPosition);
    play.secondary = WornAt(play.character, kSecondaryPosition);
    session.Log("weapons of character %u: primary %u (%d rounds), secondary %u (%d rounds)", play.character,
                play.primary.item, play.primary.rounds, play.secondary.item, play.secondary.rounds);
}

void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousMove != nullptr)
        g_previousMove(session, message, length);
    // Four bytes cover the type and the index. The index is taken anew from each move, and the
    // answers carry the latest one.
    if (length >= 4)
        std::memcpy(&Plays()[session.id()].ownIndex, message + 2, 2);
}

// Stops at zero instead of going negative: 5 taken from 3 leaves 0. An empty weapon is not
// refused; its shots are still answered, with 0 rounds left.
uint16_t TakeRound(WornWeapon& weapon, int count)
{
    weapon.rounds = weapon.rounds > count ? weapon.rounds - count : 0;
    return static_cast<uint16_t>(weapon.rounds);
}

void OnAttack(CStandinSession& session, const uint8_t* message, int)
{
    AttackRequest request;
    std::memcpy(&request, message + 2, sizeof request);
    session.Log("attack: aim %d %d %d target %u dummy %u offset %d %d %d mode %u skill %u", request.aim[0],
                request.aim[1], request.aim[2], request.target, request.dummy, request.offset[0], request.offset[1],
                request.offset[2], request.mode, request.skill);
    WeaponPlay& play = Plays()[session.id()];
    const bool primary = request.mode == 1 || request.mode == 4;
    // A reference, not a copy: TakeRound must lower the count kept in the session, or each shot
    // would report the same number.
    WornWeapon& weapon = primary ? play.primary : play.secondary;
    AttackOk ok;
    std::memset(&ok, 0, sizeof ok);
    ok.attacker = play.ownIndex;
    std::memcpy(ok.aim, request.aim, sizeof ok.aim);
    ok.target = request.target;
    ok.dummy = request.dummy;
    std::memcpy(ok.offset, request.offset, sizeof ok.offset);
    ok.slot = primary ? 1 : 101;
    // Counted up before use, so the first shot carries 1. Both weapons share the counter, which
    // wraps from 65535 to 0.
    ok.serial = ++play.serial;
    ok.weapon = weapon.item;
    ok.rounds = TakeRound(weapon, 1);
    ok.skill = request.skill;
    session.SendMessage(T_FC_BATTLE_ATTACK_OK, &ok, int(sizeof ok));
    if (request.target <= kFirstMonsterIndex)
        return;
    // emplace leaves an existing entry alone, so the full points apply only to the first hit and
    // later shots go on from the stored value.
    int32_t& hp = play.monsterHp.emplace(request.target, kMonsterHp).first->second;
    // The points never reach 0: the first hit gives 99990, and from 10 the next gives 1, where
    // they stay, so a monster can be shot at without end.
    hp = hp > kDamage ? hp - kDamage : 1;
    const MonsterHp change = {request.target, 0, hp};
    session.SendMessage(T_FC_MONSTER_CHANGE_HP, &change, int(sizeof change));
    const Damage shown = {request.target, kDamage, 1, 0};
    session.SendMessage(T_FC_BATTLE_SHOW_DAMAGE, &shown, int(sizeof shown));
}

void OnDropMine(CStandinSession& session, const uint8_t* message, int length)
{
    const uint8_t count = message[2];
    uint16_t target = 0;
    std::memcpy(&target, message + 4, sizeof target);
    session.Log("mine drop: %u mines, target %u", count, target);
    WeaponPlay& play = Plays()[session.id()];
    // Taken once for the whole drop before the loop, so every answer of one drop reports the same
    // number left.
    const uint16_t left = TakeRound(play.secondary, count);
    // The second condition keeps the copy below inside the message: with length 18, mines 0 and 1
    // end at bytes 12 and 18, and a third would need 24, so a count of 3 yields two answers.
    for (int i = 0; i < count && 2 + 4 + 6 * (i + 1) <= length; ++i) {
        MineDropOk ok;
        std::memset(&ok, 0, sizeof ok);
        ok.owner = play.ownIndex;
        ok.target = target;
        ok.unique = play.nextUnique++;
        ok.weapon = play.secondary.item;
        std::memcpy(ok.point, message + 2 + 4 + 6 * i, sizeof ok.point);
        ok.minesLeft = left;
        session.Log("mine %u at %d %d %d", ok.unique, ok.point[0], ok.point[1], ok.point[2]);
        session.SendMessage(T_FC_BATTLE_DROP_MINE_OK, &ok, int(sizeof ok));
    }
}

// The flag is a reference into the session's WeaponPlay and is flipped before the body is built,
// so the answer carries the new state and the next request flips it back.
void SendSwitch(CStandinSession& session, MessageType answer, uint8_t& on, uint32_t item)
{
    WeaponPlay& play = Plays()[session.id()];
    on = on ? 0 : 1;
    const Switch body = {play.ownIndex, on, 0, item};
    session.Log("switch %s", on ? "on" : "off");
    session.SendMessage(answer, &body, int(sizeof body));
}

void OnToggleShield(CStandinSession& session, const uint8_t*, int)
{
    WeaponPlay& play = Plays()[session.id()];
    SendSwitch(session, T_FC_BATTLE_TOGGLE_SHIELD_RESULT, play.shieldOn, 0);
}

void OnToggleDecoy(CStandinSession& session, const uint8_t*, int)
{
    WeaponPlay& play = Plays()[session.id()];
    SendSwitch(session, T_FC_BATTLE_TOGGLE_DECOY_OK, play.decoyOn, play.secondary.item);
}

// The eight-byte number from the request is only logged; the answer names the secondary weapon's
// item and a fresh number. No round is taken.
void OnDropDummy(CStandinSession& session, const uint8_t* message, int)
{
    uint64_t unique = 0;
    std::memcpy(&unique, message + 2, sizeof unique);
    WeaponPlay& play = Plays()[session.id()];
    const DummyOk ok = {play.ownIndex, 0, play.nextUnique++, play.secondary.item};
    session.Log("dummy of item %llu: %u", static_cast<unsigned long long>(unique), ok.dummy);
    session.SendMessage(T_FC_BATTLE_DROP_DUMMY_OK, &ok, int(sizeof ok));
}

void OnDropFixer(CStandinSession& session, const uint8_t* message, int)
{
    uint16_t target = 0;
    // The target follows eight body bytes that are not read here.
    std::memcpy(&target, message + 2 + 8, sizeof target);
    WeaponPlay& play = Plays()[session.id()];
    const FixerOk ok = {play.ownIndex, target, play.nextUnique++, 0};
    session.Log("fixer at %u: %u", target, ok.unique);
    session.SendMessage(T_FC_BATTLE_DROP_FIXER_OK, &ok, int(sizeof ok));
}

} // namespace

void RegisterWeaponAnswers(CStandinHandlerRegistry& registry)
{
    // Both lookups come before the Add calls, so they find the handlers registered earlier and not
    // this module's own, which would then call themselves. Modules whose move or game start
    // handlers are to be kept must therefore register first.
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_MOVE))
        g_previousMove = previous->handle;
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_CHARACTER_GAMESTART))
        g_previousGameStart = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 10, OnGameStart));
    // OnAttack, like the dummy and fixer handlers, ignores the length it is given and reads at
    // fixed offsets, so the size here must cover what it copies: 2 bytes of type and the 24 of
    // AttackRequest.
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_ATTACK, 2 + 24, OnAttack));
    // The 6-byte head and 6 bytes a mine match the offsets OnDropMine reads: count at byte 2,
    // target at 4, points from 6.
    registry.Add(CountedRequest(kLinkField, T_FC_BATTLE_DROP_MINE, 2 + 4, 6, 1, 2, OnDropMine));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_TOGGLE_SHIELD, 2, OnToggleShield));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_TOGGLE_DECOY, 2, OnToggleDecoy));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_DROP_DUMMY, 2 + 8, OnDropDummy));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_DROP_FIXER, 2 + 16, OnDropFixer));
}
