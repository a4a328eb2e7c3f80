// yvex-databuilder quests ARCHIVE: parses a quest script archive as the client does
// (the head in front of every entry, in archive order) and prints every quest it
// defines, then the entries that failed. Exit status 0 when every entry parsed.
#include "tools/databuilder/QuestsCommand.h"

#include "gamedata/QuestArchive.h"
#include "gamedata/QuestScriptParser.h"

#include <cstdio>

namespace {

// An index of 0 with an empty name counts as no NPC and prints nothing; either one alone is enough
// for a line.
void PrintNpc(const char* role, const QuestNpcInfo& npc)
{
    if (npc.NPC_INDEX != 0 || npc.NPC_NAME[0] != 0)
        std::printf("  %s: %d '%s'\n", role, npc.NPC_INDEX, npc.NPC_NAME);
}

// Leaves out a range that sets no limit, 0 to kQuestRangeUnlimited. If only the minimum is set,
// the maximum is still printed, as the plain number of that constant.
void PrintRange(const char* name, const QuestRange& range)
{
    if (range.minimum != 0 || range.maximum != kQuestRangeUnlimited)
        std::printf("  %s: %d ~ %d\n", name, range.minimum, range.maximum);
}

// Prints the table key next to the record's own index, so a difference between them can be seen.
// Most later lines appear only when their field differs from its empty value or their list has
// elements, which keeps simple quests short. Lines beginning with "start" are about taking the
// quest, and the item and monster lines without it about completing it.
void PrintQuest(int32_t key, const CQuestRecord& q)
{
    std::printf("quest %d: index %d '%s' kind %u type %u end %u members %u\n", key, q.QUEST_INDEX,
                q.QUEST_NAME, q.QUEST_KIND, q.QUEST_TYPE, q.QUEST_END_TYPE, q.QUEST_PARTY_MEMBERS);
    PrintNpc("npc", q.QUEST_NPC_INFO);
    PrintNpc("meet npc", q.C_REQ_MEET_NPC_INFO);
    if (q.DESCRIPTION.c_str()[0] != 0)
        std::printf("  description: '%s'\n", q.DESCRIPTION.c_str());
    if (q.TIME_LIMIT_IN_MINUTES != 0)
        std::printf("  time limit: %d min\n", q.TIME_LIMIT_IN_MINUTES);
    // Printed for every quest, even when all four values are zero.
    std::printf("  unit kind %d, influence %u, discardable %d, next %d\n", q.S_REQ_UNIT_KIND,
                q.S_REQ_INFLUENCE_TYPE, q.DISCARDABLE_QUEST, q.NEXT_QUEST_INDEX);
    PrintRange("level", q.S_REQ_LEVEL);
    PrintRange("attack", q.S_REQ_ATTACK_PART);
    PrintRange("defense", q.S_REQ_DEFENSE_PART);
    PrintRange("fuel", q.S_REQ_FUEL_PART);
    PrintRange("soul", q.S_REQ_SOUL_PART);
    PrintRange("shield", q.S_REQ_SHIELD_PART);
    PrintRange("dodge", q.S_REQ_DODGE_PART);
    for (int32_t required : q.S_REQ_QUEST_INDEX)
        std::printf("  needs quest %d completed\n", required);
    for (int32_t received : q.S_REQ_RECV_QUEST_INDEX)
        std::printf("  needs quest %d received\n", received);
    for (const QuestItemCount& item : q.S_REQ_ITEM)
        std::printf("  start needs item %d x %d\n", item.number, item.count);
    for (const QuestPayItem& pay : q.S_PAY_ITEM)
        std::printf("  start pays item %d x %d per %d attach %d to %u\n", pay.item, pay.count, pay.per,
                    pay.attach, pay.target);
    for (const QuestItemCount& item : q.C_REQ_ITEM)
        std::printf("  needs item %d x %d\n", item.number, item.count);
    // A source with monster number 0 is reported as "character", and the 0 is still printed after
    // it: "from character 0 on map 5".
    for (const QuestItemSource& source : q.itemSources)
        std::printf("  needs item %d x %d from %s %d on map %d\n", source.item, source.count,
                    source.monster != 0 ? "monster" : "character", source.monster, source.area.mapIndex);
    for (const QuestItemCount& monster : q.C_REQ_MONSTER)
        std::printf("  needs monster %d x %d\n", monster.number, monster.count);
    // Map index 0 stands for no end area.
    if (q.C_REQ_MEET_MAP_AREA.mapIndex != 0)
        std::printf("  end area: map %d (%d, %d, %d)\n", q.C_REQ_MEET_MAP_AREA.mapIndex, q.C_REQ_MEET_MAP_AREA.x,
                    q.C_REQ_MEET_MAP_AREA.y, q.C_REQ_MEET_MAP_AREA.radius);
    for (const QuestPayItem& pay : q.C_PAY_ITEM)
        std::printf("  pays item %d x %d\n", pay.item, pay.count);
    // Gives the number of possible items, not the items themselves.
    for (const QuestRandomPay& pay : q.C_RANDOM_PAY_ITEM)
        std::printf("  pays one of %d items per %d\n", pay.entryCount, pay.per);
    for (const QuestMix& mix : q.C_MIX_ITEM)
        std::printf("  mixes %d items into %d\n", mix.sourceCount, mix.resultItem);
    if (q.C_PAY_EXPERIENCE != 0 || q.C_PAY_FAME != 0 || q.C_PAY_BONUS_STAT != 0)
        std::printf("  rewards: experience %d, fame %d, bonus stat %u, level %u\n", q.C_PAY_EXPERIENCE,
                    q.C_PAY_FAME, q.C_PAY_BONUS_STAT, q.C_PAY_LEVEL);
}

}  // namespace

