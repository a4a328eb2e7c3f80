// The private-shop messages, passed to the private-shop window the interface root holds,
// and the field server's other notices of this family: the random box's result, the
// shutdown notice, the server's date-time, the warp-event question and a formation
// member's call for help. Every body is read through the checked reader; list and enchant
// counts are bounded by what the body holds.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/OpaqueBodies.h"
#include "handlers/ServerHandlers.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kBoxResultColour = 0xFF00;
constexpr uint32_t kBoxPrizeColour = 0xFFFF;
constexpr int kWarpEventBox = 91;
constexpr int kPartyWarpBox = 97;
constexpr size_t kSellRecordSize = 40;
constexpr size_t kBuyRecordSize = 16;

using Event = IHandlerHost::BazaarEvent;

// A shop event reaches the open window with its whole body; without one nothing happens.
void PassEvent(IHandlerHost& host, Event event, const uint8_t* body, int length)
{
    if (!host.BazaarWindowOpen())
        return;
    host.BazaarWindowEvent(event, body, body != nullptr && length > 0 ? size_t(length) : 0);
}

// The records of a shop list: header {4 bytes, i32 n}, then n records, at most as many as
// the body holds.
template <class AddRecord>
void PassList(IHandlerHost& host, const uint8_t* body, int length, size_t recordSize, AddRecord add)
{
    CBodyReader reader(body, length);
    int32_t count = 0;
    const bool whole = reader.ReadAt(4, &count);
    host.OpenVisitedBazaar();
    if (whole) {
        const int records = reader.RecordCount(8, recordSize, int64_t(count));
        for (int i = 0; i < records; ++i)
            add(body + 8 + size_t(i) * recordSize);
    }
    host.SetInputReady(1);
}

// Milliseconds as whole seconds for a box's time-out: rounded up, at least one, so a
// question is never gone before it is seen.
int TimeoutSeconds(uint32_t milliseconds)
{
    const uint32_t seconds = milliseconds / 1000 + (milliseconds % 1000 != 0 ? 1 : 0);
    return seconds < 1 ? 1 : seconds > 0x7FFFFFFFu ? 0x7FFFFFFF : int(seconds);
}

void Line(IHandlerHost& host, const char* text, uint32_t colour) { host.AddMessage(text, colour, 0); }
}  // namespace

namespace Handlers
{

void OnBazaarInfoOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBazaarInfoOk record;
    if (!CBodyReader(body, length).Read(&record))
        return;
    host.SetOtherBazaarTitle(body, int(sizeof record));   // 0x4B02
}

void OnBazaarSellStartOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::StartOk, body, length);   // 0x4B08 and 0x4B28, no body
}

void OnBazaarSellPutItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::SellPutItemOk, body, length);   // 0x4B04
}

void OnBazaarBuyPutItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::BuyPutItemOk, body, length);   // 0x4B24
}

void OnBazaarSellCancelItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::SellCancelItemOk, body, length);   // 0x4B06
}

void OnBazaarBuyCancelItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::BuyCancelItemOk, body, length);   // 0x4B26
}

void OnBazaarSellBuyItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::SellBuyItemOk, body, length);   // 0x4B0D
}

void OnBazaarBuySellItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::BuySellItemOk, body, length);   // 0x4B2C
}

void OnBazaarCustomerInfoOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassEvent(host, Event::CustomerInfoOk, body, length);   // 0x4B01
}

void OnBazaarSellRequestItemListOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassList(host, body, length, kSellRecordSize, [&host](const uint8_t* record) { host.BazaarAddSellOffer(record); });
}

void OnBazaarBuyRequestItemListOk(IHandlerHost& host, const uint8_t* body, int length)
{
    PassList(host, body, length, kBuyRecordSize, [&host](const uint8_t* record) { host.BazaarAddBuyOffer(record); });
}

void OnBazaarSellItemEnchantListOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    uint64_t unique = 0;
    int32_t count = 0;
    if (!reader.ReadAt(0, &unique) || !reader.ReadAt(8, &count) || !host.BazaarWindowOpen())
        return;
    const int enchants = reader.RecordCount(16, sizeof(uint32_t), int64_t(count));
    for (int i = 0; i < enchants; ++i) {
        uint32_t enchant = 0;
        reader.ReadAt(16 + size_t(i) * sizeof enchant, &enchant);
        host.BazaarAddOfferEnchant(unique, enchant);
    }
}

void OnItemUseRandomBoxOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemUseRandomboxOk result;
    if (!CBodyReader(body, length).Read(&result))
        return;
    host.SetInputReady(1);
    char opener[sizeof result.openerName + 1] = {};
    std::memcpy(opener, result.openerName, sizeof result.openerName);
    char itemName[128] = {};
    if (result.resultKind == 1 &&
        !host.RareItemName(result.itemNumber, result.prefixNumber, result.suffixNumber, itemName))
        std::snprintf(itemName, sizeof itemName, "%u", unsigned(result.itemNumber));
    const CharacterRecord* own = host.OwnRecord();
    const bool ownBox = own != nullptr && std::strncmp(own->name, opener, sizeof own->name) == 0;
    char text[256];
    if (!ownBox) {
        // Another character's box names what was won only when it was an item.
        if (result.resultKind == 1) {
            std::snprintf(text, sizeof text, "%s has acquired %s.", opener, itemName);
            Line(host, text, kBoxResultColour);
        }
        return;
    }
    switch (result.resultKind) {
    case 0:
        Line(host, "You did not receive an item.", kBoxResultColour);
        break;
    case 1:
        std::snprintf(text, sizeof text, "You got a %s !!", itemName);
        Line(host, text, kBoxPrizeColour);
        std::snprintf(text, sizeof text, "Item %s, %d pieces have been added.", itemName, int(result.amount));
        Line(host, text, kBoxResultColour);
        break;
    case 2:
        std::snprintf(text, sizeof text, "You received %d SPI !!", int(result.amount));
        Line(host, text, kBoxPrizeColour);
        std::snprintf(text, sizeof text, "You gained %d SPI.", int(result.amount));
        Line(host, text, kBoxResultColour);
        break;
    case 3:
        std::snprintf(text, sizeof text, "You received %d Experience !!", int(result.amount));
        Line(host, text, kBoxPrizeColour);
        std::snprintf(text, sizeof text, "You gain %d experience points.", int(result.amount));
        Line(host, text, kBoxResultColour);
        break;
    default:
        break;
    }
}

void OnConnectNotifyServerShutdown(IHandlerHost& host, const uint8_t*, int)
{
    if (!host.ShutdownCountdownRunning())
        host.StartShutdownCountdown();   // 0x1207 has no body
}

void OnInfoGetServerDateTimeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcInfoGetServerDateTimeOk answer;
    if (CBodyReader(body, length).Read(&answer))
        host.SetServerDateTime(answer.serverTime);   // 0x3815
}

void OnEventCallWarpEventRequest(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcEventCallWarpEventRequest question;
    if (!CBodyReader(body, length).Read(&question) || host.BazaarWindowOpen())
        return;
    // The question ends within its field even when the server sent no terminator.
    char text[sizeof question.question + 1] = {};
    std::memcpy(text, question.question, sizeof question.question);
    host.AddQuestionBox(text, kWarpEventBox, question.eventNumber, 0, TimeoutSeconds(question.timeoutMs), 0);
}

void OnQuestRequestPartyWarp(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcQuestRequestPartyWarp request;
    if (!CBodyReader(body, length).Read(&request) || host.BazaarWindowOpen())
        return;
    char name[20] = {};
    if (!host.FormationMemberName(request.characterNumber, name))
        name[0] = '\0';
    name[sizeof name - 1] = '\0';
    char text[192];
    std::snprintf(text, sizeof text,
                  "%s has requested to receive help for his/her mission on another map.  Do you accept?", name);
    host.AddQuestionBox(text, kPartyWarpBox, request.values[0], request.values[1], TimeoutSeconds(request.timeoutMs),
                        request.characterNumber);
}

}  // namespace Handlers
