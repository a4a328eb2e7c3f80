// Plays the other pilots and monsters of standin/units.csv around the client's own
// craft: at the first position report (T_FC_MOVE) the monsters are created
// (T_FC_MONSTER_CREATED) and every unit flies its circle, reported every 0.5 s
// (T_FC_MOVE_OK, T_FC_MONSTER_MOVE_OK); scripted HP changes, kills, hide/show, deletes,
// silence and weather changes (T_FC_EVENT_CHANGE_WEATHER) follow the clock. The client's requests about units are answered: information
// (T_FC_CHARACTER_GET_OTHER_INFO, a character's 176 bytes or a monster's 40), render
// information (48 bytes), parameters (12 + 8n) and moves; move-target requests are only
// taken. The units file is named by YVEX_STANDIN_UNITS (the run command names the
// project's sample); without it no unit is played and the requests are only taken.
// A "map" row opens the units of that map: a client plays the units of the map its
// character entered, and the file's first map when it has none for it (or before any
// game start), so a file of one map plays it wherever the client flies, as it always did.
// An event's time ("kill@12=0x1008") may also be "FILE+SECONDS" (or "FILE"): counted from
// when FILE (relative to the server's folder) appears, so a test lets the event go once it
// has judged the screen before it, however slow its machine.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace {

const uint64_t kReportIntervalMs = 500;
const double kPi = 3.14159265358979;

struct UnitEvent {
    std::string action;
    double at = 0.0;
    std::string after;     // the file whose arrival starts the event's clock; empty: the play's
    double since = -1.0;   // the play's seconds when `after` appeared (-1: not yet)
    uint32_t value = 0;
    bool done = false;
};

struct UnitRow {
    bool monster = false;
    uint16_t index = 0;
    uint32_t number = 0;
    std::string name;
    uint8_t influence = 0;
    uint16_t unitKind = 0;
    uint8_t avatarKind = 0;
    uint32_t armour = 0, primary = 0, secondary = 0, brigade = 0;
    uint32_t engine = 0;   // characters: the engine item shown on them (0: none)
    double offset[3] = {};
    double radius = 0.0, period = 1.0;
    std::vector<UnitEvent> events;
};

// The units of one map of the file, with the map and channel the characters report.
struct UnitMap {
    uint16_t map = 0, channel = 0;
    std::vector<UnitRow> rows;
};

struct UnitFile {
    bool loaded = false;
    std::string path;            // the file read
    std::vector<UnitMap> maps;   // in file order; rows before any "map" row open a map 0

    // The units of `map`; the first map's when the file names no such map.
    const UnitMap* For(uint16_t map) const
    {
        for (const UnitMap& m : maps)
            if (m.map == map)
                return &m;
        return maps.empty() ? nullptr : &maps.front();
    }
};

// One client's play of the units.
struct UnitPlay {
    bool started = false;
    uint16_t map = 0, channel = 0;   // of the units played
    uint64_t startMs = 0;
    uint64_t nextReportMs = 0;
    double origin[3] = {};
    std::vector<UnitRow> rows;        // with their events' progress
    std::map<uint16_t, bool> silent;  // no reports, no answers
    std::map<uint16_t, bool> gone;    // killed or deleted: no more reports
    std::map<uint16_t, uint64_t> body;
};

void ParseEvents(const std::string& text, std::vector<UnitEvent>* events)
{
    // A trailing ';' leaves an empty item, which has no '@' and is passed over.
    for (const std::string& item : SplitRow(text, ';', true)) {
        const size_t at = item.find('@');
        if (at == std::string::npos)
            continue;
        UnitEvent e;
        e.action = item.substr(0, at);
        const size_t eq = item.find('=', at);
        const std::string when = item.substr(at + 1, eq == std::string::npos ? std::string::npos : eq - at - 1);
        if (when.find_first_not_of("0123456789.+- ") != std::string::npos) {
            const size_t plus = when.find('+');
            e.after = when.substr(0, plus);
            e.at = plus == std::string::npos ? 0.0 : std::atof(when.substr(plus + 1).c_str());
        } else {
            e.at = std::atof(when.c_str());
        }
        if (eq != std::string::npos)
            e.value = RowNumber(item.substr(eq + 1));
        events->push_back(e);
    }
}

