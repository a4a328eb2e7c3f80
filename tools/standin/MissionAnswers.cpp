// Missions: the quest requests and the progress a game start reports. Bodies count from the
// byte after the 16-bit type.
//
//   game start -> 0x3D06 {f32 60.0, f32 40.0, i32 n, n x 40-byte progress record} of the
//       character's rows of the quests file (YVEX_STANDIN_QUESTS, e.g.
//       data/sample/standin/quests.csv), then 0x3D0A {i32 n, n x {u32 quest, u32 monster,
//       i32 count}} of its monster counts
//   0x3D00 {u32 q, u8 A, u8 B, 3 x i16, char[30], 2}
//       -> 0x3D01 {u32 q, u8 1, 11 zero, char[24], f32 60.0, f32 40.0}; with a coupon text:
//       a valid coupon starts the quest and is used up, a used one answers T_ERROR
//       {0x3D00, 0x2711, 0}, an unknown one T_ERROR {0x3D00, 0x2710, 0}
//   0x3D04 {u32 q, u32 value, i32 seconds, 3 x i16, 2} -> 0x3D05 {u32 q, u32 result, 4 zero}:
//       result 0 while the character's kill count of the quest is below its need, else 1
//   0x3D0C (the same body) -> 0x3D0D {u32 q, 8 zero}
//   0x3D07 {u32 q} -> 0x3D08 {u32 q, u32 1}
//
// Quest rows: character,quest,state[,monster,count] ('#' starts a comment line); state 1
// in progress, 2 completed; a monster and count give the quest's kill count at entry.
// Also: "kills,quest,monster,needed" (the kills a quest's success needs) and
// "coupon,text,valid|used".
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include "net/ErrorCodes.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr float kKestrimaShare = 60.0f, kHalvorenShare = 40.0f;

struct QuestRow {
    uint32_t character;
    uint32_t quest;
    uint8_t state;
    uint32_t monster;
    int32_t count;
};

struct KillNeed {
    uint32_t quest;
    uint32_t monster;
    int32_t needed;
};

constexpr uint16_t kWrongCoupon = 0x2710, kUsedCoupon = 0x2711;

StandinHandlerFn g_earlierGameStart = nullptr;

struct QuestFile {
    std::vector<QuestRow> rows;
    std::vector<KillNeed> needs;
    std::map<std::string, bool> coupons;   // text -> used
};

// The file is read on first use and again only when another file is named (the coupons
// it marks used stay used while it is the one).
QuestFile& File()
{
    static QuestFile file;
    static std::string readPath;
    static bool read = false;
    const std::string path = NamedRowFile("YVEX_STANDIN_QUESTS");
    if (read && path == readPath)
        return file;
    read = true;
    readPath = path;
    file = [&path] {
        QuestFile out;
        if (path.empty())
            return out;
        ReadRowFile(path, [&out](const std::vector<std::string>& f, const std::string&) {
            if (f.size() >= 4 && f[0] == "kills") {
                out.needs.push_back({RowNumber(f[1]), RowNumber(f[2]), int32_t(RowNumber(f[3]))});
                return;
            }
            if (f.size() >= 3 && f[0] == "coupon") {
                out.coupons[f[1]] = f[2] == "used";
                return;
            }
            if (f.size() < 3)
                return;
            QuestRow row = {RowNumber(f[0]), RowNumber(f[1]), uint8_t(RowNumber(f[2])), 0, 0};
            if (f.size() >= 5) {
                row.monster = RowNumber(f[3]);
                row.count = int32_t(RowNumber(f[4]));
            }
            if (row.quest != 0)
                out.rows.push_back(row);
        });
        return out;
    }();
    return file;
}

const std::vector<QuestRow>& Rows() { return File().rows; }

// Whether the character's kill count of a quest (as the game entry reported it) reaches
// every need of the quest.
bool KillsReached(uint32_t character, uint32_t quest)
{
    for (const KillNeed& need : File().needs) {
        if (need.quest != quest)
            continue;
        int32_t count = 0;
        for (const QuestRow& row : Rows())
            if (row.character == character && row.quest == quest && row.monster == need.monster)
                count = row.count;
        if (count < need.needed)
            return false;
    }
    return true;
}

