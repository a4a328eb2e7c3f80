// The mission window's list: which quests each tab and filter shows, the scenario chain's
// next missions, the start requirements and the detail texts of the selected row.
#include "windows/community/MissionWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/QuestManager.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Pixels, shared by the title, the requirement texts and the talk, so that they break at the same
// width.
constexpr int kMissionWrapWidth = 220;
const char* const kMissionBlankLine = "          ";

std::string MissionQuestName(const CQuestRecord& quest)
{
    return std::string(quest.QUEST_NAME, strnlen(quest.QUEST_NAME, sizeof quest.QUEST_NAME));
}

// Both limits belong to the range: with 10 to 20, the values 10 and 20 pass while 9 and 21 are
// outside.
bool OutsideQuestRange(int value, const QuestRange& range)
{
    return value < range.minimum || value > range.maximum;
}
}  // namespace

CQuestManager* CMissionWindow::Quests()
{
    return host.quests ? host.quests() : nullptr;
}

// Without the hook, out keeps the defaults of Character. The callers ignore the result, so they
// then work with influence 0, which shares no bit with a quest's nation mask and fails the nation
// test.
bool CMissionWindow::OwnCharacter(Character* out)
{
    return host.character && host.character(out);
}

int CMissionWindow::ScreenWidth()
{
    return host.screenWidth ? host.screenWidth() : 800;
}

int CMissionWindow::ScreenHeight()
{
    return host.screenHeight ? host.screenHeight() : 600;
}

// Adds to the end of out and leaves earlier lines alone, which lets callers build a panel from
// headings, texts and blank lines in turn.
void CMissionWindow::Wrap(const std::string& text, int width, std::vector<std::string>& out)
{
    TextList lines;
    // Without a canvas (a test) a character counts 6 pixels.
    const TextWidthMeasure measure = [this](const char* t) {
        return canvas != nullptr ? canvas->TextWidth(t) : int(6 * std::strlen(t));
    };
    if (WrapTextByWidth(text.c_str(), width, lines, measure) == 0 || lines.empty()) {
        // A word wider than the panel is cut instead of being lost.
        SplitTextByWidth(text.c_str(), width, lines, measure);
    }
    out.insert(out.end(), lines.begin(), lines.end());
}