bool ParseRow(const std::vector<std::string>& f, UnitRow* row)
{
    if (f.size() < 16 || (f[0] != "character" && f[0] != "monster"))
        return false;
    row->monster = f[0] == "monster";
    row->index = uint16_t(RowNumber(f[1]));
    row->number = RowNumber(f[2]);
    row->name = f[3];
    row->influence = uint8_t(RowNumber(f[4]));
    row->unitKind = uint16_t(RowNumber(f[5]));
    row->avatarKind = uint8_t(RowNumber(f[6]));
    row->armour = RowNumber(f[7]);
    row->primary = RowNumber(f[8]);
    row->secondary = RowNumber(f[9]);
    row->brigade = RowNumber(f[10]);
    for (int i = 0; i < 3; ++i)
        row->offset[i] = std::atof(f[11 + size_t(i)].c_str());
    row->radius = std::atof(f[14].c_str());
    row->period = std::atof(f[15].c_str());
    if (!(row->period > 0.0))
        row->period = 1.0;
    if (f.size() > 16)
        ParseEvents(f[16], &row->events);
    if (f.size() > 17)
        row->engine = RowNumber(f[17]);
    return true;
}

const UnitFile& Units(CStandinSession& session)
{
    static UnitFile file;
    // Read once per file named: a stand-in that is given another file (a test's own)
    // plays that one from its next play on.
    const std::string named = NamedRowFile("YVEX_STANDIN_UNITS");
    if (file.loaded && file.path == named)
        return file;
    file = UnitFile{};
    file.loaded = true;
    file.path = named;
    if (named.empty())
        return file;
    // A row ending in ',' has an empty last field: an event list or engine left blank.
    const bool read = ReadRowFile(
        named,
        [&](const std::vector<std::string>& f, const std::string& line) {
            if (f.size() >= 3 && f[0] == "map") {
                UnitMap next;
                next.map = uint16_t(RowNumber(f[1]));
                next.channel = uint16_t(RowNumber(f[2]));
                file.maps.push_back(next);
                return;
            }
            UnitRow row;
            if (ParseRow(f, &row)) {
                if (file.maps.empty())
                    file.maps.emplace_back();
                file.maps.back().rows.push_back(row);
            } else
                session.Log("units: row not understood: %s", line.c_str());
        },
        true);
    if (!read) {
        session.Log("units: cannot read %s", named.c_str());
        return file;
    }
    for (const UnitMap& m : file.maps)
        session.Log("units: map %u: %zu units", unsigned(m.map), m.rows.size());
    return file;
}

// By connection number. A server never reuses a number, but each server starts counting
// again, and a process may run one server after another (the native tests do): a play is
// the connection's own only once that connection has started it, which it notes.
std::map<int, UnitPlay>& Plays()
{
    static std::map<int, UnitPlay> plays;
    return plays;
}

const char kOwnPlay[] = "unit-play";

UnitPlay* OwnStartedPlay(CStandinSession& session, bool fieldOnly)
{
    if (session.values().count(kOwnPlay) == 0)
        return nullptr;
    return fieldOnly ? StartedFieldPlay(Plays(), session) : StartedPlay(Plays(), session);
}

const UnitRow* FindRow(const UnitPlay& play, uint16_t index)
{
    for (const UnitRow& row : play.rows)
        if (row.index == index)
            return &row;
    return nullptr;
}

// Where a unit is `seconds` into the play: position and forward (x 1000).
void Pose(const UnitPlay& play, const UnitRow& row, double seconds, int16_t (&position)[3], int16_t (&forward)[3])
{
    const double a = 2.0 * kPi * seconds / row.period;
    const double centre[3] = {play.origin[0] + row.offset[0], play.origin[1] + row.offset[1],
                              play.origin[2] + row.offset[2]};
    position[0] = Wire16(centre[0] + row.radius * std::cos(a));
    position[1] = Wire16(centre[1]);
    position[2] = Wire16(centre[2] + row.radius * std::sin(a));
    forward[0] = Wire16(-std::sin(a) * 1000.0);
    forward[1] = 0;
    forward[2] = Wire16(std::cos(a) * 1000.0);
}

