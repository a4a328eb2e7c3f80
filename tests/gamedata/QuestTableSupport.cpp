// Quest tables written by tests and benchmarks (see the header).
#include "tests/gamedata/QuestTableSupport.h"

#include <cstring>
#include <utility>

// The parameter is a reference to an array of six, so the loop covers exactly the caller's array.
// The stat is read at each call, so a test may change it in between.
void CQuietQuestHost::OwnStats(int32_t (&out)[6])
{
    for (int32_t& v : out)
        v = stat;
}

// The name is pasted between apostrophes as it stands, so an apostrophe inside it must already be
// doubled.
std::string GeneratedQuest::Text() const
{
    const std::string index = std::to_string(number);
    std::string text = "quest (" + index + ") { BASIC_INFO { QUEST_INDEX = " + index + "; QUEST_NAME = '" + name +
                       "'; QUEST_KIND = " + std::to_string(kind) + "; ";
    if (next != 0)
        text += "NEXT_QUEST_INDEX = " + std::to_string(next) + "; ";
    text += basic + " }; ";
    // BASIC_INFO is written even when these bodies are all empty, because the parser refuses a
    // quest without a section.
    const std::pair<const char*, const std::string*> blocks[] = {
        {"START_REQ", &startReq}, {"COMPLETION_REQ", &completionReq}, {"COMPLETION_ACTION", &completionAction}};
    for (const auto& [keyword, body] : blocks)
        if (!body->empty())
            text += std::string(keyword) + " { " + *body + " }; ";
    return text + "};\n";
}

void LoadQuestTable(CQuestManager& quests, const std::string& head, const std::string& table)
{
    quests.LoadEntries({{"head", std::vector<char>(head.begin(), head.end())},
                        {"table", std::vector<char>(table.begin(), table.end())}});
}

void SetQuestState(CQuestManager& quests, uint32_t quest, uint8_t state)
{
    // Bytes 0 to 3 hold the quest number in the machine's byte order and byte 4 the state; the
    // other 35 stay zero.
    uint8_t record[40] = {};
    std::memcpy(record, &quest, 4);
    record[4] = state;
    quests.SetProgress(record, sizeof record);
}
