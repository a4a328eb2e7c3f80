// The skill manager's target pick (the own craft, a formation member in the formation
// window's rows or on screen, or the nearest other character under the cursor) and the
// confirm-use exchange in which another player is asked to accept a skill.
#include "units/SkillManager.h"

#include "gamedata/FormationManager.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The distance is compared squared and strictly: a craft 30 pixels across and 39 down gives 2421,
// under 2500, and is hit, while one exactly 50 pixels away is missed.
constexpr int kPickRadius = 50;           // pixels
constexpr float kConfirmWait = 12.0f;     // seconds the asker waits for the answer
// The formation window's member rows.
constexpr int kRowTop = 170, kRowHeight = 34, kRowLeft = 1, kRowRight = 129;

bool WithinPickRadius(int x, int y, int px, int py, int radius)
{
    // Widened to 64 bits before subtracting and squaring, so far-off screen coordinates cannot
    // overflow an int.
    const int64_t dx = int64_t(x) - px, dy = int64_t(y) - py;
    return dx * dx + dy * dy < int64_t(radius) * radius;
}

const SkillPickCandidate* FindPickCandidate(const std::vector<SkillPickCandidate>& list, uint32_t number)
{
    // The result points into the caller's vector, so it holds only as long as that vector is
    // neither changed nor destroyed.
    for (const SkillPickCandidate& candidate : list)
        if (candidate.characterNumber == number)
            return &candidate;
    return nullptr;
}

#pragma pack(push, 1)
// Sent as raw bytes, so the order of the fields and the packing are part of the message; the
// assertion below catches a change of size.
struct ConfirmAckBody {
    uint32_t accepted;
    uint32_t userNumber;
    uint32_t targetNumber;
    uint32_t skillNumber;
};
#pragma pack(pop)
static_assert(sizeof(ConfirmAckBody) == 16, "confirm answer body");
} // namespace

// A screen depth of zero or less fails the test whatever the screen point says.
bool CSkillManager::IsOwnOnScreen(int x, int y, int radius) const
{
    return ship != nullptr && ship->screenDepth > 0 && WithinPickRadius(x, y, ship->screenX, ship->screenY, radius);
}

// A refusal's line (with the pending skill's name), and the pending skill ends.
int CSkillManager::FailPick(const char* format, CSkillInstance* skill)
{
    // A null format shows no line but still ends the pick. The skill's name is the only argument
    // passed, so a format may hold at most one %s; the line is cut at 159 characters.
    if (format != nullptr) {
        char line[160];
        std::snprintf(line, sizeof(line), format, skill != nullptr ? skill->Name() : "");
        ShowLine(line, kSkillLineGrey);
    }
    // With a skill, EndPendingSkill does the clean-up by number; without one there is nothing to
    // end, so the pick fields are reset here. The 0 lets PickSkillTarget return the call directly.
    if (skill != nullptr)
        EndPendingSkill(skill->number);
    else
        pickedIndex = 0, pickedNumber = 0, awaitingTarget = 0;
    return 0;
}

// A confirm skill asks the character first; without one the character is the pick.
void CSkillManager::SendOrPick(CSkillInstance* confirm, uint16_t index, uint32_t number)
{
    // The number serves only the request and the index only the direct pick; the two outcomes
    // exclude each other.
    if (confirm != nullptr)
        SendConfirmRequest(confirm, number);
    else
        pickedIndex = index;
}

