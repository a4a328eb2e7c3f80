// Game entry: when a client asks to start the game (T_FC_CHARACTER_GAMESTART), the
// stand-in sends the character's store list from the sample data the data builder
// writes (standin/inventory.tex, or the file YVEX_STANDIN_INVENTORY names):
// T_FC_STORE_PUT_ITEM_HEADER, T_FC_STORE_PUT_ITEM with as many whole records as fit
// one message (96 bytes each, 48 for skills), and T_FC_STORE_PUT_ITEM_DONE.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinInventoryFile.h"
#include "tools/standin/StandinSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Records per T_FC_STORE_PUT_ITEM stay well inside one packet.
constexpr size_t kMaxListBytes = 1400;

// The entries, with a log line the first time the store lists are sent.
const std::vector<StandinInventoryEntry>& Inventory(CStandinSession& session)
{
    static bool logged = false;
    const std::vector<StandinInventoryEntry>& entries = StandinInventory();
    if (!logged) {
        logged = true;
        session.Log("store lists from %s: %zu items", StandinInventoryPath().c_str(), entries.size());
    }
    return entries;
}

void SendTarget(CStandinSession& session, MessageType type)
{
    uint8_t body[8] = {};  // list target 0: the inventory
    session.SendMessage(type, body, sizeof body);
}

void FlushList(CStandinSession& session, std::vector<uint8_t>& list)
{
    if (list.size() <= 4)
        return;
    const uint32_t count = uint32_t(list.size() - 4);
    std::memcpy(list.data(), &count, sizeof count);
    session.SendMessage(T_FC_STORE_PUT_ITEM, list.data(), int(list.size()));
    list.assign(4, 0);
}

void OnGameStart(CStandinSession& session, const uint8_t* message, int)
{
    uint32_t character = 0;
    std::memcpy(&character, message + 2 + 4, sizeof character);
    // The shops pay from this character's SPI.
    session.values()["store-character"] = std::to_string(character);
    SendTarget(session, T_FC_STORE_PUT_ITEM_HEADER);
    std::vector<uint8_t> list(4, 0);
    int sent = 0;
    for (const StandinInventoryEntry& entry : Inventory(session)) {
        if (entry.characterNumber != character)
            continue;
        const size_t length = ItemRecordLengthOfKind(entry.record.kind);
        if (list.size() - 4 + length > kMaxListBytes)
            FlushList(session, list);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&entry.record);
        list.insert(list.end(), bytes, bytes + length);
        ++sent;
    }
    FlushList(session, list);
    SendTarget(session, T_FC_STORE_PUT_ITEM_DONE);
    session.Log("store list of character %u: %d records", character, sent);
}

}  // namespace

// The store lists of a game start, also sent by the login module's game-start answer
// (which replaces this module's registration of the request when it is registered later).
void SendGameStartStoreLists(CStandinSession& session, const uint8_t* message, int length)
{
    OnGameStart(session, message, length);
}

void RegisterStoreListHandlers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 10, OnGameStart));
    // The window positions a leaving client sends before its game end: a u32 count of
    // 16-byte records; measured and logged only.
    registry.Add(CountedRequest(kLinkField, T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST, 6, 16, 4, 2, nullptr));
}