// Returns 1 if every demand is met, otherwise 0 with the reasons in requirementCodes, missingItems
// and missingMissions. Those members are overwritten on every call, and FilterList and RowColour
// call this too, so the reasons must be read straight after the check of the quest they are wanted
// for. All tests run even after one fails, so that the panel can list everything that is lacking.
int CMissionWindow::CheckStartRequirements(const CQuestRecord& quest)
{
    requirementCodes.clear();
    missingItems.clear();
    missingMissions.clear();
    Character own;
    OwnCharacter(&own);
    CQuestManager* quests = Quests();
    // Both values are bit masks and one shared bit is enough: a quest mask of 6 admits influence 2
    // as well as 4.
    if ((quest.S_REQ_INFLUENCE_TYPE & own.influence) == 0)
        requirementCodes.push_back(108);
    // The order must match Character::stats, and position k becomes code 101 + k, which
    // RequirementTexts turns into words: the fourth entry, spirit, gives 104.
    const QuestRange* ranges[6] = {&quest.S_REQ_ATTACK_PART, &quest.S_REQ_DEFENSE_PART, &quest.S_REQ_FUEL_PART,
                                   &quest.S_REQ_SOUL_PART,   &quest.S_REQ_SHIELD_PART,  &quest.S_REQ_DODGE_PART};
    for (int k = 0; k < 6; ++k)
        if (OutsideQuestRange(own.stats[k], *ranges[k]))
            requirementCodes.push_back(101 + k);
    // A level above the maximum raises the same code as one below the minimum.
    if (OutsideQuestRange(own.level, quest.S_REQ_LEVEL))
        requirementCodes.push_back(100);
    // The quest script has no keyword for an experience demand, so no quest carries one:
    // the need is 0 and always met (no code 109).
    const double requiredExperience = 0.0;
    if (requiredExperience > own.experience)
        requirementCodes.push_back(109);
    const QuestArea& area = quest.S_REQ_START_AREA;
    // A map index of 0 or less means the quest may be started anywhere.
    if (area.mapIndex > 0) {
        bool outside = area.mapIndex != int(own.map);
        // A -1 in the position or the radius leaves only the map as a demand. The distance is
        // measured on the ground plane, with the area's y against the character's z, and is cut to
        // a whole number: 100.9 still lies within a radius of 100.
        if (!outside && area.x != -1 && area.y != -1 && area.radius != -1) {
            const double dx = double(area.x) - own.x, dz = double(area.y) - own.z;
            outside = int(std::sqrt(dx * dx + dz * dz)) > area.radius;
        }
        if (outside)
            requirementCodes.push_back(111);
    }
    for (const QuestItemCount& need : quest.S_REQ_ITEM) {
        int kind = 0, count = 0;
        const bool held = host.heldItem && host.heldItem(uint32_t(need.number), &kind, &count);
        // The count matters only for kinds up to 39; for higher kinds holding the item is enough.
        // If 5 are needed, 3 held of kind 20 are reported missing, while a held item of kind 40
        // passes. An item without a name adds an empty string, which still raises code 107 below.
        if (!held || (kind <= 39 && count < need.count))
            missingItems.push_back(host.itemName ? host.itemName(uint32_t(need.number)) : std::string());
    }
    if (!missingItems.empty())
        requirementCodes.push_back(107);
    // Each earlier mission that is not completed is named once.
    for (int32_t earlier : quest.S_REQ_QUEST_INDEX) {
        // 0 marks an unused entry in the list of earlier missions.
        if (earlier == 0)
            continue;
        const QuestProgress* progress = quests != nullptr ? quests->FindProgress(earlier) : nullptr;
        // Only state 2 counts as completed; an earlier mission still in progress is reported as
        // missing.
        if (progress != nullptr && progress->state == 2)
            continue;
        const CQuestRecord* named = quests != nullptr ? quests->FindQuest(earlier) : nullptr;
        // If the quest table has no record, the number stands in for the name, so the demand is
        // still visible.
        const std::string name = named != nullptr ? MissionQuestName(*named) : std::to_string(earlier);
        if (std::find(missingMissions.begin(), missingMissions.end(), name) == missingMissions.end())
            missingMissions.push_back(name);
    }
    if (!missingMissions.empty())
        requirementCodes.push_back(110);
    return requirementCodes.empty() ? 1 : 0;
}

// Turns the stored codes into lines in the order they were found. The level text reads its minimum
// from the selected row, so the codes must come from a check of that same quest, as
// BuildRequirementTexts arranges.
std::vector<std::string> CMissionWindow::RequirementTexts()
{
    std::vector<std::string> lines;
    const CQuestRecord* quest = SelectedQuest();
    for (int code : requirementCodes) {
        switch (code) {
        case 108: lines.push_back("Wrong force."); break;
        case 101: lines.push_back("Insufficient Attack stats."); break;
        case 102: lines.push_back("Insufficient Defense stats."); break;
        case 103: lines.push_back("Insufficient Fuel stats."); break;
        case 104: lines.push_back("Insufficient Spirit stats."); break;
        case 105: lines.push_back("Insufficient Shield stats."); break;
        case 106: lines.push_back("Insufficient Agility stats."); break;
        case 100: {
            char text[80];
            std::snprintf(text, sizeof text, "This mission is possible from \\y%d\\y level.",
                          quest != nullptr ? int(quest->S_REQ_LEVEL.minimum) : 0);
            lines.push_back(text);
            break;
        }
        case 109: lines.push_back("Experience points are insufficient"); break;
        // The start area is not revealed: the player only learns that the mission is hidden.
        case 111:
            lines.push_back("Hidden mission");
            lines.push_back("Please complete \\rspecific term\\r");
            break;
        case 107: {
            // All missing names are joined into one sentence before wrapping, so this single code
            // may fill several lines.
            std::string text = "item \\r";
            for (const std::string& name : missingItems)
                text += name + " ";
            Wrap(text + "\\r is needed.", kMissionWrapWidth, lines);
            break;
        }
        case 110: {
            std::string text = "mission \\r";
            for (const std::string& name : missingMissions)
                text += name + " ";
            Wrap(text + "\\r must be completed in order to proceed.", kMissionWrapWidth, lines);
            break;
        }
        default: break;
        }
    }
    return lines;
}

