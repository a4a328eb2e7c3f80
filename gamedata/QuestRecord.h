// One mission (quest) definition as the quest script language fills it. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A long text field of a record (a description or an NPC's talk): zero-terminated and cut
// to N - 1 bytes, as a char[N] would keep it, but only as long as its text. The script
// language's texts are at most 255 bytes, so a fixed 2000-byte buffer per field would
// only be zeros to clear and carry: a table of a thousand quests kept 18 MB that way.
template <size_t N>
class QuestText {
public:
    static constexpr size_t kCapacity = N;

    void Assign(const char* text, size_t length) { value_.assign(text, length < N - 1 ? length : N - 1); }
    void Assign(const std::string& text) { Assign(text.data(), text.size()); }
    void Clear() { value_.clear(); }
    // Read as the zero-terminated text the field holds.
    const char* c_str() const { return value_.c_str(); }
    operator const char*() const { return value_.c_str(); }
    bool empty() const { return value_.empty(); }
    size_t size() const { return value_.size(); }

private:
    std::string value_;
};

struct QuestNpcInfo {
    int32_t NPC_INDEX;
    char NPC_NAME[40];
    QuestText<2000> PRE_TALK;
    QuestText<2000> MID_TALK;
    QuestText<2000> FAIL_TALK;
    QuestText<2000> SUCCESS_TALK;

    // Index 0, every text empty.
    void Clear();
};

// Natural alignment gives the element records their sizes below without padding.

struct QuestRange {
    int32_t minimum;
    int32_t maximum;
};

// -1 in a field means "not given".
struct QuestArea {
    int32_t mapIndex;
    int32_t x;
    int32_t y;
    int32_t radius;
};

struct QuestItemCount {
    int32_t number;  // item or monster
    int32_t count;   // 2147483647 for ALL
};

struct QuestPayItem {
    int32_t item;
    int32_t count;
    int32_t per;
    int32_t attach;
    uint16_t target;  // 0xFFFF when absent
    uint8_t padding[2];
};
static_assert(sizeof(QuestPayItem) == 20, "QuestPayItem size");

struct QuestItemSource {
    int32_t item;
    int32_t count;
    QuestArea area;
    int32_t monster;  // 0 for a character source
};
static_assert(sizeof(QuestItemSource) == 28, "QuestItemSource size");

struct QuestMonsterDrop {
    int32_t monster;
    int32_t item;
    int32_t minimum;
    int32_t maximum;
    int32_t probability;
};
static_assert(sizeof(QuestMonsterDrop) == 20, "QuestMonsterDrop size");

struct QuestCharacterDrop {
    uint8_t filterA;
    uint8_t padding1;
    uint16_t filterB;
    int32_t item;
    int32_t minimum;
    int32_t maximum;
    int32_t probability;
    int32_t zero;
};
static_assert(sizeof(QuestCharacterDrop) == 24, "QuestCharacterDrop size");

struct QuestRandomPayEntry {
    int32_t item;
    int32_t count;
    uint16_t weight;
    uint8_t padding[2];
};

struct QuestRandomPay {
    static constexpr int kMaxEntries = 10;
    QuestRandomPayEntry entries[kMaxEntries];
    int32_t entryCount;
    int32_t per;
};
static_assert(sizeof(QuestRandomPay) == 128, "QuestRandomPay size");

struct QuestMix {
    static constexpr int kMaxSources = 5;
    int32_t resultItem;
    uint16_t probability;
    uint8_t padding[2];
    int32_t zero;
    QuestItemCount sources[kMaxSources];
    int32_t sourceCount;
};
static_assert(sizeof(QuestMix) == 56, "QuestMix size");


constexpr int32_t kQuestRangeUnlimited = 2147483647;

struct CQuestRecord {
    int32_t QUEST_INDEX;
    char QUEST_NAME[40];
    uint8_t QUEST_KIND, QUEST_TYPE, QUEST_START_TYPE, QUEST_END_TYPE, QUEST_PARTY_MEMBERS;
    QuestNpcInfo QUEST_NPC_INFO;
    QuestText<2000> DESCRIPTION;
    int16_t EVENT_MAP;
    int32_t NEXT_QUEST_INDEX, PARTY_QUEST_MEMBER_COUNT;
    int32_t DROP_ITEM_TO_ALL_ATTACK_CHARACTER;
    int32_t TIME_LIMIT_IN_MINUTES;
    int32_t DISCARDABLE_QUEST;
    int32_t BI_QUEST_ATTRI_IS_CITYWAR, BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER;
    int16_t S_REQ_UNIT_KIND;
    QuestRange S_REQ_LEVEL;
    QuestRange S_REQ_ATTACK_PART, S_REQ_DEFENSE_PART, S_REQ_FUEL_PART, S_REQ_SOUL_PART,
        S_REQ_SHIELD_PART, S_REQ_DODGE_PART;
    std::vector<int32_t> S_REQ_QUEST_INDEX;
    std::vector<int32_t> S_REQ_RECV_QUEST_INDEX;
    std::vector<QuestItemCount> S_REQ_ITEM;
    int32_t S_REQ_GUILD;
    uint8_t S_REQ_INFLUENCE_TYPE;
    QuestArea S_REQ_START_AREA;
    std::vector<QuestPayItem> S_PAY_ITEM;
    std::vector<QuestItemCount> S_DEL_ITEM;
    int16_t S_START_MAP_INDEX;
    int32_t S_START_PARTY_WARP_FLAG;
    std::vector<QuestItemCount> C_REQ_ITEM;
    std::vector<QuestItemSource> itemSources;  // item needs with a source
    QuestNpcInfo C_REQ_MEET_NPC_INFO;
    int32_t C_REQ_MEET_OBJ_INDEX;
    QuestArea C_REQ_MEET_OBJ_AREA;
    int32_t C_REQ_DEAD_BY_MONSTER;
    QuestArea C_REQ_MEET_MAP_AREA;
    std::vector<QuestItemCount> C_REQ_MONSTER;
    std::vector<QuestItemCount> C_DEL_ITEM;
    std::vector<QuestPayItem> C_PAY_ITEM;
    std::vector<QuestRandomPay> C_RANDOM_PAY_ITEM;
    std::vector<QuestMix> C_MIX_ITEM;
    uint8_t C_PAY_BONUS_STAT;
    int32_t C_PAY_FAME, C_PAY_STATUS;
    uint8_t C_PAY_LEVEL;
    int32_t C_PAY_EXPERIENCE;
    int16_t C_PAY_WARP_MAP_INDEX;
    int32_t C_PAY_PROPENSITY, C_CINEMA_NUM, C_PAY_INFLUENCE_TYPE;
    std::vector<QuestMonsterDrop> monsterDrops;
    std::vector<QuestCharacterDrop> characterDrops;

    CQuestRecord() { Reset(*this); }

    // Every field to its default, lists emptied.
    static void Reset(CQuestRecord& record);
    static std::unique_ptr<CQuestRecord> Clone(const CQuestRecord& record);
    static bool IsPartyQuest(const CQuestRecord& record) { return record.QUEST_PARTY_MEMBERS != 0; }
};
