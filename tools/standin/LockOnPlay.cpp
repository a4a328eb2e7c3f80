// Units held in front of the client's own craft, and the log of the lock-on requests.
//
// The units file's companion (YVEX_STANDIN_UNITS with "-ahead" before its ".csv", so
// units.csv has units-ahead.csv) lists, per row,
//     ahead,INDEX,NUMBER,NAME,INFLUENCE,ARMOUR,PRIMARY,DISTANCE,RISE,FROM,TO[,BRIGADE]
// a pilot (INDEX below 10000; NUMBER its character number; BRIGADE its brigade number, 0
// or left out for none) or a monster (INDEX from 10000; NUMBER its monster number; NAME
// to PRIMARY and BRIGADE unused) that stands DISTANCE ahead of
// the craft's last reported position along its reported forward vector and RISE above it,
// facing the same way, so that the craft sees it at the centre of its screen. Its
// position goes out every 0.5 s (T_FC_MOVE_OK, T_FC_MONSTER_MOVE_OK) from FROM seconds
// after the play starts (the craft's first T_FC_MOVE) until TO (0: for good); a monster
// is created at FROM. At TO a pilot is deleted (T_FC_CHARACTER_DELETE_OTHER_INFO) and a
// monster killed (body condition 0x8). FROM and TO may also be "FILE+SECONDS" (or "FILE"):
// counted from when FILE (relative to the server's folder) appears, so a test lets a unit
// come or go once it has judged the screen before, however slow its machine. The client's
// questions about these units are answered here; the others go to the unit play.
//
// T_FC_MOVE_LOCKON, T_FC_MOVE_UNLOCKON and T_FC_ITEM_DELETE_DROP_ITEM are taken and
// logged with their fields.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const uint64_t kReportIntervalMs = 500;

struct AheadRow {
    uint16_t index = 0;
    uint32_t number = 0;
    std::string name;
    uint8_t influence = 0;
    uint32_t armour = 0, primary = 0;
    double distance = 0.0, rise = 0.0;
    double from = 0.0, to = 0.0;
    std::string fromAfter, toAfter;   // the files FROM and TO count from (empty: the play's start)
    uint32_t brigade = 0;
    bool Monster() const { return index >= 10000; }
};

// A FROM or TO field: seconds, or "FILE+SECONDS" / "FILE".
void ParseTime(const std::string& text, double* seconds, std::string* after)
{
    if (text.find_first_not_of("0123456789.+- ") == std::string::npos) {
        *seconds = RowReal(text);
        return;
    }
    const size_t plus = text.find('+');
    *after = text.substr(0, plus);
    *seconds = plus == std::string::npos ? 0.0 : RowReal(text.substr(plus + 1));
}

// One client's play: the craft's last reported pose and each row's progress.
struct AheadPlay {
    bool started = false;
    uint64_t startMs = 0;
    uint64_t nextReportMs = 0;
    double own[3] = {};
    double forward[3] = {0.0, 0.0, 1.0};
    std::vector<bool> shown, ended;
    std::map<std::string, double> seen;   // the play's seconds at which each file appeared
};

// The handlers registered before this module, run for what is not ours.
StandinHandlerFn s_previousMove = nullptr;
StandinHandlerFn s_previousInfo = nullptr;
StandinHandlerFn s_previousOtherMove = nullptr;

std::string RowsPath()
{
    const std::string path = NamedRowFile("YVEX_STANDIN_UNITS");
    if (path.empty())
        return std::string();
    const size_t dot = path.rfind(".csv");
    return (dot != std::string::npos && dot + 4 == path.size() ? path.substr(0, dot) : path) + "-ahead.csv";
}

// Read once per file name (a test may run the stand-in on several units files).
const std::vector<AheadRow>& Rows(CStandinSession& session)
{
    static std::map<std::string, std::vector<AheadRow>> files;
    const std::string path = RowsPath();
    auto known = files.find(path);
    if (known != files.end())
        return known->second;
    std::vector<AheadRow>& rows = files[path];
    if (path.empty())
        return rows;
    const bool read = ReadRowFile(
        path,
        [&](const std::vector<std::string>& f, const std::string& line) {
            if (f.size() < 11 || f[0] != "ahead") {
                session.Log("ahead: row not understood: %s", line.c_str());
                return;
            }
            AheadRow row;
            row.index = uint16_t(RowNumber(f[1]));
            row.number = RowNumber(f[2]);
            row.name = f[3];
            row.influence = uint8_t(RowNumber(f[4]));
            row.armour = RowNumber(f[5]);
            row.primary = RowNumber(f[6]);
            row.distance = RowReal(f[7]);
            row.rise = RowReal(f[8]);
            ParseTime(f[9], &row.from, &row.fromAfter);
            ParseTime(f[10], &row.to, &row.toAfter);
            row.brigade = f.size() > 11 ? RowNumber(f[11]) : 0;
            rows.push_back(row);
        },
        true);
    if (read)
        session.Log("ahead: %zu units", rows.size());
    return rows;
}

std::map<int, AheadPlay>& Plays()
{
    static std::map<int, AheadPlay> plays;
    return plays;
}