// Empties what belongs to the detail and reward panels. The list, the selected row and the button
// flags keep their values.
void CMissionWindow::ClearPanels()
{
    titleLines.clear();
    detailLines.clear();
    rewardItems.clear();
    rewardCounts.clear();
    requirementCodes.clear();
    std::fill(std::begin(rewardValues), std::end(rewardValues), 0);
    detailBar.Reset();
    detailBar.SetItemCount(0);
}

// listNames and listQuests run in parallel, row by row, so entries must be added to both at once.
// The format takes exactly one string, and the finished text is cut to 95 characters.
void CMissionWindow::AddEntry(const CQuestRecord& quest, uint32_t index, const char* format)
{
    char name[96];
    std::snprintf(name, sizeof name, format, MissionQuestName(quest).c_str());
    listNames.push_back(name);
    listQuests.push_back(index);
}

// Gathers the candidates for all tabs. Completed quests outside the character's own nation come
// first, then the nation's own quests. The order matters: FindChainPosition starts its walk at the
// first entry, and AddChainEntries offers that entry when the list is empty.
void CMissionWindow::CollectQuests()
{
    collected.clear();
    CQuestManager* quests = Quests();
    Character own;
    OwnCharacter(&own);
    if (quests == nullptr)
        return;
    const std::vector<const CQuestRecord*> mine = quests->CollectQuestsByInfluence(own.influence);
    // 0xFF sets every bit of the influence mask, so quests of all nations are asked for.
    const std::vector<const CQuestRecord*> all = quests->CollectQuestsByInfluence(0xFF);
    for (const CQuestRecord* quest : all)
        if (quests->IsCompleted(quest->QUEST_INDEX) && std::find(mine.begin(), mine.end(), quest) == mine.end())
            collected.push_back(uint32_t(quest->QUEST_INDEX));
    for (const CQuestRecord* quest : mine)
        collected.push_back(uint32_t(quest->QUEST_INDEX));
}

// Reduces the collected quests to the rows of the current tab and filter. Tab 1 shows kind 0 of
// the own nation, tab 2 kind 2 with all start requirements met, and tab 3 kind 1 without further
// tests. Filter 1 keeps completed quests, filter 2 uncompleted ones, and any other value marks the
// state behind the name.
void CMissionWindow::FilterList()
{
    startDisabled = 0;
    selectedInProgress = nullptr;
    CQuestManager* quests = Quests();
    Character own;
    OwnCharacter(&own);
    if (quests == nullptr)
        return;
    for (uint32_t index : collected) {
        const CQuestRecord* quest = quests->FindQuest(int32_t(index));
        if (quest == nullptr)
            continue;
        int kind = 0;
        if (tab == 1) {
            if ((quest->S_REQ_INFLUENCE_TYPE & own.influence) == 0)
                continue;
        } else if (tab == 2) {
            kind = 2;
            // This check leaves its codes behind in requirementCodes; they describe the last quest
            // tested, not the selected one.
            if (CheckStartRequirements(*quest) != 1)
                continue;
        } else if (tab == 3) {
            kind = 1;
        }
        if (quest->QUEST_KIND != kind)
            continue;
        const bool completed = quests->IsCompleted(int32_t(index));
        if (filter == 1) {
            if (completed)
                AddEntry(*quest, index, "%s");
        } else if (filter == 2) {
            if (!completed)
                AddEntry(*quest, index, "%s");
        } else if (tab != 2 || completed) {
            // Without a filter, tab 2 lists completed quests only; the missions to play next are
            // added by AddChainEntries. The progress mark is tested before the completed one.
            AddEntry(*quest, index,
                     quests->IsInProgress(int32_t(index)) ? "%s [Unsolved]" : completed ? "%s [solved]" : "%s");
        }
    }
}

