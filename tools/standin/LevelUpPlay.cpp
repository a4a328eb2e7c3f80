// A scripted level-up of the own character. With YVEX_STANDIN_LEVELUP="SECONDS,LEVEL,BONUS"
// the stand-in sends T_FC_CHARACTER_CHANGE_LEVEL {u16 own client index, u8 LEVEL, u8 BONUS
// (the bonus stat points now held)} once, SECONDS after the craft's first position report
// (T_FC_MOVE), whose index it takes; the send is logged. Without the variable nothing is
// sent. With a fourth field, "SECONDS,LEVEL,BONUS,FILE", SECONDS count from when FILE
// (relative to the server's folder) appears after that report: a test that must have
// judged the screen before the level-up says when it is ready, however slow its machine.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <unistd.h>

namespace {

struct LevelUpPlan {
    bool set = false;
    double seconds = 0.0;
    int level = 0;
    int bonus = 0;
    std::string after;   // the file whose arrival starts the clock; empty: the first report
};

struct LevelUpPlay {
    bool started = false;
    bool waiting = false;   // for the plan's file
    bool sent = false;
    uint64_t dueMs = 0;
    uint16_t ownIndex = 0;
};

#pragma pack(push, 1)
struct ChangeLevelBody {
    uint16_t clientIndex;
    uint8_t level;
    uint8_t bonusStatPoints;
};
#pragma pack(pop)
static_assert(sizeof(ChangeLevelBody) == 4, "T_FC_CHARACTER_CHANGE_LEVEL body");

StandinHandlerFn g_previousMove = nullptr;

const LevelUpPlan& Plan()
{
    static const LevelUpPlan plan = [] {
        LevelUpPlan p;
        const char* text = std::getenv("YVEX_STANDIN_LEVELUP");
        double seconds = 0.0;
        int level = 0, bonus = 0, used = 0;
        if (text != nullptr && std::sscanf(text, "%lf,%d,%d%n", &seconds, &level, &bonus, &used) == 3 &&
            seconds >= 0.0 && level >= 1 && level <= 255 && bonus >= 0 && bonus <= 255) {
            p.set = true;
            p.seconds = seconds;
            p.level = level;
            p.bonus = bonus;
            if (text[used] == ',')
                p.after = text + used + 1;
        }
        return p;
    }();
    return plan;
}

std::map<int, LevelUpPlay>& Plays()
{
    static std::map<int, LevelUpPlay> plays;
    return plays;
}

void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousMove != nullptr)
        g_previousMove(session, message, length);
    if (!Plan().set || length < 2 + 2)
        return;
    LevelUpPlay& play = Plays()[session.id()];
    if (play.started)
        return;
    play.started = true;
    std::memcpy(&play.ownIndex, message + 2, sizeof play.ownIndex);
    play.waiting = !Plan().after.empty();
    play.dueMs = session.server().NowMs() + uint64_t(Plan().seconds * 1000.0);
}

int Tick(CStandinSession& session, uint64_t nowMs)
{
    if (session.link() != kLinkField)
        return -1;
    auto found = Plays().find(session.id());
    if (found == Plays().end() || found->second.sent)
        return -1;
    LevelUpPlay& play = found->second;
    if (play.waiting) {
        // Looked for at every round of the server's loop (at least five times a second).
        if (::access(Plan().after.c_str(), F_OK) != 0)
            return 200;
        play.waiting = false;
        play.dueMs = nowMs + uint64_t(Plan().seconds * 1000.0);
        session.Log("level-up: %s is there", Plan().after.c_str());
    }
    if (nowMs < play.dueMs)
        return int(play.dueMs - nowMs);
    play.sent = true;
    const LevelUpPlan& plan = Plan();
    ChangeLevelBody body = {play.ownIndex, uint8_t(plan.level), uint8_t(plan.bonus)};
    session.SendMessage(T_FC_CHARACTER_CHANGE_LEVEL, &body, int(sizeof body));
    session.Log("level-up: index %u, level %d, bonus %d", unsigned(play.ownIndex), plan.level, plan.bonus);
    return -1;
}

}  // namespace

void RegisterLevelUpPlay(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_MOVE))
        g_previousMove = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.AddTicker(Tick);
}