double Seconds(const AheadPlay& play, uint64_t nowMs) { return PlaySeconds(play.startMs, nowMs); }

// The play's seconds of a time counted from a file (never, before the file appeared).
double Resolved(const AheadPlay& play, const std::string& after, double seconds)
{
    if (after.empty())
        return seconds;
    const auto seen = play.seen.find(after);
    return seen != play.seen.end() ? seen->second + seconds : std::numeric_limits<double>::infinity();
}

// A unit without a TO stays for good.
bool Ends(const AheadRow& row) { return !row.toAfter.empty() || row.to > 0.0; }

bool Showing(const AheadPlay& play, const AheadRow& row, double seconds)
{
    return seconds >= Resolved(play, row.fromAfter, row.from) &&
           (!Ends(row) || seconds < Resolved(play, row.toAfter, row.to));
}

// Notes (and logs) the files the rows count from as they appear.
void LookForFiles(CStandinSession& session, AheadPlay& play, const std::vector<AheadRow>& rows, double seconds)
{
    for (const AheadRow& row : rows)
        for (const std::string* after : {&row.fromAfter, &row.toAfter})
            if (!after->empty() && play.seen.count(*after) == 0 && ::access(after->c_str(), F_OK) == 0) {
                play.seen[*after] = seconds;
                session.Log("ahead: %s is there", after->c_str());
            }
}

void Pose(const AheadPlay& play, const AheadRow& row, int16_t (&position)[3], int16_t (&forward)[3])
{
    for (int i = 0; i < 3; ++i) {
        position[i] = Wire16(play.own[i] + play.forward[i] * row.distance + (i == 1 ? row.rise : 0.0));
        forward[i] = Wire16(play.forward[i] * 1000.0);
    }
}

MonsterUnitInfo MonsterBody(const AheadPlay& play, const AheadRow& row)
{
    MonsterUnitInfo info = {};
    info.clientIndex = row.index;
    info.hp = 100;
    info.monsterNumber = row.number;
    info.bodyLow = 0x2;
    Pose(play, row, info.position, info.forward);
    return info;
}

OtherCharacterInfo CharacterBody(const AheadPlay& play, const AheadRow& row)
{
    OtherCharacterInfo info = {};
    info.clientIndex = row.index;
    info.characterNumber = row.number;
    std::snprintf(info.name, sizeof info.name, "%s", row.name.c_str());
    info.influence = row.influence;
    info.unitKind = 1;
    info.level10 = 100;
    info.brigadeNumber = row.brigade;
    info.bodyLow = 0x2;
    Pose(play, row, info.position, info.forward);
    info.up[1] = 1000;
    info.render[kRenderPrimary] = row.primary;
    info.render[kRenderArmour] = row.armour;
    return info;
}

// The row of an index while it is shown to this client; null otherwise.
const AheadRow* ShownRow(CStandinSession& session, uint16_t index, AheadPlay** playOut)
{
    AheadPlay* play = StartedPlay(Plays(), session);
    if (play == nullptr)
        return nullptr;
    const std::vector<AheadRow>& rows = Rows(session);
    for (size_t i = 0; i < rows.size() && i < play->shown.size(); ++i)
        if (rows[i].index == index && play->shown[i] && !play->ended[i]) {
            *playOut = play;
            return &rows[i];
        }
    return nullptr;
}

// T_FC_MOVE: the earlier plays first; then the craft's pose is kept, and the first report
// starts this play.
void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (s_previousMove != nullptr)
        s_previousMove(session, message, length);
    if (length < 2 + 18 || Rows(session).empty())
        return;
    int16_t position[3], forward[3];
    std::memcpy(position, message + 2 + 6, sizeof position);
    std::memcpy(forward, message + 2 + 12, sizeof forward);
    AheadPlay& play = Plays()[session.id()];
    for (int i = 0; i < 3; ++i)
        play.own[i] = position[i];
    const double size = std::sqrt(double(forward[0]) * forward[0] + double(forward[1]) * forward[1] +
                                  double(forward[2]) * forward[2]);
    if (size > 0.0)
        for (int i = 0; i < 3; ++i)
            play.forward[i] = forward[i] / size;
    if (play.started)
        return;
    play.started = true;
    play.startMs = session.server().NowMs();
    play.nextReportMs = play.startMs;
    play.shown.assign(Rows(session).size(), false);
    play.ended.assign(Rows(session).size(), false);
}

void SendPosition(CStandinSession& session, const AheadPlay& play, const AheadRow& row)
{
    if (row.Monster()) {
        MonsterMoveInfo move = {};
        move.clientIndex = row.index;
        Pose(play, row, move.position, move.forward);
        session.SendMessage(T_FC_MONSTER_MOVE_OK, &move, sizeof move);
        return;
    }
    MoveInfo move = {};
    move.clientIndex = row.index;
    Pose(play, row, move.position, move.forward);
    move.up[1] = 1000;
    session.SendMessage(T_FC_MOVE_OK, &move, sizeof move);
}

