/*
 * Keeps two tables keyed by quest number, the quest definitions parsed from the archive and the
 * player's progress records, and answers from both which quests can be started or completed. The
 * constructor loads the definitions; progress arrives later through SetProgress and its
 * companions, which also keep the count of quests in progress. The mission board and the new-quest
 * list are built by running each quest through the same requirement checks. Requests go out and
 * messages are shown through the host, a plain pointer that may be null: look-ups then still work,
 * while checks that need the own character refuse and requests do nothing.
 */
#include "gamedata/QuestManager.h"

#include <algorithm>

#include "core/services/GameRules.h"
#include "core/services/KeySettings.h"
#include "world/LifecycleTrace.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/QuestArchive.h"
#include "net/MessageTypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

CQuestManager* g_pQuestManager = nullptr;

namespace {

constexpr uint8_t kStateInProgress = 1;
constexpr uint8_t kStateCompleted = 2;
constexpr uint32_t kTimedRefusalColour = 0xFFF6;
constexpr uint32_t kRewardColour = 0xFF00;

#pragma pack(push, 1)
// Message body written to the field socket as raw bytes, so field order and widths are fixed.
// Packing removes hidden gaps and the padding is spelled out: 4 + 1 + 1 + 6 puts the coupon at 12,
// and 30 + 2 more bytes make 44.
struct QuestStartBody {
    uint32_t questNumber;
    uint8_t byte1;
    uint8_t byte2;
    int16_t x, y, z;
    char coupon[30];
    uint8_t padding[2];
};
// Shared by the success request and the success check. Three 4-byte fields put the position at 12;
// its 6 bytes and 2 of padding make 20.
struct QuestSuccessBody {
    uint32_t questNumber;
    uint32_t value;
    int32_t secondsUsed;
    int16_t x, y, z;
    uint8_t padding[2];
};
#pragma pack(pop)
static_assert(sizeof(QuestStartBody) == 44 && offsetof(QuestStartBody, coupon) == 12, "QuestStartBody");
static_assert(sizeof(QuestSuccessBody) == 20 && offsetof(QuestSuccessBody, x) == 12, "QuestSuccessBody");

// Drops the fraction towards zero, so 32767.9 gives 32767 and -32768.5 gives -32768. Values whose
// whole part does not fit in 16 bits, and NaN or infinity, give 0, because converting them
// directly is undefined in C++.
int16_t Truncated16(float value)
{
    if (!std::isfinite(value) || value >= 32768.0f || value <= -32769.0f)
        return 0;
    return int16_t(value);
}

bool InRange(const QuestRange& range, int32_t value)
{
    const LimitRange limits = {range.minimum, range.maximum};
    return CheckLimitRange(limits, value) != 0;
}

// Fills the field with zeros and copies at most N - 1 characters, so the last byte stays zero and
// a long text is cut but still terminated. A null text leaves the field empty.
template <size_t N>
void CopyCut(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text != nullptr)
        std::strncpy(field, text, N - 1);
}

// Lets the item-count rule read the inventory through the host. It holds a reference, so it must
// not outlive the host; CanCompleteNumbered makes one on the stack for a single check.
class CHostItemCount : public CItemCountSource {
public:
    explicit CHostItemCount(CQuestManagerHost& h) : host(h) {}
    uint32_t CountOfItemNumber(uint32_t itemNumber) const override { return host.CountOfItemNumber(itemNumber); }

private:
    CQuestManagerHost& host;
};

}  // namespace

CQuestManager::CQuestManager(CQuestManagerHost* questHost) : host(questHost)
{
    // Set before loading starts. With more than one manager alive, the last one constructed is the
    // one the global names.
    g_pQuestManager = this;
    TraceLifecycle("CQuestManager", "construct");
    std::string key;
    CKeySettings::Global().GetText(kKeyName, &key);
    Load(kArchivePath, key);
}

// Same start-up as the other constructor, but the caller gives the archive path and key instead of
// the fixed path and the key settings.
CQuestManager::CQuestManager(CQuestManagerHost* questHost, const std::string& archivePath,
                             const std::string& key)
    : host(questHost)
{
    g_pQuestManager = this;
    TraceLifecycle("CQuestManager", "construct");
    Load(archivePath, key);
}