double Seconds(const UnitPlay& play, uint64_t nowMs)
{
    return PlaySeconds(play.startMs, nowMs);
}

MonsterUnitInfo MonsterBody(const UnitPlay& play, const UnitRow& row, double seconds)
{
    MonsterUnitInfo info = {};
    info.clientIndex = row.index;
    info.hp = 100;
    info.monsterNumber = row.number;
    Pose(play, row, seconds, info.position, info.forward);
    auto body = play.body.find(row.index);
    const uint64_t condition = body != play.body.end() ? body->second : 0x2;
    info.bodyLow = uint32_t(condition);
    info.bodyHigh = uint32_t(condition >> 32);
    return info;
}

OtherCharacterInfo CharacterBody(const UnitPlay& play, const UnitRow& row, double seconds)
{
    OtherCharacterInfo info = {};
    info.clientIndex = row.index;
    info.characterNumber = row.number;
    std::snprintf(info.name, sizeof info.name, "%s", row.name.c_str());
    info.avatarKind = row.avatarKind;
    info.influence = row.influence;
    info.unitKind = row.unitKind;
    info.level10 = 100;
    info.brigadeNumber = row.brigade;
    info.bodyLow = 0x2;
    info.mapIndex = play.map;
    info.channelIndex = play.channel;
    Pose(play, row, seconds, info.position, info.forward);
    info.up[1] = 1000;
    info.render[kRenderRadar] = 0;
    info.render[kRenderPrimary] = row.primary;
    info.render[kRenderSecondary] = row.secondary;
    info.render[kRenderArmour] = row.armour;
    info.render[kRenderEngine] = row.engine;
    return info;
}

MoveInfo CharacterMove(const UnitPlay& play, const UnitRow& row, double seconds)
{
    MoveInfo move = {};
    move.clientIndex = row.index;
    Pose(play, row, seconds, move.position, move.forward);
    move.up[1] = 1000;
    return move;
}

void SendBodyCondition(CStandinSession& session, UnitPlay& play, const UnitRow& row, uint32_t low)
{
    uint8_t body[16] = {};
    std::memcpy(body, &row.index, 2);
    std::memcpy(body + 8, &low, 4);
    play.body[row.index] = low;
    session.SendMessage(row.monster ? T_FC_MONSTER_CHANGE_BODYCONDITION : T_FC_CHARACTER_CHANGE_BODYCONDITION, body,
                        sizeof body);
    if (low & 0x8)
        play.gone[row.index] = true;
}

void RunEvent(CStandinSession& session, UnitPlay& play, const UnitRow& row, const UnitEvent& e)
{
    uint8_t index[2];
    std::memcpy(index, &row.index, 2);
    if (e.action == "hp" && row.monster) {
        uint8_t body[8] = {};
        std::memcpy(body, &row.index, 2);
        const int32_t hp = int32_t(e.value);
        std::memcpy(body + 4, &hp, 4);
        session.SendMessage(T_FC_MONSTER_CHANGE_HP, body, sizeof body);
    } else if (e.action == "kill") {
        SendBodyCondition(session, play, row, e.value);
    } else if (e.action == "hide" && row.monster) {
        session.SendMessage(T_FC_MONSTER_HIDE, index, 2);
    } else if (e.action == "show" && row.monster) {
        session.SendMessage(T_FC_MONSTER_SHOW, index, 2);
    } else if (e.action == "delete" && !row.monster) {
        session.SendMessage(T_FC_CHARACTER_DELETE_OTHER_INFO, index, 2);
        play.gone[row.index] = true;
    } else if (e.action == "silence") {
        play.silent[row.index] = true;
    } else if (e.action == "weather") {
        const uint8_t body[2] = {uint8_t(e.value), 0};
        session.SendMessage(T_FC_EVENT_CHANGE_WEATHER, body, sizeof body);
    }
}

// The map the session's character entered (its game start notes it); 0 before one.
uint16_t EnteredMap(CStandinSession& session)
{
    const auto found = session.values().find("map");
    return found != session.values().end() ? uint16_t(RowNumber(found->second)) : 0;
}