// Tries the own craft, then the formation, then the nearest character under the cursor. Returns 1
// once a target is picked or asked, and 0 after FailPick has ended the attempt.
int CSkillManager::PickSkillTarget()
{
    awaitingTarget = 0;
    CSkillInstance* skill = pendingSkill;
    int x = 0, y = 0;
    if (ship == nullptr || ship->host == nullptr || !ship->host->CursorPoint(&x, &y))
        return FailPick("Skill has been cancelled since no target has been set.", skill);
    // Without a pending skill the type is 0, which none of the type refusals below matches.
    const int type = skill != nullptr ? skill->TargetType() : 0;
    // The own craft is tested first, so it wins over another craft at the same spot. A refused
    // type ends the pick here instead of going on to whoever is behind.
    if (skill != nullptr && IsOwnOnScreen(x, y, kPickRadius)) {
        if (type == 4 || type == 5 || type == 11 || type == 22 || type == 24)
            return FailPick("[%s] cannot be used on yourself.", skill);
        pickedIndex = OwnIndex();
        return 1;
    }
    // A 0 from PickFormationMember is no refusal: the click goes on to the general search below.
    if (ship->formation != nullptr && !ship->formation->Members().empty() && PickFormationMember(x, y))
        return 1;
    std::vector<SkillPickCandidate> candidates;
    if (host != nullptr)
        host->CollectPickCandidates(candidates);
    const SkillPickCandidate* best = nullptr;
    // Starting at the squared radius lets one comparison do both jobs. With candidates at 30 and
    // 40 pixels, 900 beats 2500 and is kept, then 1600 fails against 900. On a tie the earlier
    // candidate stays.
    int64_t bestDistance = int64_t(kPickRadius) * kPickRadius;
    for (const SkillPickCandidate& candidate : candidates) {
        if (candidate.screenDepth <= 0)
            continue;
        // A cloaked enemy of another nation cannot be picked.
        if (candidate.visibilityMode != 0 && candidate.influence != ship->influence && candidate.enemyFlags != 0)
            continue;
        const int64_t dx = int64_t(x) - candidate.screenX, dy = int64_t(y) - candidate.screenY;
        const int64_t distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &candidate;
        }
    }
    if (best == nullptr)
        return FailPick("Skill has been cancelled since no target has been set.", skill);
    // Tested on the nearest candidate only: a friend closer to the cursor than an enemy refuses
    // the skill, and the enemy is not tried.
    if (type == 24 && best->influence == ship->influence)
        return FailPick("[%s] skill cannot be used on your own national force", skill);
    if (type == 21 || type == 22)
        return FailPick("[%s] can only be used on formation member.", skill);
    SendOrPick(FindConfirmSkill(), best->clientIndex, best->characterNumber);
    return 1;
}

// Returns 1 when the click has been used up by a pick or a request, and 0 when the caller should
// look further.
int CSkillManager::PickFormationMember(int x, int y)
{
    if (ship == nullptr || ship->formation == nullptr)
        return 0;
    const auto& members = ship->formation->Members();
    CSkillInstance* confirm = FindConfirmSkill();
    // A click in a member's row of the formation window.
    if (x >= kRowLeft && x <= kRowRight && y >= kRowTop) {
        // The test on kRowTop keeps the difference from going negative before the cast. A click at
        // y 240 gives 70 / 34 = 2, the third member; a row past the last member falls through to
        // the craft on screen.
        const size_t row = static_cast<size_t>((y - kRowTop) / kRowHeight);
        if (row < members.size()) {
            const FormationMember& member = *members[row];
            if (member.state == 1 || member.state == 2) {
                if (confirm != nullptr) {
                    SendConfirmRequest(confirm, member.number);
                } else {
                    // The pick is carried by character number here, with the index zeroed, unlike
                    // the on-screen pick, which sets an index.
                    pickedIndex = 0;
                    pickedNumber = member.number;
                }
                return 1;
            }
            // Members in states 3 and 4 can only be asked; without a confirm skill the click on
            // their row picks nobody.
            if ((member.state == 3 || member.state == 4) && confirm != nullptr) {
                SendConfirmRequest(confirm, member.number);
                return 1;
            }
            return 0;
        }
    }
    // A present member's craft under the cursor is asked when there is a confirm skill.
    if (confirm == nullptr)
        return 0;
    std::vector<SkillPickCandidate> candidates;
    if (host != nullptr)
        host->CollectPickCandidates(candidates);
    // The first member in formation order within the radius is asked, not the nearest one.
    for (const auto& member : members) {
        if (member->state != 1 && member->state != 2)
            continue;
        // The formation list has no screen position of its own in use here, so the member is
        // looked up among the candidates; one that is not there is skipped.
        const SkillPickCandidate* seen = FindPickCandidate(candidates, member->number);
        if (seen != nullptr && seen->screenDepth > 0 && WithinPickRadius(x, y, seen->screenX, seen->screenY, kPickRadius)) {
            SendConfirmRequest(confirm, member->number);
            return 1;
        }
    }
    return 0;
}