CQuestManager::~CQuestManager()
{
    TraceLifecycle("CQuestManager", "destroy");
    // Cleared only while it still names this object, so destroying an older manager does not
    // unhook a newer one.
    if (g_pQuestManager == this)
        g_pQuestManager = nullptr;
}

// An unreadable archive is traced and otherwise tolerated: the manager stays usable, and its
// look-ups find no definitions from that archive.
void CQuestManager::Load(const std::string& archivePath, const std::string& key)
{
    monsterCounts.clear();
    std::vector<QuestArchiveEntry> entries;
    if (!LoadQuestArchive(archivePath, key, entries)) {
        if (host != nullptr)
            host->Trace("quest archive " + archivePath + " cannot be read\n");
        return;
    }
    // The order must survive this repacking, since LoadEntries tells the head from the quests by
    // position alone.
    std::vector<std::pair<std::string, std::vector<char>>> texts;
    for (QuestArchiveEntry& entry : entries)
        texts.emplace_back(entry.name, std::move(entry.text));
    LoadEntries(texts);
}

// Treats the first entry as the common head and parses it together with each later entry into the
// quest table. Returns the number of entries that failed, so 0 also comes back for an empty list
// or one holding the head alone.
int CQuestManager::LoadEntries(const std::vector<std::pair<std::string, std::vector<char>>>& entries)
{
    if (entries.empty())
        return 0;
    const std::vector<char>& head = entries.front().second;
    QuestScriptTrace trace;
    if (host != nullptr)
        trace = [this](const std::string& line) { host->Trace(line); };
    int failed = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        const std::vector<char>& entry = entries[i].second;
        // A result of 0 means the entry did not parse. It is counted and traced, and the remaining
        // entries are still tried.
        if (ParseQuestScript(head.data(), head.size(), entry.data(), entry.size(), quests, trace) == 0) {
            ++failed;
            if (host != nullptr)
                host->Trace("quest entry " + entries[i].first + " does not parse; loading goes on\n");
        }
    }
    return failed;
}

const CQuestRecord* CQuestManager::FindQuest(int32_t number) const
{
    auto it = quests.find(number);
    return it == quests.end() ? nullptr : it->second.get();
}

const QuestProgress* CQuestManager::FindProgress(int32_t number) const
{
    auto it = progress.find(number);
    return it == progress.end() ? nullptr : it->second.get();
}

bool CQuestManager::IsInProgress(int32_t number) const
{
    const QuestProgress* p = FindProgress(number);
    return p != nullptr && p->state == kStateInProgress;
}

bool CQuestManager::IsCompleted(int32_t number) const
{
    const QuestProgress* p = FindProgress(number);
    return p != nullptr && p->state == kStateCompleted;
}

// Takes a record of at least 5 bytes: the quest number in the first 4, in the machine's own byte
// order, and the state in the fifth. The whole record is copied, so the caller's buffer may go
// afterwards. A second record for the same quest replaces the first.
bool CQuestManager::SetProgress(const uint8_t* record, size_t length)
{
    if (length < 5)
        return false;
    std::unique_ptr<QuestProgress> entry(new QuestProgress);
    std::memcpy(&entry->questNumber, record, 4);
    entry->state = record[4];
    entry->record.assign(record, record + length);
    // Indexing creates an empty slot for a new quest, hence the null test before the old state is
    // read. Replacing one in-progress record with another takes 1 off the count and adds 1,
    // leaving it unchanged.
    std::unique_ptr<QuestProgress>& slot = progress[int32_t(entry->questNumber)];
    // The replaced record goes, and the count follows the old and the new state.
    if (slot && slot->state == kStateInProgress)
        --inProgress;
    if (entry->state == kStateInProgress)
        ++inProgress;
    slot = std::move(entry);
    return true;
}

// Leaves the quest's monster counts alone; RemoveMonsterCounts drops those. An unknown number does
// nothing.
void CQuestManager::RemoveProgress(int32_t number)
{
    auto it = progress.find(number);
    if (it == progress.end())
        return;
    if (it->second->state == kStateInProgress)
        --inProgress;
    progress.erase(it);
}

