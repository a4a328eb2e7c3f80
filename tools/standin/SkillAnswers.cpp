// Answers the client's skill requests as the field server does:
//   T_FC_SKILL_PREPARE_USE   -> T_FC_SKILL_PREPARE_USE_OK (the own index, the skill);
//   T_FC_SKILL_USE_SKILL     -> T_FC_SKILL_USE_SKILL_OK (the request's unique number, skill,
//                               user and target), and for a timed skill (skill kind 2 in
//                               the sample game info) T_FC_SKILL_INVALIDATE_SKILL once its
//                               active time has run out;
//   T_FC_SKILL_CANCEL_PREPARE -> T_FC_SKILL_CANCEL_PREPARE_OK;
//   T_FC_SKILL_CONFIRM_USE   -> T_FC_SKILL_CONFIRM_USE_ACK after a delay, as if the asked
//                               member had answered: YVEX_STANDIN_SUMMON_ANSWER gives
//                               "ACCEPTED,SECONDS" (default "1,2": accepted after 2 s).
// The answers that wait go out from the module's ticker. The own client index is taken
// from the client's position reports (T_FC_MOVE) and from its use requests.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/InfoRecords.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kTimedSkillKind = 2;

struct DueAnswer {
    uint64_t dueMs;
    MessageType type;
    std::vector<uint8_t> body;
};

struct SkillSession {
    uint16_t ownIndex = 0;
    std::vector<DueAnswer> due;
};

// The handler of T_FC_MOVE registered before this module, run first on every report.
StandinHandlerFn s_earlierMove = nullptr;

std::map<int, SkillSession>& Sessions()
{
    static std::map<int, SkillSession> sessions;
    return sessions;
}

SkillSession& Of(CStandinSession& session) { return Sessions()[session.id()]; }

template <class T>
T At(const uint8_t* message, int offset)
{
    T value;
    std::memcpy(&value, message + 2 + offset, sizeof value);
    return value;
}

template <class T>
void Put(std::vector<uint8_t>& body, size_t offset, T value)
{
    std::memcpy(body.data() + offset, &value, sizeof value);
}

void Later(CStandinSession& session, double seconds, MessageType type, std::vector<uint8_t> body)
{
    const uint64_t dueMs = session.server().NowMs() + uint64_t(seconds > 0.0 ? seconds * 1000.0 : 0.0);
    Of(session).due.push_back(DueAnswer{dueMs, type, std::move(body)});
}

void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (s_earlierMove != nullptr)
        s_earlierMove(session, message, length);
    if (length >= 2 + 2)
        Of(session).ownIndex = At<uint16_t>(message, 0);
}

// T_FC_SKILL_PREPARE_USE and T_FC_SKILL_CANCEL_PREPARE: [u64 unique][u32 skill][u32 0].
void AnswerPreparation(CStandinSession& session, const uint8_t* message, MessageType answer, const char* what)
{
    const uint32_t skill = At<uint32_t>(message, 8);
    std::vector<uint8_t> body(24, 0);
    Put(body, 0, Of(session).ownIndex);
    Put(body, 16, skill);
    session.SendMessage(answer, body.data(), int(body.size()));
    session.Log("skills: %s of skill %u", what, unsigned(skill));
}

void OnPrepareUse(CStandinSession& session, const uint8_t* message, int)
{
    AnswerPreparation(session, message, T_FC_SKILL_PREPARE_USE_OK, "preparation");
}

void OnCancelPrepare(CStandinSession& session, const uint8_t* message, int)
{
    AnswerPreparation(session, message, T_FC_SKILL_CANCEL_PREPARE_OK, "cancelled preparation");
}

