// The inventory requests: position changes (T_FC_ITEM_CHANGE_WINDOW_POSITION), throwing
// away, energy use and item use, answered over a per-connection copy of the character's
// store list (standin/inventory.tex); the card, buff and random-box requests are only
// taken (the log names them).
//
//   0x3908 (40)  -> 0x3909 (32): the moved item at its target, the item that was there (if
//                   any) at the moved item's old place, each worn below position 100;
//                   refused instead with T_ERROR {0x3908, code} while YVEX_STANDIN_POSITION_
//                   REFUSALS lists codes (comma separated, one per request, in order)
//   0x390B (24)  -> 0x390C {u16 index, 6, u64 unique, i32 left, 4}
//   0x390D (24)  -> 0x390E {4, u32 item} and 0x4208 {u64 unique, i32 count, u8 reason 1, 3}
//   0x390F (16)  -> 0x4208 reason 1 for the piece used
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinSession.h"

#include "gamedata/ItemRecord.h"
#include "net/ErrorCodes.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct HeldEntry {
    uint32_t itemNumber = 0;
    int32_t position = 0;
    int32_t count = 0;
};

// One connection's store: unique number -> held entry, filled on the first request from
// the character's list.
struct InventoryPlay {
    bool loaded = false;
    std::map<uint64_t, HeldEntry> items;
    size_t refusalsUsed = 0;
};

std::map<int, InventoryPlay>& Plays()
{
    static std::map<int, InventoryPlay> plays;
    return plays;
}

InventoryPlay& PlayOf(CStandinSession& session, uint32_t character)
{
    InventoryPlay& play = Plays()[session.id()];
    if (play.loaded)
        return play;
    play.loaded = true;
    for (const StandinInventoryEntry& entry : StandinInventory()) {
        if (entry.characterNumber != character)
            continue;
        HeldEntry held;
        held.itemNumber = entry.record.itemNumber;
        held.position = entry.record.windowPosition;
        held.count = entry.record.count;
        const uint64_t unique = entry.record.uniqueNumber;   // a packed field: copied, not bound
        play.items[unique] = held;
    }
    session.Log("inventory: %zu items of character %u", play.items.size(), character);
    return play;
}

// The play of a connection that named no character yet (throw-away and use requests come
// after a position change or alone): the first character of the list file that holds the
// unique number.
InventoryPlay& PlayHolding(CStandinSession& session, uint64_t unique)
{
    InventoryPlay& play = Plays()[session.id()];
    if (play.loaded)
        return play;
    for (const StandinInventoryEntry& entry : StandinInventory())
        if (entry.record.uniqueNumber == unique)
            return PlayOf(session, entry.characterNumber);
    return PlayOf(session, 0);
}

template <class T>
void Append(std::vector<uint8_t>* body, T value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    body->insert(body->end(), bytes, bytes + sizeof value);
}

void Pad(std::vector<uint8_t>* body, size_t n)
{
    body->insert(body->end(), n, 0);
}

template <class T>
T At(const uint8_t* message, size_t offset)
{
    T value;
    std::memcpy(&value, message + 2 + offset, sizeof value);
    return value;
}

// The next scripted refusal code, 0 when none is left.
uint16_t NextRefusal(InventoryPlay& play)
{
    const char* listed = std::getenv("YVEX_STANDIN_POSITION_REFUSALS");
    if (listed == nullptr)
        return 0;
    std::vector<uint16_t> codes;
    for (const char* p = listed; *p != '\0';) {
        char* end = nullptr;
        const unsigned long code = std::strtoul(p, &end, 0);
        if (end == p)
            break;
        codes.push_back(uint16_t(code));
        p = *end == ',' ? end + 1 : end;
    }
    return play.refusalsUsed < codes.size() ? codes[play.refusalsUsed++] : 0;
}