// Changes a known quest only and creates no record. An unchanged state returns early. The stored
// raw record is not rewritten, so its fifth byte keeps the state it arrived with.
void CQuestManager::SetProgressState(int32_t number, uint8_t state)
{
    auto it = progress.find(number);
    if (it == progress.end() || it->second->state == state)
        return;
    if (it->second->state == kStateInProgress)
        --inProgress;
    if (state == kStateInProgress)
        ++inProgress;
    it->second->state = state;
}

void CQuestManager::ClearProgress()
{
    progress.clear();
    inProgress = 0;
    monsterCounts.clear();
}

// Overwrites the first entry that matches both quest and monster, or appends a new one, so
// repeated updates do not pile up.
void CQuestManager::UpdateMonsterCount(int32_t questNumber, int32_t monsterNumber, int32_t count)
{
    for (QuestMonsterCount& entry : monsterCounts) {
        if (entry.questNumber == questNumber && entry.monsterNumber == monsterNumber) {
            entry.count = count;
            return;
        }
    }
    // The initialiser follows the struct's field order, with the count between the two numbers,
    // unlike the parameter order.
    monsterCounts.push_back({questNumber, count, monsterNumber});
}

// Returns the first in-progress quest, in the progress table's order, that also has a definition.
// In-progress quests without one are passed over, and null means none was found.
const CQuestRecord* CQuestManager::CurrentQuest() const
{
    for (const auto& entry : progress) {
        if (entry.second->state != kStateInProgress)
            continue;
        if (const CQuestRecord* quest = FindQuest(entry.first))
            return quest;
    }
    return nullptr;
}

// Applies the same two conditions in the same order as CurrentQuest, so both name the same quest.
// It gives the table's number, or 0 when there is none.
int32_t CQuestManager::CurrentQuestNumber() const
{
    for (const auto& entry : progress) {
        if (entry.second->state == kStateInProgress && FindQuest(entry.first) != nullptr)
            return entry.first;
    }
    return 0;
}

const CQuestRecord* CQuestManager::FindQuestByStartAreaMap(int32_t map) const
{
    for (const auto& entry : quests) {
        if (entry.second->S_REQ_START_AREA.mapIndex == map)
            return entry.second.get();
    }
    return nullptr;
}

const CQuestRecord* CQuestManager::FindQuestByMeetAreaMap(int32_t map) const
{
    for (const auto& entry : quests) {
        if (entry.second->C_REQ_MEET_MAP_AREA.mapIndex == map)
            return entry.second.get();
    }
    return nullptr;
}

// Finds the first quest of kind 2 that shares an influence bit with the mask and whose required
// quest numbers are all 0, meaning no earlier quest leads to it. One non-zero number rules a quest
// out.
const CQuestRecord* CQuestManager::FindChainStartQuest(uint8_t mask) const
{
    for (const auto& entry : quests) {
        const CQuestRecord& q = *entry.second;
        if (q.QUEST_KIND != 2 || (q.S_REQ_INFLUENCE_TYPE & mask) == 0)
            continue;
        bool onlyZero = true;
        for (int32_t required : q.S_REQ_QUEST_INDEX)
            onlyZero = onlyZero && required == 0;
        if (onlyZero)
            return &q;
    }
    return nullptr;
}

std::vector<const CQuestRecord*> CQuestManager::CollectQuestsByInfluence(uint32_t mask) const
{
    std::vector<const CQuestRecord*> found;
    for (const auto& entry : quests) {
        // Only the low byte of the mask counts: 0x0102 selects the same quests as 0x02, and 0x0100
        // selects none. One shared bit is enough.
        if (entry.second->S_REQ_INFLUENCE_TYPE & (mask & 0xFF))
            found.push_back(entry.second.get());
    }
    return found;
}

