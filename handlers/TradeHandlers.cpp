// The direct trade between two players: the incoming request with its refusal checks, the
// acceptance, refusal and busy answers, the opening of the trade panel, the items the two
// sides put up, the completion and the cancellation, and the restore notice that closes
// every pending question. The trade window is reached through the host; every body is read
// through the checked reader.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "handlers/TradeStoreBodies.h"

#include "gamedata/ItemRecord.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kTradeColour = 0xA6B843;
constexpr uint32_t kRefuseColour = 0xFFB4FF;
constexpr uint16_t kRejectTrade = 0x4506;
constexpr uint16_t kSeeItem = 0x450C;
constexpr uint32_t kSpiItem = 7000022;
constexpr int kTradePanel = 2;

#pragma pack(push, 1)
struct SeeItemBody {
    uint32_t clientIndex;
    uint32_t zero;
    uint64_t unique;
    uint32_t itemNumber;
    int32_t count;
};
#pragma pack(pop)
static_assert(sizeof(SeeItemBody) == 24, "trade acknowledgement");

// The name field as a terminated text (it need not end inside its 20 bytes).
void NameOf(const char (&field)[20], char (&out)[21])
{
    const size_t n = strnlen(field, sizeof field);
    std::memcpy(out, field, n);
    out[n] = '\0';
}

void Print(IHandlerHost& host, const char* text, uint32_t colour)
{
    host.AddMessage(text, colour, 0);
}
}  // namespace

namespace Handlers
{

void OnTradeRequestTradeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeRequestTradeOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    char name[21];
    NameOf(message.name, name);
    if (host.ChatAcceptsTrade() == 1) {
        if (host.IsRejectedName(name)) {
            host.TradeSetPartnerNumber(message.clientIndex);
            host.TradeSendReject();
            return;
        }
        host.TradeOnRequest(name, message.clientIndex);
        return;
    }
    const uint32_t requester = message.clientIndex;
    host.SendField(kRejectTrade, &requester, sizeof requester);
    char line[96];
    std::snprintf(line, sizeof line, "\\ytrade reject state \\y%s has rejected the trade.", name);
    Print(host, line, kRefuseColour);
}

void OnTradeAcceptTradeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeAcceptTradeOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    char name[21];
    NameOf(message.name, name);
    Print(host, "Trade has been accepted.", kTradeColour);
    host.TradeSetPartner(name, message.clientIndex);
}

void OnTradeRejectTradeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeRejectTradeOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    Print(host, "Trade has been rejected.", kTradeColour);
}

void OnTradeRejectTrading(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeRejectTrading message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    char name[21];
    NameOf(message.name, name);
    char line[64];
    std::snprintf(line, sizeof line, "%s is trading at the moment.", name);
    Print(host, line, kTradeColour);
}

void OnTradeShowTradeWindow(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeShowTradeWindow message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.LeftPanelType() != kTradePanel)
        host.OpenLeftPanel(1, kTradePanel);
}

// The partner's item, then n enchant item numbers. The instance is made only once the
// window is known to exist (else it would be lost), and only the enchants inside both n
// and the body are taken.
void OnTradeTransItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcTradeTransItemOk message;
    if (!reader.Read(&message) || !host.TradeWindowExists())
        return;
    host.TradeApplyRecord(message.item, 0);
    const int enchants = reader.RecordCount(sizeof message, sizeof(MsgFcTradeTransItemOkRecord),
                                            int64_t(int32_t(message.count)));
    for (int i = 0; i < enchants; ++i) {
        MsgFcTradeTransItemOkRecord enchant;
        if (reader.ReadRecord(sizeof message, i, &enchant))
            host.TradeAddItemEnchant(message.item.uniqueNumber, enchant.enchantItemNumber);
    }
    const SeeItemBody answer{message.clientIndex, 0, message.item.uniqueNumber, message.item.itemNumber,
                             message.item.count};
    host.SendField(kSeeItem, &answer, sizeof answer);
}

void OnTradeSeeItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeSeeItemOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (message.item.itemNumber == kSpiItem) {
        if (host.TradeWindowExists())
            host.TradeApplyRecord(message.item, 1);
        return;
    }
    const IHandlerHost::HeldItem held = host.FindHeldItem(message.item.uniqueNumber);
    if (!held.held || !host.TradeWindowExists())
        return;
    host.TradeApplyHeldCopy(message.item.uniqueNumber, message.item.count);
}

void OnTradeOkTradeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeOkTradeOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    Print(host, "Trade has been completed.", kTradeColour);
    host.TradeDone();
}

void OnTradeCancelTradeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcTradeCancelTradeOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    host.TradeCancelled();
    Print(host, "Trade was cancelled.", kTradeColour);
}

void OnItemUseCardItemRestoreNotify(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemUseCarditemRestoreNotify message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const CharacterRecord* own = host.OwnRecord();
    if (own == nullptr || own->clientIndex != message.clientIndex)
        return;
    host.AnswerAndCloseAllBoxes();
}

}  // namespace Handlers