// Gives the first skill in use with option 149 that is not already waiting for an answer. The test
// is for exactly 0.0, so a wait that has ended must be left at that value.
CSkillInstance* CSkillManager::FindConfirmSkill() const
{
    for (CSkillInstance* skill : inUse)
        if (skill->HasOption(149) && skill->answerWait == 0.0f)
            return skill;
    return nullptr;
}

void CSkillManager::SendConfirmRequest(CSkillInstance* skill, uint32_t targetNumber)
{
    if (skill == nullptr)
        return;
    // Zeroed first, so the bytes after a short name are zero and the name stays terminated.
    MsgFcSkillConfirmUse body = {};
    if (ship != nullptr) {
        // The name is 20 bytes and always ends within them.
        const size_t length = strnlen(ship->character.name, sizeof(ship->character.name));
        std::memcpy(body.summonerName, ship->character.name, std::min(length, sizeof(body.summonerName) - 1));
        const uint32_t own = ship->character.characterUniqueNumber;
        const uint16_t map = ship->mapIndex, channel = ship->character.channelIndex;
        // The kept bytes hold the own number at 0, the target at 4, the skill at 8, the map at 12
        // and the channel at 14. AnswerConfirmUse reads the first three back at 20, 24 and 28,
        // behind the 20-byte name, so both places must change together.
        std::memcpy(body.kept + 0, &own, 4);
        std::memcpy(body.kept + 4, &targetNumber, 4);
        std::memcpy(body.kept + 8, &skill->number, 4);
        std::memcpy(body.kept + 12, &map, 2);
        std::memcpy(body.kept + 14, &channel, 2);
    }
    SendField(T_FC_SKILL_CONFIRM_USE, &body, sizeof(body));
    // The running wait also hides this skill from FindConfirmSkill, so it does not ask a second
    // player meanwhile.
    skill->answerWait = kConfirmWait;
}

// No length comes with the pointer, so the caller must pass at least sizeof(confirmRequest)
// readable bytes. Returns true only when the request was kept.
bool CSkillManager::StoreConfirmUse(const uint8_t* body36)
{
    // A second request while the first waits is dropped: the asker's wait ends it.
    if (body36 == nullptr || confirmStored)
        return false;
    std::memcpy(confirmRequest, body36, sizeof(confirmRequest));
    confirmStored = 1;
    return true;
}

void CSkillManager::AnswerConfirmUse(int answer)
{
    if (!confirmStored)
        return;
    ConfirmAckBody body = {};
    // Answer 0 means yes and is sent as accepted 1; every other value is sent as 0.
    body.accepted = answer == 0 ? 1 : 0;
    std::memcpy(&body.userNumber, confirmRequest + 20, 4);
    std::memcpy(&body.targetNumber, confirmRequest + 24, 4);
    std::memcpy(&body.skillNumber, confirmRequest + 28, 4);
    SendField(T_FC_SKILL_CONFIRM_USE_ACK, &body, sizeof(body));
    // Emptied only after the reply has been built from it. Clearing the flag lets StoreConfirmUse
    // take the next request and makes a repeated answer do nothing.
    std::memset(confirmRequest, 0, sizeof(confirmRequest));
    confirmStored = 0;
}