bool CQuestManager::PassesUnitLevelAndStats(const CQuestRecord& q)
{
    if (host == nullptr)
        return false;
    if (CheckUnitKindMask(uint16_t(q.S_REQ_UNIT_KIND), host->OwnUnitKind()) == 0)
        return false;
    if (!InRange(q.S_REQ_LEVEL, host->OwnLevel()))
        return false;
    int32_t stats[6] = {};
    host->OwnStats(stats);
    // The ranges must stand in the order in which OwnStats fills the array, because they are
    // paired by index: attack, defense, fuel, soul, shield, dodge.
    const QuestRange* ranges[6] = {&q.S_REQ_ATTACK_PART, &q.S_REQ_DEFENSE_PART, &q.S_REQ_FUEL_PART,
                                   &q.S_REQ_SOUL_PART,   &q.S_REQ_SHIELD_PART,  &q.S_REQ_DODGE_PART};
    for (int i = 0; i < 6; ++i) {
        if (!InRange(*ranges[i], stats[i]))
            return false;
    }
    return true;
}

// The two lists ask for different things: a quest in the first must be completed, while one in the
// second only needs a progress record, whatever its state.
bool CQuestManager::RequiredQuestsDone(const CQuestRecord& q) const
{
    for (int32_t required : q.S_REQ_QUEST_INDEX) {
        if (!IsCompleted(required))
            return false;
    }
    for (int32_t received : q.S_REQ_RECV_QUEST_INDEX) {
        if (FindProgress(received) == nullptr)
            return false;
    }
    return true;
}

// Progress is kept under the quest's number in the table, which the script's quest block
// gives; the record's own QUEST_INDEX field may differ from it.
bool CQuestManager::NumberOf(const CQuestRecord& q, int32_t* number) const
{
    // Compares addresses, so only a record that lives in the table is found; a copy of it is not.
    // On false the number is left untouched.
    for (const auto& entry : quests)
        if (entry.second.get() == &q) {
            *number = entry.first;
            return true;
        }
    return false;
}

// For callers that hold only the record. One from outside the table has no number, so its progress
// is ignored and the requirements alone decide.
bool CQuestManager::CanStartQuest(const CQuestRecord& q)
{
    int32_t number = 0;
    const bool inTable = NumberOf(q, &number);
    return CanStartNumbered(inTable, number, q);
}

bool CQuestManager::CanCompleteAtNpc(const CQuestRecord& q, int32_t npcIndex)
{
    int32_t number = 0;
    const bool inTable = NumberOf(q, &number);
    return CanCompleteNumbered(inTable, number, q, npcIndex);
}

bool CQuestManager::CanStartNumbered(bool inTable, int32_t number, const CQuestRecord& q)
{
    // A quest already in progress passes without its requirements being looked at again, so it
    // stays on its NPC's list even when the player's level has since left the allowed range.
    if (inTable && IsInProgress(number))
        return true;
    return PassesUnitLevelAndStats(q) && RequiredQuestsDone(q);
}

// Needs a quest in progress, the right NPC and every required item in sufficient number. A meeting
// NPC of 0 fails for any npcIndex, so such a quest cannot be completed at an NPC.
bool CQuestManager::CanCompleteNumbered(bool inTable, int32_t number, const CQuestRecord& q, int32_t npcIndex)
{
    if (host == nullptr || !inTable || !IsInProgress(number))
        return false;
    if (q.C_REQ_MEET_NPC_INFO.NPC_INDEX == 0 || q.C_REQ_MEET_NPC_INFO.NPC_INDEX != npcIndex)
        return false;
    CHostItemCount inventory(*host);
    for (const QuestItemCount& need : q.C_REQ_ITEM) {
        const ItemCountRequirement requirement = {need.number, need.count};
        if (HasRequiredItemCount(requirement, inventory) == 0)
            return false;
    }
    return true;
}