void SendQuestError(CStandinSession& session, uint16_t code)
{
    ErrorMessageBody error = {};
    error.failedType = T_FC_QUEST_REQUEST_START;
    error.errorCode = code;
    session.SendMessage(T_ERROR, &error, sizeof error);
}

uint32_t SessionCharacter(CStandinSession& session)
{
    return RowNumber(session.values()["quest character"]);
}

uint32_t U32At(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Append(std::vector<uint8_t>& body, const void* bytes, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    body.insert(body.end(), p, p + size);
}

void OnGameStart(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_earlierGameStart != nullptr)
        g_earlierGameStart(session, message, length);
    const uint32_t character = U32At(message + 2 + 4);
    session.values()["quest character"] = std::to_string(character);
    std::vector<uint8_t> all, counts;
    int32_t n = 0, kills = 0;
    for (const QuestRow& row : Rows()) {
        if (row.character != character)
            continue;
        uint8_t record[40] = {};
        std::memcpy(record, &row.quest, 4);
        record[4] = row.state;
        Append(all, record, sizeof record);
        ++n;
        if (row.monster != 0) {
            Append(counts, &row.quest, 4);
            Append(counts, &row.monster, 4);
            Append(counts, &row.count, 4);
            ++kills;
        }
    }
    std::vector<uint8_t> body;
    const float shares[2] = {kKestrimaShare, kHalvorenShare};
    Append(body, shares, sizeof shares);
    Append(body, &n, 4);
    body.insert(body.end(), all.begin(), all.end());
    session.SendMessage(T_FC_QUEST_PUT_ALL_QUEST, body.data(), int(body.size()));
    body.clear();
    Append(body, &kills, 4);
    body.insert(body.end(), counts.begin(), counts.end());
    session.SendMessage(T_FC_QUEST_PUT_ALL_QUEST_MONSTER_COUNT, body.data(), int(body.size()));
    session.Log("quests at entry: %d, monster counts: %d", int(n), int(kills));
}

void OnStart(CStandinSession& session, const uint8_t* message, int)
{
    const char* field = reinterpret_cast<const char*>(message + 2 + 12);
    const std::string coupon(field, strnlen(field, 30));
    if (!coupon.empty()) {
        auto& coupons = File().coupons;
        const auto found = coupons.find(coupon);
        if (found == coupons.end() || found->second) {
            SendQuestError(session, found == coupons.end() ? kWrongCoupon : kUsedCoupon);
            session.Log("coupon '%s' refused", coupon.c_str());
            return;
        }
        found->second = true;
    }
    uint8_t body[48] = {};
    std::memcpy(body, message + 2, 4);
    body[4] = 1;
    const float shares[2] = {kKestrimaShare, kHalvorenShare};
    std::memcpy(body + 40, shares, sizeof shares);
    session.SendMessage(T_FC_QUEST_REQUEST_START_RESULT, body, sizeof body);
    session.Log("quest %u started", unsigned(U32At(message + 2)));
}

void OnSuccess(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[12] = {};
    std::memcpy(body, message + 2, 4);
    const uint32_t done = KillsReached(SessionCharacter(session), U32At(message + 2)) ? 1 : 0;
    std::memcpy(body + 4, &done, 4);
    session.SendMessage(T_FC_QUEST_REQUEST_SUCCESS_RESULT, body, sizeof body);
    session.Log("quest %u %s with value %u", unsigned(U32At(message + 2)), done != 0 ? "succeeded" : "refused",
                unsigned(U32At(message + 6)));
}

void OnSuccessCheck(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[12] = {};
    std::memcpy(body, message + 2, 4);
    session.SendMessage(T_FC_QUEST_REQUEST_SUCCESS_CHECK_RESULT, body, sizeof body);
}

void OnDiscard(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[8] = {};
    std::memcpy(body, message + 2, 4);
    const uint32_t done = 1;
    std::memcpy(body + 4, &done, 4);
    session.SendMessage(T_FC_QUEST_DISCARD_QUEST_OK, body, sizeof body);
}
}  // namespace

void RegisterMissionAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_CHARACTER_GAMESTART))
        g_earlierGameStart = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 10, OnGameStart));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_START, 2 + 44, OnStart));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_SUCCESS, 2 + 20, OnSuccess));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_SUCCESS_CHECK, 2 + 20, OnSuccessCheck));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_DISCARD_QUEST, 2 + 4, OnDiscard));
}