// Follows NEXT_QUEST_INDEX from the first collected quest for as long as the next quest is in the
// list, and leaves the last one reached in chainPosition. With a chain 10, 11, 12, 13 and a list
// of 10, 11 and 12, it starts at 10 and stops at 12.
void CMissionWindow::FindChainPosition()
{
    abandonAllowed = 0;
    CQuestManager* quests = Quests();
    if (quests == nullptr)
        return;
    // One quest in progress blocks the start of any other. FilterList resets the flag, so this has
    // to run after it.
    if (quests->CurrentQuest() != nullptr)
        startDisabled = 1;
    // 0 stands for no position, and AddChainEntries tests for it.
    chainPosition = collected.empty() ? 0 : collected.front();
    if (collected.empty())
        return;
    Character own;
    OwnCharacter(&own);
    // Quest links that form a cycle would walk for ever: one step per list entry at most.
    for (size_t steps = 0; steps <= listQuests.size(); ++steps) {
        const CQuestRecord* quest = quests->FindQuest(int32_t(chainPosition));
        if (quest == nullptr)
            return;
        const int32_t next = quest->NEXT_QUEST_INDEX;
        // -1 ends a chain, whereas 0 leads on to the start quest of the nation's own chain.
        if (next == -1)
            return;
        bool moved = false;
        for (uint32_t entry : listQuests) {
            if (next == 0) {
                // The entry plays no part in this case; the loop only ensures that the jump is
                // made when the list holds at least one row.
                const CQuestRecord* start = quests->FindChainStartQuest(own.influence);
                if (start != nullptr) {
                    chainPosition = uint32_t(start->QUEST_INDEX);
                    moved = true;
                    break;
                }
            } else if (int32_t(entry) == next) {
                chainPosition = uint32_t(next);
                moved = true;
                break;
            }
        }
        if (!moved)
            return;
    }
}

// The scenario chain's next one or two missions after the list. A chained mission is not
// filtered by nation here: the quest script gives a quest no display influence mask (only
// the start requirement's mask, which the list's own tests read), and a mask that is not
// given hides nothing. The chains of the quest files run within one nation.
void CMissionWindow::AddChainEntries()
{
    // Only tab 2 shows the chain; the other tabs get their rows from FilterList alone.
    if (tab != 2)
        return;
    CQuestManager* quests = Quests();
    if (quests == nullptr)
        return;
    Character own;
    OwnCharacter(&own);
    // An influence with bit 1 set has no chain start here, and a null start makes the code below
    // offer the following quest.
    const CQuestRecord* start = (own.influence & 1) != 0 ? nullptr : quests->FindChainStartQuest(own.influence);
    if (!listQuests.empty() && chainPosition != 0) {
        if (filter == 2) {
            // The list of uncompleted quests gets one extra row, the successor of its last entry,
            // and does not use chainPosition beyond the test for 0.
            const CQuestRecord* last = quests->FindQuest(int32_t(listQuests.back()));
            const CQuestRecord* next = last != nullptr ? quests->FindQuest(last->NEXT_QUEST_INDEX) : nullptr;
            if (next != nullptr)
                AddEntry(*next, uint32_t(next->QUEST_INDEX), "%s");
            return;
        }
        if (filter != 0)
            return;
        const CQuestRecord* current = quests->CurrentQuest();
        // Nothing is added while the quest at the chain position is itself in progress and is not
        // the chain's start.
        if (current != nullptr && uint32_t(current->QUEST_INDEX) == chainPosition && start != nullptr &&
            current != start)
            return;
        const CQuestRecord* at = quests->FindQuest(int32_t(chainPosition));
        if (at == nullptr)
            return;
        // The quest at the position is offered itself only if it is not completed and either it or
        // the quest in progress is the chain's start. Otherwise its successor is: if the walk
        // stopped at a completed 12, the rows added are 13 and then 14.
        const bool useNext = start == nullptr || (start != at && start != current) ||
                             quests->IsCompleted(at->QUEST_INDEX);
        const CQuestRecord* offered = quests->FindQuest(useNext ? at->NEXT_QUEST_INDEX : at->QUEST_INDEX);
        if (offered == nullptr)
            return;
        // The added rows are not tested against the start requirements; RowColour and
        // BuildRequirementTexts show what is still lacking.
        AddEntry(*offered, uint32_t(offered->QUEST_INDEX), "%s");
        const CQuestRecord* after = quests->FindQuest(offered->NEXT_QUEST_INDEX);
        if (after == nullptr)
            return;
        AddEntry(*after, uint32_t(after->QUEST_INDEX), "%s");
        return;
    }
    // With an empty list and no filter, the first collected quest and its successor are offered,
    // so a character who has completed nothing still sees where to begin.
    if (!listQuests.empty() || filter != 0 || collected.empty())
        return;
    const CQuestRecord* first = quests->FindQuest(int32_t(collected.front()));
    if (first == nullptr)
        return;
    AddEntry(*first, uint32_t(first->QUEST_INDEX), "%s");
    const CQuestRecord* next = quests->FindQuest(first->NEXT_QUEST_INDEX);
    if (next != nullptr)
        AddEntry(*next, uint32_t(next->QUEST_INDEX), "%s");
}