void OnChangeWindowPosition(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t character = At<uint32_t>(message, 0);
    const uint64_t unique = At<uint64_t>(message, 8);
    const int32_t from = At<int32_t>(message, 16);
    const uint64_t other = At<uint64_t>(message, 24);
    const int32_t to = At<int32_t>(message, 32);
    InventoryPlay& play = PlayOf(session, character);
    session.Log("inventory: move %llu from %d to %d (other %llu)", static_cast<unsigned long long>(unique), from, to,
                static_cast<unsigned long long>(other));
    if (const uint16_t code = NextRefusal(play)) {
        ErrorMessageBody error = {};
        error.failedType = T_FC_ITEM_CHANGE_WINDOW_POSITION;
        error.errorCode = code;
        session.SendMessage(T_ERROR, &error, sizeof error);
        return;
    }
    auto moved = play.items.find(unique);
    if (moved == play.items.end())
        return;
    const int32_t oldPosition = from;   // the client's view of where the item was
    moved->second.position = to;
    std::vector<uint8_t> body;
    Append(&body, unique);
    Append(&body, to);
    Append(&body, uint8_t(to < 100 ? 1 : 0));
    Pad(&body, 3);
    auto displaced = other != 0 ? play.items.find(other) : play.items.end();
    if (displaced != play.items.end()) {
        displaced->second.position = oldPosition;
        Append(&body, other);
        Append(&body, oldPosition);
        Append(&body, uint8_t(oldPosition < 100 ? 1 : 0));
    } else {
        Append(&body, uint64_t(0));
        Append(&body, int32_t(0));
        Append(&body, uint8_t(0));
    }
    Pad(&body, 3);
    session.SendMessage(T_FC_ITEM_CHANGE_WINDOW_POSITION_OK, body.data(), int(body.size()));
}

void SendCount(CStandinSession& session, uint64_t unique, int32_t count, uint8_t reason)
{
    std::vector<uint8_t> body;
    Append(&body, unique);
    Append(&body, count);
    Append(&body, reason);
    Pad(&body, 3);
    session.SendMessage(T_FC_STORE_UPDATE_ITEM_COUNT, body.data(), int(body.size()));
}

// One piece less of a held item; the count left (0: the item is gone).
int32_t UseOnePiece(InventoryPlay& play, uint64_t unique, int32_t pieces)
{
    auto held = play.items.find(unique);
    if (held == play.items.end())
        return 0;
    held->second.count -= pieces;
    const int32_t left = held->second.count > 0 ? held->second.count : 0;
    if (left == 0)
        play.items.erase(held);
    return left;
}

void OnThrowAway(CStandinSession& session, const uint8_t* message, int)
{
    const uint16_t index = At<uint16_t>(message, 0);
    const uint64_t unique = At<uint64_t>(message, 8);
    const int32_t count = At<int32_t>(message, 16);
    InventoryPlay& play = PlayHolding(session, unique);
    const int32_t left = UseOnePiece(play, unique, count);
    session.Log("inventory: throw away %llu x %d, %d left", static_cast<unsigned long long>(unique), count, left);
    std::vector<uint8_t> body;
    Append(&body, index);
    Pad(&body, 6);
    Append(&body, unique);
    Append(&body, left);
    Pad(&body, 4);
    session.SendMessage(T_FC_ITEM_THROW_AWAY_ITEM_OK, body.data(), int(body.size()));
}

void OnUseEnergy(CStandinSession& session, const uint8_t* message, int)
{
    const uint64_t unique = At<uint64_t>(message, 8);
    InventoryPlay& play = PlayHolding(session, unique);
    auto held = play.items.find(unique);
    const uint32_t item = held != play.items.end() ? held->second.itemNumber : 0;
    const int32_t left = UseOnePiece(play, unique, 1);
    std::vector<uint8_t> body;
    Pad(&body, 4);
    Append(&body, item);
    session.SendMessage(T_FC_ITEM_USE_ENERGY_OK, body.data(), int(body.size()));
    SendCount(session, unique, left, 1);
}

void OnUseItem(CStandinSession& session, const uint8_t* message, int)
{
    const uint64_t unique = At<uint64_t>(message, 8);
    InventoryPlay& play = PlayHolding(session, unique);
    SendCount(session, unique, UseOnePiece(play, unique, 1), 1);
}

}  // namespace

void RegisterInventoryAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_CHANGE_WINDOW_POSITION, 2 + 40, OnChangeWindowPosition));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_THROW_AWAY_ITEM, 2 + 24, OnThrowAway));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_ENERGY, 2 + 24, OnUseEnergy));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_ITEM, 2 + 16, OnUseItem));
    // Taken and logged by name only.
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_CARDITEM_GUILDSUMMON, 2 + 32, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_CARDITEM_RESTORE, 2 + 32, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_CARDITEM_GUILD, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_CARDITEM_MONSTERSUMMON, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_INFLUENCE_BUFF, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_INFLUENCE_GAMEEVENT, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_RANDOMBOX, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_ITEM_USE_SKILL_SUPPORT_ITEM, 2 + 16, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_SHOW_EFFECT, 2 + 4, nullptr));
}
