// Benchmark of the mission window's list work against a plain baseline measured in the same
// run. On a generated table of 1,000 quests in chains of 10 (the first three of each chain
// completed), the work is CMissionWindow::RebuildList for every tab and filter followed by
// BuildRequirementTexts for every row of each list; the baseline is one
// CQuestManager::FindQuest per collected quest index and per chain link that the same
// lists walk. Prints both times and their ratio; the exit status is 1 when the ratio is
// above its bound. Build without sanitizers for meaningful numbers.
//   community_mission_window_bench
#include "windows/community/MissionWindow.h"

#include "gamedata/QuestManager.h"
#include "gamedata/QuestRecord.h"
#include "tests/gamedata/QuestTableSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

namespace {

// The list work may take at most this many times the baseline's lookups.
constexpr double kBound = 20.0;
constexpr int kRounds = 15;
constexpr int kQuests = 1000, kChain = 10, kCompletedPerChain = 3;
constexpr int32_t kFirst = 600000;

double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// Chains of ten: kinds 2, 1 and 0 by chain, each quest requiring the one before it.
std::string Table()
{
    std::string text;
    for (int i = 0; i < kQuests; ++i) {
        GeneratedQuest quest;
        quest.number = kFirst + i;
        quest.name = "Generated mission " + std::to_string(quest.number);
        quest.kind = (i / kChain) % 3 == 0 ? 2 : (i / kChain) % 3 == 1 ? 1 : 0;
        quest.next = i % kChain == kChain - 1 ? -1 : quest.number + 1;
        quest.basic = "QUEST_NPC_INFO { PRE_TALK = 'Fly to the beacon and report what you see there to the wing.'; "
                      "MID_TALK = 'Keep going.'; }; DESCRIPTION = 'A generated mission.';";
        quest.startReq = "S_REQ_INFLUENCE_TYPE = 2; S_REQ_LEVEL = (1 ~);";
        if (i % kChain != 0)
            quest.startReq += " S_REQ_QUEST_INDEX = " + std::to_string(quest.number - 1) + ";";
        quest.completionAction = "C_PAY_EXPERIENCE = 100;";
        text += quest.Text();
    }
    return text;
}

}  // namespace

int main()
{
    CQuietQuestHost host;
    host.level = 50;
    host.stat = 5;
    CQuestManager quests(&host, "no-such-archive.tex", "");
    LoadQuestTable(quests, "$none = 0;\n", Table());
    for (int i = 0; i < kQuests; ++i)
        if (i % kChain < kCompletedPerChain)
            SetQuestState(quests, uint32_t(kFirst + i), 2);
    CMissionWindow window;
    window.host.quests = [&quests] { return &quests; };
    window.host.character = [](CMissionWindow::Character* out) {
        out->influence = 2;
        out->level = 50;
        out->map = 3001;
        return true;
    };
    window.host.equipped = [](int) { return true; };

    // The work of one round, and the baseline's lookups of the same lists.
    size_t rows = 0, lookups = 0;
    const auto work = [&] {
        rows = 0;
        for (int tab = 1; tab <= 3; ++tab)
            for (int filter = 0; filter <= 2; ++filter) {
                window.tab = tab;
                window.filter = filter;
                window.RebuildList();
                for (size_t r = 0; r < window.listQuests.size(); ++r) {
                    window.selectedRow = int(r);
                    window.BuildRequirementTexts();
                }
                rows += window.listQuests.size();
            }
    };
    std::vector<uint32_t> collected;
    for (const auto& entry : quests.Quests())
        collected.push_back(uint32_t(entry.first));
    const auto baseline = [&] {
        lookups = 0;
        for (int list = 0; list < 9; ++list)
            for (uint32_t index : collected) {
                const CQuestRecord* quest = quests.FindQuest(int32_t(index));
                ++lookups;
                if (quest != nullptr && quest->NEXT_QUEST_INDEX > 0) {
                    quests.FindQuest(quest->NEXT_QUEST_INDEX);
                    ++lookups;
                }
            }
    };
    double best = 1e300, plain = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        double start = CpuMilliseconds();
        baseline();
        plain = std::min(plain, CpuMilliseconds() - start);
        start = CpuMilliseconds();
        work();
        best = std::min(best, CpuMilliseconds() - start);
    }
    const double ratio = best / std::max(plain, 1e-6);
    std::printf("mission lists: %d quests, 9 lists of %zu rows in all, %.3f ms; baseline %zu lookups %.3f ms\n",
                kQuests, rows, best, lookups, plain);
    std::printf("ratio mission lists / lookups: %.1f (bound %.0f)%s\n", ratio, kBound,
                ratio <= kBound ? "" : ": OVER THE BOUND");
    return ratio <= kBound ? 0 : 1;
}
