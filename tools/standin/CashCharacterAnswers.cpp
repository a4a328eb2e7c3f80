// The cash shop's balance and purchases and the bonus stat points. Bodies count from the
// byte after the 16-bit type.
//
//   game start (wrapped: the login's answer runs first)
//       -> 0x3216 {u16 index, 12 bytes of base stats, u8 bonus points, 0}: the character's
//          bonus stat points of the cash file
//   0x323F (bare) -> 0x3240 {u32 Tolbek, u32 bonus Tolbek}
//   0x400E {u32 9999, u32 item, u32 count}
//       -> 0x4206 {4 zero, u8 reason 4, 3 zero, the new item's record}, then a new 0x3240;
//          or, when the item has no premium price (u32 at 108 of its record) or the
//          balance does not cover it, T_ERROR {0x400E, 0x2458}
//   0x3228, one 6-byte write {u16 type, u16 index, u8 stat kind, 0}
//       -> 0x3216 with the stat raised and one point less, then 0x3267 {u8 points left};
//          without points or with a stat kind above 5 T_ERROR {0x3228, 0x240A}
//
// The cash file (YVEX_STANDIN_CASH, e.g. data/sample/standin/cash.csv) has rows
// character,tolbek,bonus tolbek,bonus stat points; a character without a row has none.
// The premium price is spent from the bonus Tolbek first.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "handlers/CharacterRecords.h"
#include "handlers/MessageBodies.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kCashShopBuilding = 9999;
constexpr uint16_t kNotEnoughMoney = 0x2458;
constexpr uint16_t kNoBonusStat = 0x240A;
constexpr uint8_t kReasonCashPurchase = 4;
constexpr uint16_t kUseBonusStatOk = 0x3267;
constexpr int kStatKinds = 6;

struct CashRow {
    uint32_t tolbek = 0;
    uint32_t bonus = 0;
    uint8_t statPoints = 0;
};

// What one session's character holds.
struct CashPlay {
    bool known = false;
    CashRow cash;
    CharacterRecord record{};
};

const std::map<uint32_t, CashRow>& CashFile(CStandinSession& session)
{
    static bool loaded = false;
    static std::map<uint32_t, CashRow> rows;
    if (loaded)
        return rows;
    loaded = true;
    const bool read = ReadRowFile(NamedRowFile("YVEX_STANDIN_CASH"),
                                  [&](const std::vector<std::string>& f, const std::string& line) {
                                      if (f.size() < 4) {
                                          session.Log("cash: row not understood: %s", line.c_str());
                                          return;
                                      }
                                      CashRow row;
                                      row.tolbek = RowNumber(f[1]);
                                      row.bonus = RowNumber(f[2]);
                                      row.statPoints = uint8_t(RowNumber(f[3]));
                                      rows[RowNumber(f[0])] = row;
                                  });
    if (!read)
        session.Log("cash: no cash file (YVEX_STANDIN_CASH)");
    return rows;
}

std::map<int, CashPlay>& Plays()
{
    static std::map<int, CashPlay> plays;
    return plays;
}

uint32_t StoreCharacter(CStandinSession& session)
{
    auto found = session.values().find("store-character");
    return found != session.values().end() ? uint32_t(std::strtoul(found->second.c_str(), nullptr, 10)) : 0;
}

// The session's character as the game start made it, with its cash row.
CashPlay& Play(CStandinSession& session)
{
    CashPlay& play = Plays()[session.id()];
    if (!play.known) {
        const uint32_t character = StoreCharacter(session);
        play.known = StandinOwnRecord(session, character, &play.record);
        const auto& rows = CashFile(session);
        auto found = rows.find(character);
        if (found != rows.end())
            play.cash = found->second;
        play.record.bonusStatPoints = play.cash.statPoints;
    }
    return play;
}

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void SendError(CStandinSession& session, uint16_t request, uint16_t code)
{
    uint8_t body[4];
    std::memcpy(body, &request, 2);
    std::memcpy(body + 2, &code, 2);
    session.SendMessage(T_ERROR, body, sizeof body);
}