void CQuestManager::BuildNpcQuestList(int32_t npcIndex)
{
    if (host == nullptr)
        return;
    host->ClearMissionBoard();
    // First pass: quests this NPC gives. Those in progress are included too, because
    // CanStartNumbered lets them through.
    for (const auto& entry : quests) {
        const CQuestRecord& q = *entry.second;
        if (q.QUEST_NPC_INFO.NPC_INDEX == npcIndex && CanStartNumbered(true, entry.first, q))
            host->AddMissionBoardEntry(q);
    }
    for (const auto& entry : progress) {
        if (entry.second->state != kStateInProgress)
            continue;
        const CQuestRecord* q = FindQuest(entry.first);
        if (q == nullptr) {
            // The server knows a quest the archive lacks: the list goes on without it.
            host->Trace("quest " + std::to_string(entry.first) + " in progress has no definition\n");
            continue;
        }
        // Second pass: quests given elsewhere that can be completed here. Excluding this NPC's own
        // quests prevents double entries. A quest given by NPC 10 and completed at NPC 20 reaches
        // the board of 10 in the first pass and that of 20 here.
        if (q->QUEST_NPC_INFO.NPC_INDEX != npcIndex && CanCompleteNumbered(true, entry.first, *q, npcIndex))
            host->AddMissionBoardEntry(*q);
    }
}

// Lists the quests the player qualifies for and has no progress record of, in any state. Clearing
// comes first, so a null host leaves the list empty, and pointers to earlier entries are invalid
// after the call.
void CQuestManager::RebuildNewQuestList()
{
    newQuests.clear();
    if (host == nullptr)
        return;
    for (const auto& entry : quests) {
        const CQuestRecord& q = *entry.second;
        if (!PassesUnitLevelAndStats(q) || !RequiredQuestsDone(q) || FindProgress(entry.first) != nullptr)
            continue;
        // A quest whose NPC stands in no known building is left out, since the map and building
        // names come from that record.
        const BuildingNpcInfo* building = host->FindBuildingNpcByNpcIndex(uint32_t(q.QUEST_NPC_INFO.NPC_INDEX));
        if (building == nullptr)
            continue;
        std::unique_ptr<NewQuestEntry> item(new NewQuestEntry);
        // Zeroing the raw bytes is valid only while NewQuestEntry stays a plain struct; a member
        // such as std::string would be corrupted.
        std::memset(item.get(), 0, sizeof(NewQuestEntry));
        item->questNumber = uint32_t(entry.first);
        CopyCut(item->npcName, building->npcName);
        CopyCut(item->mapName, host->MapName(building->mapIndex));
        CopyCut(item->questName, q.QUEST_NAME);
        CopyCut(item->buildingName, building->buildingName);
        item->npcIndex = uint32_t(q.QUEST_NPC_INFO.NPC_INDEX);
        newQuests.push_back(std::move(item));
    }
    if (host->ShowNextNewMission())
        host->OfferHelpTip(1);
}

void CQuestManager::RequestStart(int32_t number, uint8_t byte1, uint8_t byte2, const char* coupon)
{
    if (host == nullptr)
        return;
    const CQuestRecord* quest = FindQuest(number);
    // Only one timed quest may run at a time, and the check also refuses a timed quest that is
    // itself in progress. A number without a definition skips the check and is still sent.
    if (quest != nullptr && quest->TIME_LIMIT_IN_MINUTES > 0) {
        for (const auto& entry : progress) {
            const CQuestRecord* other = FindQuest(entry.first);
            if (entry.second->state == kStateInProgress && other != nullptr && other->TIME_LIMIT_IN_MINUTES > 0) {
                host->AddSystemMessage("Another timed mission is in progress at the moment.", kTimedRefusalColour, 0);
                return;
            }
        }
    }
    QuestStartBody body;
    std::memset(&body, 0, sizeof body);
    body.questNumber = uint32_t(number);
    body.byte1 = byte1;
    body.byte2 = byte2;
    float x = 0, y = 0, z = 0;
    host->OwnPosition(x, y, z);
    body.x = Truncated16(x);
    body.y = Truncated16(y);
    body.z = Truncated16(z);
    // The coupon field is 30 bytes wide and read by its width: a longer text is cut, and one
    // of 30 bytes fills it without a zero (the body is zero behind it).
    if (coupon != nullptr)
        std::memcpy(body.coupon, coupon, strnlen(coupon, sizeof body.coupon));
    host->WriteFieldMessage(T_FC_QUEST_REQUEST_START, &body, sizeof body);
}

