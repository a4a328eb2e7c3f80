// Plays the monsters' attacks of standin/battle.csv on the client's own craft: while a
// monster of the unit play is within a row's range of the craft, it attacks by the row's
// interval (T_FC_BATTLE_ATTACK_OK with the craft's position, its index and a counting
// serial). The client's hit reports of its missiles (T_FC_BATTLE_ATTACK_FIND) are
// answered with T_FC_BATTLE_ATTACK_FIND_OK and the damage (T_FC_BATTLE_SHOW_DAMAGE), its
// evasion reports (T_FC_BATTLE_ATTACK_EVASION) with T_FC_BATTLE_ATTACK_EVASION_OK. The
// file is named by YVEX_STANDIN_BATTLE; without it no monster attacks and the reports are
// only taken (every received message is logged by the session).
//
// Rows (a '#' starts a comment line):
//   fire,monster,weapon,interval,range,first[,slot[,damage[,after]]]
//     the monster (an index of the unit play) fires the weapon item every `interval`
//     seconds from `first` seconds after the craft's first position report, while the
//     craft is within `range`; slot is the weapon number of the report (1: primary,
//     101: secondary), damage the amount a hit report is answered with. With `after`, a
//     file name (relative to the server's folder), `first` counts from when that file is
//     there instead: a test that watches the client says by it when it is ready for the
//     shot, so that a slow machine does not see it too early.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct FireRow {
    uint16_t monster = 0;
    uint32_t weapon = 0;
    double interval = 1.0, range = 0.0, first = 0.0;
    uint8_t slot = 1;
    uint16_t damage = 10;
    std::string after;   // the file whose arrival starts the row's clock; empty: the play's start
};

struct BattleFile {
    bool loaded = false;
    std::vector<FireRow> rows;
};

// A row's next shot while it waits for its file.
constexpr double kWaitingForFile = -1.0;

struct BattlePlay {
    bool started = false;
    uint64_t startMs = 0;
    uint16_t ownIndex = 0;
    int16_t own[3] = {};
    std::vector<double> nextAt;
    uint16_t serial = 0;
    std::map<uint32_t, uint16_t> roundsLeft;
};

#pragma pack(push, 1)
struct AttackBody {
    uint16_t attacker;
    uint16_t gap2;
    int16_t target[3];
    uint16_t targetIndex;
    uint32_t item;
    int16_t sideHint[3];
    uint8_t slot;
    uint8_t gap23;
    uint16_t serial;
    uint16_t gap26;
    uint32_t weapon;
    uint16_t rounds;
    uint16_t gap34;
    uint32_t skill;
};
struct FindBody {
    uint16_t attacker;
    uint16_t gap2;
    int16_t position[3];
    uint16_t target;
    uint32_t item;
    uint32_t weapon;
    uint16_t serial;
    uint8_t mode;
    uint8_t gap23;
};
struct FindOkBody {
    uint16_t attacker;
    uint16_t target;
    uint8_t gap4[4];
    uint16_t serial;
    uint8_t gap10[2];
};
struct DamageBody {
    uint16_t target;
    uint16_t amount;
    uint8_t kind;
    uint8_t gap5;
};
struct EvasionOkBody {
    uint16_t attacker;
    uint8_t gap2[18];
    uint16_t serial;
    uint8_t gap22[2];
};
#pragma pack(pop)
static_assert(sizeof(AttackBody) == 40 && sizeof(FindBody) == 24 && sizeof(FindOkBody) == 12 &&
                  sizeof(DamageBody) == 6 && sizeof(EvasionOkBody) == 24,
              "battle bodies");

bool ParseFire(const std::vector<std::string>& f, FireRow* row)
{
    if (f.size() < 6 || f[0] != "fire")
        return false;
    row->monster = uint16_t(RowNumber(f[1]));
    row->weapon = RowNumber(f[2]);
    row->interval = RowReal(f[3]) > 0.05 ? RowReal(f[3]) : 0.05;
    row->range = RowReal(f[4]);
    row->first = RowReal(f[5]);
    if (f.size() > 6)
        row->slot = uint8_t(RowNumber(f[6]));
    if (f.size() > 7)
        row->damage = uint16_t(RowNumber(f[7]));
    if (f.size() > 8)
        row->after = f[8];
    return row->monster != 0 && row->weapon != 0;
}

const BattleFile& Battle(CStandinSession& session)
{
    static BattleFile file;
    if (file.loaded)
        return file;
    file.loaded = true;
    const std::string named = NamedRowFile("YVEX_STANDIN_BATTLE");
    if (named.empty())
        return file;
    const bool read = ReadRowFile(named, [&](const std::vector<std::string>& f, const std::string& line) {
        FireRow row;
        if (ParseFire(f, &row))
            file.rows.push_back(row);
        else
            session.Log("battle: row not understood: %s", line.c_str());
    });
    if (!read) {
        session.Log("battle: cannot read %s", named.c_str());
        return file;
    }
    session.Log("battle: %zu firing rows", file.rows.size());
    return file;
}