void Start(CStandinSession& session, UnitPlay& play, const int16_t (&own)[3], uint64_t nowMs)
{
    const UnitMap* units = Units(session).For(EnteredMap(session));
    play.started = true;
    play.startMs = nowMs;
    play.nextReportMs = nowMs;
    if (units != nullptr) {
        play.map = units->map;
        play.channel = units->channel;
        play.rows = units->rows;
    }
    for (int i = 0; i < 3; ++i)
        play.origin[i] = own[i];
    for (const UnitRow& row : play.rows) {
        if (!row.monster)
            continue;
        const MonsterUnitInfo info = MonsterBody(play, row, 0.0);
        session.SendMessage(T_FC_MONSTER_CREATED, &info, sizeof info);
    }
}

// A client flying in the formation (FormationAnswers keeps its number while it flies):
// where its reported position lies in the frame of the leader the play flies, along the
// leader's forward, side (up x forward) and up vectors.
void LogFormationOffset(CStandinSession& session, UnitPlay& play, const int16_t (&own)[3], uint64_t nowMs)
{
    const auto flying = session.values().find("formation-flying");
    const auto leader = session.values().find("formation-leader");
    if (flying == session.values().end() || flying->second.empty() || leader == session.values().end())
        return;
    const UnitRow* row = nullptr;
    for (const UnitRow& r : play.rows)
        if (!r.monster && std::to_string(r.number) == leader->second)
            row = &r;
    if (row == nullptr)
        return;
    int16_t at[3], heading[3];
    Pose(play, *row, Seconds(play, nowMs), at, heading);
    const double f[3] = {heading[0] / 1000.0, heading[1] / 1000.0, heading[2] / 1000.0};
    const double side[3] = {f[2], 0.0, -f[0]};
    const double d[3] = {double(own[0] - at[0]), double(own[1] - at[1]), double(own[2] - at[2])};
    const double a = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
    const double b = d[0] * side[0] + d[2] * side[2];
    session.Log("formation flight: %s at (%.1f, %.1f, %.1f) of leader %u", flying->second.c_str(), a, b, d[1],
                unsigned(row->number));
}

// T_FC_MOVE: the own craft's position; the first one starts the play.
void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 2 + 12)
        return;
    int16_t own[3];
    std::memcpy(own, message + 2 + 6, sizeof own);
    UnitPlay& play = Plays()[session.id()];
    const uint64_t now = session.server().NowMs();
    if (!play.started || session.values().count(kOwnPlay) == 0) {
        play = UnitPlay();
        session.values()[kOwnPlay] = "1";
        Start(session, play, own, now);
    } else {
        LogFormationOffset(session, play, own, now);
    }
}

int Tick(CStandinSession& session, uint64_t nowMs)
{
    UnitPlay* started = OwnStartedPlay(session, true);
    if (started == nullptr)
        return -1;
    UnitPlay& play = *started;
    const double seconds = Seconds(play, nowMs);
    for (UnitRow& row : play.rows)
        for (UnitEvent& e : row.events) {
            if (!e.done && !e.after.empty() && e.since < 0.0 && ::access(e.after.c_str(), F_OK) == 0) {
                e.since = seconds;
                session.Log("units: %s is there", e.after.c_str());
            }
            const bool due = e.after.empty() ? seconds >= e.at : e.since >= 0.0 && seconds >= e.since + e.at;
            if (!e.done && due) {
                e.done = true;
                RunEvent(session, play, row, e);
            }
        }
    if (nowMs < play.nextReportMs)
        return int(play.nextReportMs - nowMs);
    play.nextReportMs += kReportIntervalMs;
    if (play.nextReportMs <= nowMs)
        play.nextReportMs = nowMs + kReportIntervalMs;
    for (const UnitRow& row : play.rows) {
        if (play.silent[row.index] || play.gone[row.index])
            continue;
        if (row.monster) {
            MonsterMoveInfo move = {};
            move.clientIndex = row.index;
            Pose(play, row, seconds, move.position, move.forward);
            session.SendMessage(T_FC_MONSTER_MOVE_OK, &move, sizeof move);
        } else {
            const MoveInfo move = CharacterMove(play, row, seconds);
            session.SendMessage(T_FC_MOVE_OK, &move, sizeof move);
        }
    }
    return int(play.nextReportMs - nowMs);
}

