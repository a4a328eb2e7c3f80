// The items in use of the HUD's timed-item bar: after the store lists of a game start the
// stand-in sends T_FC_STORE_INSERT_USINGITEM for each row of the character in the file
// YVEX_STANDIN_USING_ITEMS names (character,unique,item,seconds; no file: none), and answers
// the client's T_FC_STORE_EXPIRE_USINGITEM of such an item with T_FC_STORE_DELETE_USINGITEM.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct UsingItemRow {
    uint32_t character;
    uint64_t unique;
    uint32_t item;
    uint32_t seconds;
};

#pragma pack(push, 1)
struct InsertUsingItemBody {
    uint32_t item;
    uint8_t reserved4[4];
    uint32_t uniqueLow;
    uint32_t uniqueHigh;
    uint8_t reserved16[4];
    uint32_t seconds;
};
struct DeleteUsingItemBody {
    uint32_t item;
    uint8_t reserved4[4];
};
#pragma pack(pop)
static_assert(sizeof(InsertUsingItemBody) == 24, "item in use");
static_assert(sizeof(DeleteUsingItemBody) == 8, "item in use taken off");

StandinHandlerFn g_previousGameStart = nullptr;

// Read once; rows that are not four numbers are skipped.
const std::vector<UsingItemRow>& Rows()
{
    static const std::vector<UsingItemRow> rows = [] {
        std::vector<UsingItemRow> out;
        const std::string path = NamedRowFile("YVEX_STANDIN_USING_ITEMS");
        if (path.empty())
            return out;
        ReadRowFile(path, [&out](const std::vector<std::string>& f, const std::string&) {
            if (f.size() < 4)
                return;
            UsingItemRow row;
            row.character = RowNumber(f[0]);
            row.unique = std::stoull("0" + f[1]);
            row.item = RowNumber(f[2]);
            row.seconds = RowNumber(f[3]);
            if (row.item != 0)
                out.push_back(row);
        });
        return out;
    }();
    return rows;
}

std::string Key(uint64_t unique)
{
    return "using-item " + std::to_string(unique);
}

void OnGameStart(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousGameStart != nullptr)
        g_previousGameStart(session, message, length);
    uint32_t character = 0;
    std::memcpy(&character, message + 2 + 4, sizeof character);
    for (const UsingItemRow& row : Rows()) {
        if (row.character != character)
            continue;
        InsertUsingItemBody body = {};
        body.item = row.item;
        body.uniqueLow = uint32_t(row.unique);
        body.uniqueHigh = uint32_t(row.unique >> 32);
        body.seconds = row.seconds;
        session.SendMessage(T_FC_STORE_INSERT_USINGITEM, &body, sizeof body);
        session.values()[Key(row.unique)] = std::to_string(row.item);
        session.Log("item in use %u (unique %llu): %u s", row.item, (unsigned long long)row.unique, row.seconds);
    }
}

// The client reports an item whose time has run out: the server takes it off.
void OnExpire(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 2 + 8)
        return;
    uint64_t unique = 0;
    std::memcpy(&unique, message + 2, sizeof unique);
    const auto found = session.values().find(Key(unique));
    if (found == session.values().end()) {
        session.Log("expiry of unknown item in use %llu", (unsigned long long)unique);
        return;
    }
    DeleteUsingItemBody body = {};
    body.item = uint32_t(std::stoul(found->second));
    session.values().erase(found);
    session.SendMessage(T_FC_STORE_DELETE_USINGITEM, &body, sizeof body);
    session.Log("item in use %u taken off", body.item);
}

}  // namespace

void RegisterHudAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_CHARACTER_GAMESTART))
        g_previousGameStart = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 10, OnGameStart));
    registry.Add(FixedRequest(kLinkField, T_FC_STORE_EXPIRE_USINGITEM, 2 + 8, OnExpire));
}