std::map<int, BattlePlay>& Plays()
{
    static std::map<int, BattlePlay> plays;
    return plays;
}

// The items' (or the units') handler of T_FC_MOVE, which this module's handler runs first.
StandinHandlerFn g_previousMoveHandler = nullptr;

// T_FC_MOVE: the craft's index and position; the first one starts the play.
void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousMoveHandler != nullptr)
        g_previousMoveHandler(session, message, length);
    if (length < 2 + 12)
        return;
    BattlePlay& play = Plays()[session.id()];
    std::memcpy(&play.ownIndex, message + 2, sizeof play.ownIndex);
    std::memcpy(play.own, message + 2 + 6, sizeof play.own);
    if (play.started)
        return;
    play.started = true;
    play.startMs = session.server().NowMs();
    const BattleFile& file = Battle(session);
    play.nextAt.clear();
    for (const FireRow& row : file.rows)
        play.nextAt.push_back(row.after.empty() ? row.first : kWaitingForFile);
}

void SendAttack(CStandinSession& session, BattlePlay& play, const FireRow& row)
{
    AttackBody body;
    std::memset(&body, 0, sizeof body);
    body.attacker = row.monster;
    std::memcpy(body.target, play.own, sizeof body.target);
    body.targetIndex = play.ownIndex;
    // The side hint alternates the launcher.
    body.sideHint[0] = (play.serial % 2) == 0 ? -1 : 1;
    body.slot = row.slot;
    body.serial = ++play.serial;
    body.weapon = row.weapon;
    uint16_t& rounds = play.roundsLeft.emplace(row.weapon, 1000).first->second;
    body.rounds = rounds > 0 ? --rounds : 0;
    session.SendMessage(T_FC_BATTLE_ATTACK_OK, &body, int(sizeof body));
}

int Tick(CStandinSession& session, uint64_t nowMs)
{
    BattlePlay* started = StartedFieldPlay(Plays(), session);
    if (started == nullptr)
        return -1;
    BattlePlay& play = *started;
    const BattleFile& file = Battle(session);
    const double seconds = PlaySeconds(play.startMs, nowMs);
    for (size_t i = 0; i < file.rows.size() && i < play.nextAt.size(); ++i) {
        const FireRow& row = file.rows[i];
        if (play.nextAt[i] == kWaitingForFile) {
            if (::access(row.after.c_str(), F_OK) != 0)
                continue;
            session.Log("battle: %s is there", row.after.c_str());
            play.nextAt[i] = seconds + row.first;
        }
        if (seconds < play.nextAt[i])
            continue;
        play.nextAt[i] = seconds + row.interval;
        double at[3];
        if (!StandinUnitPosition(session, row.monster, nowMs, at))
            continue;
        const double dx = at[0] - play.own[0], dy = at[1] - play.own[1], dz = at[2] - play.own[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > row.range)
            continue;
        SendAttack(session, play, row);
    }
    return 100;
}

// The body of a hit or evasion report (both have the same 24 bytes); false when short.
bool ReadFind(const uint8_t* message, int length, FindBody* body)
{
    if (length < 2 + int(sizeof(FindBody)))
        return false;
    std::memcpy(body, message + 2, sizeof *body);
    return true;
}

// T_FC_BATTLE_ATTACK_FIND: the hit is confirmed and its damage shown.
void OnAttackFind(CStandinSession& session, const uint8_t* message, int length)
{
    FindBody find;
    if (!ReadFind(message, length, &find))
        return;
    FindOkBody ok;
    std::memset(&ok, 0, sizeof ok);
    ok.attacker = find.attacker;
    ok.target = find.target;
    ok.serial = find.serial;
    session.SendMessage(T_FC_BATTLE_ATTACK_FIND_OK, &ok, int(sizeof ok));
    uint16_t damage = 10;
    for (const FireRow& row : Battle(session).rows)
        if (row.monster == find.attacker && row.weapon == find.weapon)
            damage = row.damage;
    DamageBody shown = {find.target, damage, 1, 0};
    session.SendMessage(T_FC_BATTLE_SHOW_DAMAGE, &shown, int(sizeof shown));
}

// T_FC_BATTLE_ATTACK_EVASION: the evasion is confirmed.
void OnAttackEvasion(CStandinSession& session, const uint8_t* message, int length)
{
    FindBody evasion;
    if (!ReadFind(message, length, &evasion))
        return;
    EvasionOkBody ok;
    std::memset(&ok, 0, sizeof ok);
    ok.attacker = evasion.attacker;
    ok.serial = evasion.serial;
    session.SendMessage(T_FC_BATTLE_ATTACK_EVASION_OK, &ok, int(sizeof ok));
}

}  // namespace

void RegisterBattleAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_MOVE))
        g_previousMoveHandler = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_ATTACK_FIND, 2 + 24, OnAttackFind));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_ATTACK_EVASION, 2 + 24, OnAttackEvasion));
    registry.AddTicker(Tick);
}