// The four steps depend on each other: FilterList reads what was collected, FindChainPosition
// walks the filtered rows, and AddChainEntries continues from the position found. Adding the
// chain's rows earlier would let the walk run on into them.
void CMissionWindow::RebuildList()
{
    listNames.clear();
    listQuests.clear();
    std::fill(std::begin(rewardValues), std::end(rewardValues), 0);
    CollectQuests();
    FilterList();
    FindChainPosition();
    AddChainEntries();
    // Row numbers mean other quests after a rebuild, so the old selection cannot be kept.
    selectedRow = -1;
    ResetScrollBars();
}

// Null means no valid row or no record; the upper test covers a row number left from a longer
// list.
const CQuestRecord* CMissionWindow::SelectedQuest()
{
    CQuestManager* quests = Quests();
    if (quests == nullptr || selectedRow < 0 || size_t(selectedRow) >= listQuests.size())
        return nullptr;
    return quests->FindQuest(int32_t(listQuests[size_t(selectedRow)]));
}

// Every pay entry is copied, items and counts side by side, so that index k means the same entry
// in both lists.
void CMissionWindow::CopyRewardItems(const CQuestRecord& quest)
{
    rewardItems.clear();
    rewardCounts.clear();
    for (const QuestPayItem& pay : quest.C_PAY_ITEM) {
        rewardItems.push_back(uint32_t(pay.item));
        rewardCounts.push_back(pay.count);
    }
}