// Returns the exit status: 1 when the archive cannot be read or at least one entry failed,
// otherwise 0. An unreadable archive is reported on stderr, while quests and failed entries go to
// stdout.
int PrintQuestArchive(const std::string& path, const std::string& key)
{
    std::vector<QuestArchiveEntry> entries;
    if (!LoadQuestArchive(path, key, entries)) {
        // The ending about the key appears only if one was given, as a hint that the key may be
        // the cause.
        std::fprintf(stderr, "quests: cannot read %s as an archive%s\n", path.c_str(),
                     key.empty() ? "" : " with that key");
        return 1;
    }
    // Has to come before entries.front(), which is undefined on an empty vector.
    if (entries.empty()) {
        std::printf("0 quests\n");
        return 0;
    }
    QuestTable table;
    std::vector<std::string> failed;
    // A reference, not a copy; it stays valid because entries is not changed after loading.
    const std::vector<char>& head = entries.front().text;
    // Starts at 1, since entry 0 is the head and is passed along with each script instead of being
    // parsed alone. An archive holding just the head prints "0 quests" and succeeds.
    for (size_t i = 1; i < entries.size(); ++i) {
        const std::vector<char>& text = entries[i].text;
        std::string error;
        // All entries fill the same table, and one that fails does not stop the loop. The callback
        // sees the parser's messages and keeps those that begin with "Error: "; a later one
        // replaces an earlier one, so the last error is reported.
        const int ok = ParseQuestScript(head.data(), head.size(), text.data(), text.size(), table,
                                        [&](const std::string& line) {
                                            if (line.rfind("Error: ", 0) == 0)
                                                error = line;
                                        });
        if (!ok)
            failed.push_back(entries[i].name + ": " + error);
    }
    // Printing waits until every entry is parsed, so the failures come together after the quests
    // and their count.
    for (const auto& entry : table)
        PrintQuest(entry.first, *entry.second);
    std::printf("%zu quests\n", table.size());
    for (const std::string& line : failed)
        std::printf("failed entry %s", line.c_str());
    return failed.empty() ? 0 : 1;
}
