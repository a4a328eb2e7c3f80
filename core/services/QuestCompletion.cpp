#include "core/services/QuestCompletion.h"

#include <cmath>

namespace {

constexpr uint8_t kCompleteOnKills = 3;
constexpr uint8_t kCompleteNeverHere = 4;
// Kept items of these kinds are counted; other kinds only need to be held.
constexpr uint8_t kLastCountedKeptKind = 39;

// A craft position as whole world units; a position that is not a number or lies far
// outside any map cannot be near an end point.
bool TruncatePosition(float value, int64_t& out)
{
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f)
        return false;
    out = static_cast<int64_t>(value);
    return true;
}

bool EndItemsHeld(CQuestCompletionHost& host, const QuestCompletionTerms& terms, int32_t extra)
{
    for (const QuestCompletionTerms::ItemNeed& need : terms.endItems) {
        if (need.itemNumber == 0 || need.count == 0)
            continue;
        OwnedItemView item{};
        if (!host.FindOwnedItem(need.itemNumber, item))
            return false;
        // 64-bit sum: a required count of "all" is the largest int32.
        if (IsCountableQuestItemKind(item.kind) && int64_t(item.count) + extra < need.count)
            return false;
    }
    return true;
}

bool KeptItemsHeld(CQuestCompletionHost& host, const QuestCompletionTerms& terms)
{
    for (const QuestCompletionTerms::ItemNeed& need : terms.keptItems) {
        OwnedItemView item{};
        if (!host.FindOwnedItem(need.itemNumber, item))
            return false;
        if (item.kind <= kLastCountedKeptKind && item.count < need.count)
            return false;
    }
    return true;
}

bool AtEndPlace(CQuestCompletionHost& host, const QuestCompletionTerms& terms)
{
    if (terms.endMap == 0)
        return true;
    if (int32_t(host.CurrentMap()) != terms.endMap)
        return false;
    if (terms.endX == -1 || terms.endZ == -1 || terms.endRadius == -1)
        return true;
    int64_t x = 0;
    int64_t z = 0;
    if (!TruncatePosition(host.PositionX(), x) || !TruncatePosition(host.PositionZ(), z))
        return false;
    // Squared distances in 64 bits: no overflow and no rounding at the rim.
    const int64_t dx = int64_t(terms.endX) - x;
    const int64_t dz = int64_t(terms.endZ) - z;
    const int64_t r = terms.endRadius;
    return r >= 0 && dx * dx + dz * dz <= r * r;
}

// Each monster need is met when the first count kept for that monster has reached the
// required number; a monster without a count is not met.
bool PrerequisitesMet(CQuestCompletionHost& host, const QuestCompletionTerms& terms)
{
    const std::vector<FinishedQuestEntry>& counts = host.FinishedQuests();
    for (const QuestCompletionTerms::Prerequisite& need : terms.prerequisites) {
        const FinishedQuestEntry* first = nullptr;
        for (const FinishedQuestEntry& entry : counts) {
            if (entry.questIndex == need.questIndex) {
                first = &entry;
                break;
            }
        }
        if (first == nullptr || first->value < need.value)
            return false;
    }
    return true;
}

}  // namespace

bool IsCountableQuestItemKind(uint8_t kind)
{
    switch (kind) {
    case 18: case 19: case 20: case 21: case 23: case 24: case 27: case 28: case 33: case 34:
        return true;
    default:
        return false;
    }
}

int32_t CheckQuestCompletion(CQuestCompletionHost& host, int32_t extra)
{
    QuestCompletionTerms terms;
    if (!host.CurrentQuest(terms))
        return 0;
    if (terms.completionKind == kCompleteOnKills)
        return host.PendingKillCount() <= 0 ? terms.questIndex : 0;
    if (terms.completionKind == kCompleteNeverHere)
        return 0;

    if (!EndItemsHeld(host, terms, extra) || !KeptItemsHeld(host, terms))
        return 0;
    if (float(host.CarryCapacity()) < terms.minCarryCapacity)
        return 0;
    if (terms.killRequirement != 0 && host.PendingKillCount() <= 0)
        return 0;
    if (!AtEndPlace(host, terms) || !PrerequisitesMet(host, terms))
        return 0;
    if (terms.forbidWordA != 0 && terms.forbidWordB != 0)
        return 0;
    if (terms.partyQuest && !host.InFormation())
        return 0;
    return terms.questIndex;
}

int32_t RequestQuestCompletion(CQuestCompletionHost& host, int32_t quest)
{
    int32_t found = CheckQuestCompletion(host, 0);
    if (found == 0)
        found = quest;
    if (found == 0)
        return 0;
    host.RequestSuccess(found, 0);
    return found;
}