// Fills the detail panel for the selected row, with the start requirements if they fail, otherwise
// with the title, the talk fitting the quest's progress and the rewards. It begins with everything
// cleared and the start button disabled, so an early return leaves an empty panel that cannot
// start anything.
void CMissionWindow::BuildRequirementTexts()
{
    startDisabled = 1;
    detailLines.clear();
    titleLines.clear();
    rewardItems.clear();
    rewardCounts.clear();
    hudQuest = nullptr;
    selectedInProgress = nullptr;
    startImage = 13;
    std::fill(std::begin(rewardValues), std::end(rewardValues), 0);
    detailBar.Reset();
    detailBar.SetItemCount(0);
    const CQuestRecord* quest = SelectedQuest();
    CQuestManager* quests = Quests();
    if (quest == nullptr || quests == nullptr)
        return;
    const CQuestRecord* current = quests->CurrentQuest();
    // The quest in progress is exempt: its start conditions, such as the area, may no longer hold,
    // yet its talk must stay readable. The codes are turned into text at once, before another
    // check replaces them.
    if (CheckStartRequirements(*quest) == 0 && current != quest) {
        detailLines = RequirementTexts();
        detailBar.SetItemCount(int(detailLines.size()));
        return;
    }
    abandonAllowed = 0;
    char tag[24];
    std::snprintf(tag, sizeof tag, " [Lv.%d]", int(quest->S_REQ_LEVEL.minimum));
    std::string title = MissionQuestName(*quest);
    // The name gives way to the level tag so that both fit in 50 characters: " [Lv.12]" takes 8
    // and leaves 42 for the name.
    const size_t room = 50 > std::strlen(tag) ? 50 - std::strlen(tag) : 0;
    if (title.size() > room)
        title.resize(room);
    Wrap(title + tag, kMissionWrapWidth, titleLines);
    CopyRewardItems(*quest);
    // The positions are fixed by the comment on rewardValues in the header: experience, level,
    // identity value and bonus stats.
    rewardValues[0] = quest->C_PAY_EXPERIENCE;
    rewardValues[1] = quest->C_PAY_LEVEL;
    rewardValues[2] = quest->C_PAY_FAME;
    rewardValues[3] = quest->C_PAY_BONUS_STAT;
    const QuestProgress* progress = quests->FindProgress(quest->QUEST_INDEX);
    const QuestNpcInfo& npc = quest->QUEST_NPC_INFO;
    // State 1 is a quest in progress, and this is the only branch that allows it to be abandoned.
    if (progress != nullptr && progress->state == 1) {
        detailLines.push_back("\\yProgress condition\\y");
        Wrap(npc.MID_TALK.c_str(), kMissionWrapWidth, detailLines);
        detailLines.push_back(kMissionBlankLine);
        abandonAllowed = 1;
        selectedInProgress = current;
    } else if (progress != nullptr && progress->state == 2) {
        detailLines.push_back("\\yProgress condition\\y");
        Wrap(npc.SUCCESS_TALK.c_str(), kMissionWrapWidth, detailLines);
        detailLines.push_back(kMissionBlankLine);
        detailLines.push_back("\\yBackground information:\\y");
        Wrap(quest->DESCRIPTION.c_str(), kMissionWrapWidth, detailLines);
        detailLines.push_back(kMissionBlankLine);
    } else if (progress != nullptr) {
        // A progress record in any other state shows the opening talk, but the start button stays
        // disabled.
        detailLines.push_back("\\yProgress condition\\y");
        Wrap(npc.PRE_TALK.c_str(), kMissionWrapWidth, detailLines);
        detailLines.push_back(kMissionBlankLine);
    } else {
        // A talk of a single character counts as none, and its heading is then left out too.
        if (npc.PRE_TALK.size() > 1) {
            detailLines.push_back("\\yProgress condition\\y");
            Wrap(npc.PRE_TALK.c_str(), kMissionWrapWidth, detailLines);
            detailLines.push_back(kMissionBlankLine);
        }
        startDisabled = 0;
    }
    // 0 means the quest cannot be given up, which applies to kind 2 quests whose DISCARDABLE_QUEST
    // is 0. Quests of other kinds keep their number whatever that field says.
    abandonableQuest = (quest->QUEST_KIND == 2 && quest->DISCARDABLE_QUEST == 0) ? 0 : uint32_t(quest->QUEST_INDEX);
    // This comes last because the branch without a progress record has just enabled the start; a
    // quest already in progress overrides that.
    if (current != nullptr)
        startDisabled = 1;
    detailBar.SetItemCount(int(detailLines.size()));
}

// The first match decides: selected, completed, in progress, ready to start, and one shared colour
// for rows that cannot be started or have no record. The last test runs CheckStartRequirements and
// so replaces the stored codes; the detail panel is not affected, as it keeps finished text.
uint32_t CMissionWindow::RowColour(int row)
{
    if (row == selectedRow)
        return 0x009BC2;
    CQuestManager* quests = Quests();
    if (quests == nullptr || row < 0 || size_t(row) >= listQuests.size())
        return 0x2424B8;
    const int32_t index = int32_t(listQuests[size_t(row)]);
    if (quests->IsCompleted(index))
        return 0x2DD7D7;
    if (quests->IsInProgress(index))
        return 0xFFB13B;
    const CQuestRecord* quest = quests->FindQuest(index);
    return quest != nullptr && CheckStartRequirements(*quest) == 1 ? 0xFFFFFF : 0x2424B8;
}