void End(CStandinSession& session, const AheadRow& row)
{
    if (row.Monster()) {
        uint8_t body[16] = {};
        std::memcpy(body, &row.index, 2);
        const uint32_t killed = 0x8;
        std::memcpy(body + 8, &killed, 4);
        session.SendMessage(T_FC_MONSTER_CHANGE_BODYCONDITION, body, sizeof body);
    } else {
        session.SendMessage(T_FC_CHARACTER_DELETE_OTHER_INFO, &row.index, 2);
    }
    session.Log("ahead: unit %u ends", unsigned(row.index));
}

int Tick(CStandinSession& session, uint64_t nowMs)
{
    AheadPlay* started = StartedFieldPlay(Plays(), session);
    if (started == nullptr)
        return -1;
    AheadPlay& play = *started;
    const std::vector<AheadRow>& rows = Rows(session);
    const double seconds = Seconds(play, nowMs);
    LookForFiles(session, play, rows, seconds);
    for (size_t i = 0; i < rows.size() && i < play.shown.size(); ++i) {
        if (!play.shown[i] && Showing(play, rows[i], seconds)) {
            play.shown[i] = true;
            session.Log("ahead: unit %u in front of the craft", unsigned(rows[i].index));
            if (rows[i].Monster()) {
                const MonsterUnitInfo info = MonsterBody(play, rows[i]);
                session.SendMessage(T_FC_MONSTER_CREATED, &info, sizeof info);
            }
        }
        if (play.shown[i] && !play.ended[i] && Ends(rows[i]) &&
            seconds >= Resolved(play, rows[i].toAfter, rows[i].to)) {
            play.ended[i] = true;
            End(session, rows[i]);
        }
    }
    if (nowMs < play.nextReportMs)
        return int(play.nextReportMs - nowMs);
    play.nextReportMs = nowMs + kReportIntervalMs;
    for (size_t i = 0; i < rows.size() && i < play.shown.size(); ++i)
        if (play.shown[i] && !play.ended[i])
            SendPosition(session, play, rows[i]);
    return int(kReportIntervalMs);
}

uint16_t RequestedIndex(const uint8_t* message)
{
    uint16_t index = 0;
    std::memcpy(&index, message + 2, 2);
    return index;
}

void OnOtherInfo(CStandinSession& session, const uint8_t* message, int length)
{
    AheadPlay* play = nullptr;
    const AheadRow* row = ShownRow(session, RequestedIndex(message), &play);
    if (row == nullptr) {
        if (s_previousInfo != nullptr)
            s_previousInfo(session, message, length);
        return;
    }
    if (row->Monster()) {
        const MonsterUnitInfo info = MonsterBody(*play, *row);
        session.SendMessage(T_FC_CHARACTER_GET_MONSTER_INFO_OK, &info, sizeof info);
    } else {
        const OtherCharacterInfo info = CharacterBody(*play, *row);
        session.SendMessage(T_FC_CHARACTER_GET_OTHER_INFO_OK, &info, sizeof info);
    }
}

void OnOtherMove(CStandinSession& session, const uint8_t* message, int length)
{
    AheadPlay* play = nullptr;
    const AheadRow* row = ShownRow(session, RequestedIndex(message), &play);
    if (row == nullptr) {
        if (s_previousOtherMove != nullptr)
            s_previousOtherMove(session, message, length);
        return;
    }
    SendPosition(session, *play, *row);
}

// [type][u16 own index][u16 target index]
void OnLockOn(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 2 + 4)
        return;
    uint16_t own, target;
    std::memcpy(&own, message + 2, 2);
    std::memcpy(&target, message + 4, 2);
    const MessageType type = MessageType(message[0] | (message[1] << 8));
    session.Log("%s: %u on %u", type == T_FC_MOVE_LOCKON ? "lock-on" : "lock-on released", unsigned(own),
                unsigned(target));
}

// [type][u32 unique number][i16 x, y, z][two zero bytes]
void OnDeleteDropItem(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 2 + 12)
        return;
    uint32_t unique;
    int16_t at[3];
    std::memcpy(&unique, message + 2, 4);
    std::memcpy(at, message + 6, sizeof at);
    session.Log("drop item %u deleted at (%d, %d, %d)", unsigned(unique), at[0], at[1], at[2]);
}

StandinHandlerFn Previous(CStandinHandlerRegistry& registry, MessageType type)
{
    const StandinHandler* earlier = registry.Find(kLinkField, type);
    return earlier != nullptr ? earlier->handle : nullptr;
}

}  // namespace

void RegisterLockOnPlay(CStandinHandlerRegistry& registry)
{
    s_previousMove = Previous(registry, T_FC_MOVE);
    s_previousInfo = Previous(registry, T_FC_CHARACTER_GET_OTHER_INFO);
    s_previousOtherMove = Previous(registry, T_FC_CHARACTER_GET_OTHER_MOVE);
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_OTHER_INFO, 4, OnOtherInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_OTHER_MOVE, 4, OnOtherMove));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LOCKON, 2 + 4, OnLockOn));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_UNLOCKON, 2 + 4, OnLockOn));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_DELETE_DROP_ITEM, 2 + 12, OnDeleteDropItem));
    registry.AddTicker(Tick);
}
