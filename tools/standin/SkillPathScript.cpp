// Puts monsters of the unit play on skill paths: skillpaths.csv beside the units file
// (YVEX_STANDIN_UNITS) lists, per row, "skill,MONSTER INDEX,SKILL NUMBER,SECONDS": that
// many seconds after the unit play starts (the client's first T_FC_MOVE) the stand-in
// sends T_FC_MONSTER_SKILL_USE_SKILL (the monster, the own craft as target, the skill).
// The client flies the monster along the skill's cinema track and reports its end with
// T_FC_MONSTER_SKILL_END_SKILL; the stand-in logs that report and, as the server does,
// answers with its own T_FC_MONSTER_SKILL_END_SKILL, which hands the monster back to the
// move reports. Without the file nothing is sent. A fifth field, a file name (relative to
// the server's folder), makes SECONDS count from when that file appears: a test lets the
// skill go once it has judged the monster standing, however slow its machine.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include <cstring>
#include <map>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

struct SkillRow {
    uint16_t monster = 0;
    uint32_t skill = 0;
    double at = 0.0;
    std::string after;   // the file whose arrival starts the row's clock; empty: the play's start
};

// One client's progress through the rows.
struct SkillPlay {
    bool started = false;
    uint64_t startMs = 0;
    uint16_t ownIndex = 0;
    std::vector<bool> sent;
    std::vector<double> since;   // per row with a file: the play's seconds when it appeared (-1: not yet)
};

// The handler of T_FC_MOVE that was registered before this module (the unit play's),
// run first on every position report.
StandinHandlerFn s_unitPlayMove = nullptr;

std::string RowsPath()
{
    const std::string path = NamedRowFile("YVEX_STANDIN_UNITS");
    if (path.empty())
        return std::string();
    const size_t slash = path.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "skillpaths.csv";
}

const std::vector<SkillRow>& Rows(CStandinSession& session)
{
    static bool loaded = false;
    static std::vector<SkillRow> rows;
    if (loaded)
        return rows;
    loaded = true;
    const bool read = ReadRowFile(RowsPath(), [&](const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 4 || f[0] != "skill") {
            session.Log("skill paths: row not understood: %s", line.c_str());
            return;
        }
        SkillRow row;
        row.monster = uint16_t(RowNumber(f[1]));
        row.skill = RowNumber(f[2]);
        row.at = RowReal(f[3]);
        if (f.size() > 4)
            row.after = f[4];
        rows.push_back(row);
    });
    if (!read)
        return rows;
    session.Log("skill paths: %zu rows", rows.size());
    return rows;
}

std::map<int, SkillPlay>& Plays()
{
    static std::map<int, SkillPlay> plays;
    return plays;
}

// T_FC_MOVE: the unit play's answer first; the first report starts the skill clock.
void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (s_unitPlayMove != nullptr)
        s_unitPlayMove(session, message, length);
    if (length < 2 + 2)
        return;
    SkillPlay& play = Plays()[session.id()];
    if (play.started)
        return;
    play.started = true;
    play.startMs = session.server().NowMs();
    std::memcpy(&play.ownIndex, message + 2, 2);
    play.sent.assign(Rows(session).size(), false);
    play.since.assign(Rows(session).size(), -1.0);
}

int Tick(CStandinSession& session, uint64_t nowMs)
{
    SkillPlay* started = StartedFieldPlay(Plays(), session);
    if (started == nullptr)
        return -1;
    SkillPlay& play = *started;
    const std::vector<SkillRow>& rows = Rows(session);
    const double seconds = PlaySeconds(play.startMs, nowMs);
    int wait = -1;
    for (size_t i = 0; i < rows.size() && i < play.sent.size(); ++i) {
        if (play.sent[i])
            continue;
        double from = 0.0;
        if (!rows[i].after.empty()) {
            if (play.since[i] < 0.0) {
                if (::access(rows[i].after.c_str(), F_OK) != 0) {
                    wait = wait < 0 || wait > 200 ? 200 : wait;   // looked for again soon
                    continue;
                }
                play.since[i] = seconds;
                session.Log("skill paths: %s is there", rows[i].after.c_str());
            }
            from = play.since[i];
        }
        if (seconds < from + rows[i].at) {
            const int ms = int((from + rows[i].at - seconds) * 1000.0) + 1;
            wait = wait < 0 || ms < wait ? ms : wait;
            continue;
        }
        play.sent[i] = true;
        uint8_t body[8];
        std::memcpy(body, &rows[i].monster, 2);
        std::memcpy(body + 2, &play.ownIndex, 2);
        std::memcpy(body + 4, &rows[i].skill, 4);
        session.SendMessage(T_FC_MONSTER_SKILL_USE_SKILL, body, sizeof body);
        session.Log("skill paths: monster %u uses skill %u", unsigned(rows[i].monster), unsigned(rows[i].skill));
    }
    return wait;
}

// The client's report of a path's end: the monster index, its position and its forward
// vector x 1000. The server's answer ends the skill.
void OnSkillEnd(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 2 + 14)
        return;
    uint16_t monster;
    int16_t pose[6];
    std::memcpy(&monster, message + 2, 2);
    std::memcpy(pose, message + 4, sizeof pose);
    session.Log("skill paths: monster %u ended its path at (%d, %d, %d) facing (%d, %d, %d)", unsigned(monster), pose[0],
                pose[1], pose[2], pose[3], pose[4], pose[5]);
    session.SendMessage(T_FC_MONSTER_SKILL_END_SKILL, message + 2, 14);
}

}  // namespace

void RegisterSkillPathScript(CStandinHandlerRegistry& registry)
{
    const StandinHandler* unitPlay = registry.Find(kLinkField, T_FC_MOVE);
    s_unitPlayMove = unitPlay != nullptr ? unitPlay->handle : nullptr;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_MONSTER_SKILL_END_SKILL, 2 + 14, OnSkillEnd));
    registry.AddTicker(Tick);
}