void SendBalance(CStandinSession& session)
{
    const CashPlay& play = Play(session);
    const uint32_t body[2] = {play.cash.tolbek, play.cash.bonus};
    session.SendMessage(T_FC_CHARACTER_GET_CASH_MONEY_COUNT_OK, body, sizeof body);
}

void SendStats(CStandinSession& session)
{
    const CashPlay& play = Play(session);
    MsgFcCharacterChangeStat change{};
    change.clientIndex = play.record.clientIndex;
    change.stats = play.record.baseStats;
    change.bonusStatPoints = play.record.bonusStatPoints;
    session.SendMessage(T_FC_CHARACTER_CHANGE_STAT, &change, sizeof change);
}

StandinHandlerFn g_previousGameStart = nullptr;

void OnGameStart(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousGameStart != nullptr)
        g_previousGameStart(session, message, length);
    Plays().erase(session.id());
    if (Play(session).known && Play(session).record.bonusStatPoints > 0)
        SendStats(session);
}

void OnCashCount(CStandinSession& session, const uint8_t*, int)
{
    SendBalance(session);
}

// The premium price of an item record (0: not sold for Tolbek).
uint32_t PremiumPrice(const ItemInfo& info)
{
    uint32_t price;
    std::memcpy(&price, reinterpret_cast<const uint8_t*>(&info) + 108, 4);
    return price;
}

void OnBuyCashItem(CStandinSession& session, const uint8_t* message, int)
{
    static uint64_t nextUnique = 0x7000000;
    const uint32_t building = U32(message + 2), item = U32(message + 6), count = U32(message + 10);
    const ItemInfo* info = building == kCashShopBuilding ? StandinItemInfo(session, item) : nullptr;
    const uint32_t price = info != nullptr ? PremiumPrice(*info) : 0;
    CashRow& cash = Play(session).cash;
    if (price == 0 || uint64_t(cash.tolbek) + cash.bonus < price) {
        SendError(session, T_FC_SHOP_BUY_CASH_ITEM, kNotEnoughMoney);
        return;
    }
    const uint32_t fromBonus = price < cash.bonus ? price : cash.bonus;
    cash.bonus -= fromBonus;
    cash.tolbek -= price - fromBonus;
    std::vector<uint8_t> body(8, 0);
    body[4] = kReasonCashPurchase;
    ItemRecord record{};
    record.kind = info->kind;
    record.uniqueNumber = nextUnique++;
    record.itemNumber = item;
    record.count = IsCountableItemKind(info->kind) ? int32_t(count == 0 ? 1 : count) : 1;
    record.windowPosition = 99;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    body.insert(body.end(), bytes, bytes + sizeof record);
    session.SendMessage(T_FC_STORE_INSERT_ITEM, body.data(), int(body.size()));
    session.Log("cash purchase of %u (count %u) for %u Tolbek", item, count, price);
    SendBalance(session);
}

void OnUseBonusStat(CStandinSession& session, const uint8_t* message, int)
{
    const uint8_t kind = message[4];
    CashPlay& play = Play(session);
    if (!play.known || play.record.bonusStatPoints == 0 || kind >= kStatKinds) {
        SendError(session, T_FC_CHARACTER_USE_BONUSSTAT, kNoBonusStat);
        return;
    }
    // Stat kinds 0..5 are the record's stat order: attack, defence, fuel, spirit, shield,
    // agility.
    ++play.record.baseStats.values[kind];
    --play.record.bonusStatPoints;
    SendStats(session);
    const uint8_t points = play.record.bonusStatPoints;
    session.SendMessage(kUseBonusStatOk, &points, 1);
}

}  // namespace

void RegisterCashCharacterAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_CHARACTER_GAMESTART))
        g_previousGameStart = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 2 + 8, OnGameStart));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GET_CASH_MONEY_COUNT, 2, OnCashCount));
    registry.Add(FixedRequest(kLinkField, T_FC_SHOP_BUY_CASH_ITEM, 2 + 12, OnBuyCashItem));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_USE_BONUSSTAT, 2 + 4, OnUseBonusStat));
}