// Shared by both success requests, which differ only in message type. Unlike RequestStart it sends
// nothing for a quest without a definition, because the time limit is needed below.
void CQuestManager::SendSuccess(uint16_t type, int32_t number, uint32_t value)
{
    const CQuestRecord* quest = FindQuest(number);
    if (host == nullptr || quest == nullptr)
        return;
    QuestSuccessBody body;
    std::memset(&body, 0, sizeof body);
    body.questNumber = uint32_t(number);
    body.value = value;
    // Time used is the limit less what the timer still shows: a 10-minute quest with 150 seconds
    // left gives 600 - 150 = 450. The product is taken in 64 bits so that a large limit cannot
    // overflow it.
    body.secondsUsed = int32_t(int64_t(quest->TIME_LIMIT_IN_MINUTES) * 60 - host->MissionTimerSecondsLeft());
    float x = 0, y = 0, z = 0;
    host->OwnPosition(x, y, z);
    body.x = Truncated16(x);
    body.y = Truncated16(y);
    body.z = Truncated16(z);
    host->WriteFieldMessage(type, &body, sizeof body);
}

void CQuestManager::RequestSuccess(int32_t number, uint32_t value)
{
    SendSuccess(T_FC_QUEST_REQUEST_SUCCESS, number, value);
}

void CQuestManager::RequestSuccessCheck(int32_t number, uint32_t value)
{
    SendSuccess(T_FC_QUEST_REQUEST_SUCCESS_CHECK, number, value);
}

void CQuestManager::ShowQuestResult(bool success, int32_t number)
{
    const CQuestRecord* q = FindQuest(number);
    if (host == nullptr || q == nullptr)
        return;
    const bool sameNpc = q->C_REQ_MEET_NPC_INFO.NPC_INDEX == q->QUEST_NPC_INFO.NPC_INDEX;
    // The talk comes from the NPC where the quest ends: the giver's own texts when it is also the
    // one to meet, else those of the meeting NPC.
    const QuestNpcInfo& npc = sameNpc ? q->QUEST_NPC_INFO : q->C_REQ_MEET_NPC_INFO;
    if (host->HasCityFrame())
        host->SetNpcText(success ? npc.SUCCESS_TALK : npc.FAIL_TALK, 0);
    // A failure shows at most the NPC's text. The lines below announce rewards from the quest's
    // definition and change no character value themselves.
    if (!success)
        return;
    char line[128];
    if (q->C_PAY_BONUS_STAT != 0) {
        std::snprintf(line, sizeof line, "%d bonus stat has been added", q->C_PAY_BONUS_STAT);
        host->AddSystemMessage(line, kRewardColour, 0);
    }
    if (q->C_PAY_FAME > 0) {
        std::snprintf(line, sizeof line, "Fame has been added by %d", q->C_PAY_FAME);
        host->AddSystemMessage(line, kRewardColour, 0);
    }
    if (q->C_PAY_STATUS > 0) {
        std::snprintf(line, sizeof line, "Identity has been added by %d", q->C_PAY_STATUS);
        host->AddSystemMessage(line, kRewardColour, 0);
    }
    if (q->C_PAY_LEVEL != 0) {
        std::snprintf(line, sizeof line, "Level has risen by %d", q->C_PAY_LEVEL);
        host->AddSystemMessage(line, kRewardColour, 0);
    }
    if (q->C_PAY_EXPERIENCE > 0) {
        std::snprintf(line, sizeof line, "You gain %d experience points.", q->C_PAY_EXPERIENCE);
        host->AddSystemMessage(line, kRewardColour, 0);
    }
}

// Appends without looking for an existing entry. If the same pair is appended twice,
// UpdateMonsterCount changes only the first, so use that method when the pair may already be
// there.
void CQuestManager::AppendMonsterCount(int32_t questNumber, int32_t monsterNumber, int32_t count)
{
    monsterCounts.push_back(QuestMonsterCount{questNumber, count, monsterNumber});
}

// Drops every entry of the quest, duplicates included, and keeps the others in order. remove_if
// only moves the kept entries forward; erase then cuts off the tail.
void CQuestManager::RemoveMonsterCounts(int32_t questNumber)
{
    monsterCounts.erase(std::remove_if(monsterCounts.begin(), monsterCounts.end(),
                                       [questNumber](const QuestMonsterCount& entry) {
                                           return entry.questNumber == questNumber;
                                       }),
                        monsterCounts.end());
}