// The requested client index of a [type][u16 index] request.
uint16_t RequestedIndex(const uint8_t* message)
{
    uint16_t index = 0;
    std::memcpy(&index, message + 2, 2);
    return index;
}

const UnitRow* Answerable(CStandinSession& session, const uint8_t* message, UnitPlay** playOut)
{
    UnitPlay* started = OwnStartedPlay(session, false);
    if (started == nullptr)
        return nullptr;
    UnitPlay& play = *started;
    const uint16_t index = RequestedIndex(message);
    const UnitRow* row = FindRow(play, index);
    if (row == nullptr || play.silent[index] || play.gone[index])
        return nullptr;
    *playOut = &play;
    return row;
}

void OnOtherInfo(CStandinSession& session, const uint8_t* message, int)
{
    UnitPlay* play = nullptr;
    const UnitRow* row = Answerable(session, message, &play);
    if (row == nullptr)
        return;
    const double seconds = Seconds(*play, session.server().NowMs());
    if (row->monster) {
        const MonsterUnitInfo info = MonsterBody(*play, *row, seconds);
        session.SendMessage(T_FC_CHARACTER_GET_MONSTER_INFO_OK, &info, sizeof info);
    } else {
        const OtherCharacterInfo info = CharacterBody(*play, *row, seconds);
        session.SendMessage(T_FC_CHARACTER_GET_OTHER_INFO_OK, &info, sizeof info);
    }
}

void OnOtherMove(CStandinSession& session, const uint8_t* message, int)
{
    UnitPlay* play = nullptr;
    const UnitRow* row = Answerable(session, message, &play);
    if (row == nullptr || row->monster)
        return;
    const MoveInfo move = CharacterMove(*play, *row, Seconds(*play, session.server().NowMs()));
    session.SendMessage(T_FC_MOVE_OK, &move, sizeof move);
}

void OnOtherRenderInfo(CStandinSession& session, const uint8_t* message, int)
{
    UnitPlay* play = nullptr;
    const UnitRow* row = Answerable(session, message, &play);
    if (row == nullptr || row->monster)
        return;
    const OtherCharacterInfo info = CharacterBody(*play, *row, 0.0);
    uint8_t body[48] = {};
    std::memcpy(body, &row->index, 2);
    std::memcpy(body + 4, info.render, sizeof info.render);
    session.SendMessage(T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK, body, sizeof body);
}

// T_FC_CHARACTER_GET_OTHER_PARAMFACTOR: one modifier pair (code 7, +10 endurance).
void OnOtherParamFactor(CStandinSession& session, const uint8_t* message, int)
{
    UnitPlay* play = nullptr;
    const UnitRow* row = Answerable(session, message, &play);
    if (row == nullptr || row->monster)
        return;
    uint8_t body[12 + 8] = {};
    std::memcpy(body, &row->index, 2);
    const uint32_t count = 1;
    std::memcpy(body + 8, &count, 4);
    body[12] = 7;
    const float value = 10.0f;
    std::memcpy(body + 16, &value, 4);
    session.SendMessage(T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK, body, sizeof body);
}

}  // namespace

void RegisterUnitAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_OTHER_INFO, 4, OnOtherInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_OTHER_MOVE, 4, OnOtherMove));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_OTHER_RENDER_INFO, 4, OnOtherRenderInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_OTHER_PARAMFACTOR, 2 + 4, OnOtherParamFactor));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_TARGET, 4, nullptr));
    registry.AddTicker(Tick);
}

bool StandinUnitPosition(CStandinSession& session, uint16_t index, uint64_t nowMs, double (&position)[3])
{
    const UnitPlay* started = OwnStartedPlay(session, false);
    if (started == nullptr)
        return false;
    const UnitPlay& play = *started;
    const UnitRow* row = FindRow(play, index);
    auto gone = play.gone.find(index);
    if (row == nullptr || (gone != play.gone.end() && gone->second))
        return false;
    int16_t at[3], forward[3];
    Pose(play, *row, Seconds(play, nowMs), at, forward);
    for (int i = 0; i < 3; ++i)
        position[i] = at[i];
    return true;
}