// [u64 unique][u32 skill][u32 0][u16 user][u16 target][u32 target character].
void OnUseSkill(CStandinSession& session, const uint8_t* message, int)
{
    const uint64_t unique = At<uint64_t>(message, 0);
    const uint32_t skill = At<uint32_t>(message, 8);
    const uint16_t user = At<uint16_t>(message, 16);
    const uint16_t target = At<uint16_t>(message, 18);
    Of(session).ownIndex = user;
    std::vector<uint8_t> body(32, 0);
    Put(body, 0, unique);
    Put(body, 8, skill);
    Put(body, 16, user);
    Put(body, 18, target);
    session.SendMessage(T_FC_SKILL_USE_SKILL_OK, body.data(), int(body.size()));
    session.Log("skills: skill %u used by %u on %u", unsigned(skill), unsigned(user), unsigned(target));
    const ItemInfo* info = StandinItemInfo(session, skill);
    if (info == nullptr || info->skillKind != kTimedSkillKind)
        return;
    std::vector<uint8_t> end(24, 0);
    Put(end, 8, skill);
    Put(end, 16, target);
    Later(session, info->overheatTime / 1000.0, T_FC_SKILL_INVALIDATE_SKILL, std::move(end));
}

// The summon answer's flag and delay.
void SummonAnswer(uint32_t* accepted, double* seconds)
{
    *accepted = 1;
    *seconds = 2.0;
    const char* text = std::getenv("YVEX_STANDIN_SUMMON_ANSWER");
    if (text == nullptr || *text == '\0')
        return;
    const std::vector<std::string> fields = SplitRow(text, ',');
    if (!fields.empty())
        *accepted = RowNumber(fields[0]) != 0 ? 1 : 0;
    if (fields.size() > 1)
        *seconds = RowReal(fields[1]);
}

// [char name[20]][u32 user character][u32 target character][u32 skill][u16 map][u16 channel].
void OnConfirmUse(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t member = At<uint32_t>(message, 24);
    const uint32_t skill = At<uint32_t>(message, 28);
    uint32_t accepted = 1;
    double seconds = 0.0;
    SummonAnswer(&accepted, &seconds);
    std::vector<uint8_t> body(16, 0);
    Put(body, 0, accepted);
    Put(body, 8, member);
    Put(body, 12, skill);
    Later(session, seconds, T_FC_SKILL_CONFIRM_USE_ACK, std::move(body));
    session.Log("skills: summon of character %u by skill %u, answered %u in %.1f s", unsigned(member), unsigned(skill),
                unsigned(accepted), seconds);
}

// Sends the answers that are due; the delay until the next one.
int Tick(CStandinSession& session, uint64_t nowMs)
{
    auto found = Sessions().find(session.id());
    if (found == Sessions().end() || session.link() != kLinkField)
        return -1;
    std::vector<DueAnswer>& due = found->second.due;
    int wait = -1;
    for (size_t i = 0; i < due.size();) {
        if (due[i].dueMs <= nowMs) {
            session.SendMessage(due[i].type, due[i].body.data(), int(due[i].body.size()));
            due.erase(due.begin() + std::ptrdiff_t(i));
            continue;
        }
        const int ms = int(due[i].dueMs - nowMs);
        wait = wait < 0 || ms < wait ? ms : wait;
        ++i;
    }
    return wait;
}

}  // namespace

void RegisterSkillAnswers(CStandinHandlerRegistry& registry)
{
    const StandinHandler* earlier = registry.Find(kLinkField, T_FC_MOVE);
    s_earlierMove = earlier != nullptr ? earlier->handle : nullptr;
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_SKILL_PREPARE_USE, 2 + 16, OnPrepareUse));
    registry.Add(FixedRequest(kLinkField, T_FC_SKILL_CANCEL_PREPARE, 2 + 16, OnCancelPrepare));
    registry.Add(FixedRequest(kLinkField, T_FC_SKILL_USE_SKILL, 2 + 24, OnUseSkill));
    registry.Add(FixedRequest(kLinkField, T_FC_SKILL_CONFIRM_USE, 2 + 36, OnConfirmUse));
    // Logged by name only: a skill's cancel request and the client's answer to a summon.
    registry.Add(FixedRequest(kLinkField, T_FC_SKILL_CANCEL_SKILL, 2 + 24, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_SKILL_CONFIRM_USE_ACK, 2 + 16, nullptr));
    registry.AddTicker(Tick);
}
