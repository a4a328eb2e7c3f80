// The field server's bonus events: the happy hour and the internet-cafe bonus announced in
// the chat lines and kept in the status bar's bonus record, and three one-line event
// notices. Portable.
#include "handlers/BodyReader.h"
#include "handlers/FieldChatBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/OpaqueBodies.h"
#include "handlers/ServerHandlers.h"

#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kEventColour = 0xFFB4FF;
constexpr uint32_t kInfluenceColour = 0xFFFF00;

// Indices of the five values, in the body's order (and the record's).
enum BonusKind { kExperience = 0, kSpiDrop = 1, kDeathPenalty = 2, kItemDrop = 3, kRareDrop = 4, kKinds = 5 };

// The order in which the bonuses are announced and listed.
constexpr BonusKind kAnnounceOrder[kKinds] = {kExperience, kRareDrop, kDeathPenalty, kItemDrop, kSpiDrop};

const char* BonusText(BonusKind kind)
{
    switch (kind) {
    case kExperience: return "Experience gains increased by %.0f%%";
    case kRareDrop: return "Rare drop percentages increased by %.0f%%";
    case kDeathPenalty: return "Penalty for death decreased by %.0f%%";
    case kItemDrop: return "Item drop percentage increased by %.0f%%";
    case kSpiDrop: return "SPI drop amount increased by %.0f%%";
    default: return "";
    }
}

// A bonus text with its percentage, computed in double so that the largest rates do not
// become infinite; the value comes from the server, so the buffer holds the widest figure
// "%.0f" can print of it.
std::string FormatBonus(BonusKind kind, double percent)
{
    char text[400];
    std::snprintf(text, sizeof text, BonusText(kind), percent);
    return text;
}

void Print(IHandlerHost& host, const char* text, uint32_t colour = kEventColour)
{
    host.AddMessage(text, colour, 0);
}

void ReadRates(const MsgFcInfoGetHappyHourEventInfoOk& body, float rates[kKinds])
{
    rates[kExperience] = body.experienceRate;
    rates[kSpiDrop] = body.spiDropRate;
    rates[kDeathPenalty] = body.deathPenaltyRate;
    rates[kItemDrop] = body.itemDropRate;
    rates[kRareDrop] = body.rareDropRate;
}

// State 0: only the internet-cafe bonus stays.
void HappyHourEnded(IHandlerHost& host, StatusBarBonusView& record)
{
    *record.eventFlags &= 0x10;
    for (int i = 0; i < kKinds; ++i)
        record.happyHour[i] = 0.0f;
    Print(host, "The happy hour event has ended.");
    for (BonusKind kind : kAnnounceOrder)
        if (record.internetCafe[kind] > 0.0f)
            record.lines->push_back(FormatBonus(kind, double(record.internetCafe[kind]) * 100.0));
}

// States 1 and 2. The hours are the bytes at body offsets 6 and 14, which in the 8-byte
// date-time layout are the month bytes of the start and end date-times. The server writes
// the announcement's hours there, and the announcement is the one thing the client does
// with the two date-times, so the bytes are read where the server puts them and the
// date-times' own hour fields are left unread.
void HappyHourComing(IHandlerHost& host, StatusBarBonusView& record, const MsgFcInfoGetHappyHourEventInfoOk& body)
{
    *record.eventFlags |= 0x01;
    const int startHour = body.start.month;   // body offset 6
    const int endHour = body.end.month;       // body offset 14
    char text[160];
    std::snprintf(text, sizeof text,
                  body.state == 1 ? "Happy hour event will occur from %dhour to %dhour."
                                  : "Happy hour event is still in progress starting from %dhour to %dhour.",
                  startHour, endHour);
    Print(host, text);
    float rates[kKinds];
    ReadRates(body, rates);
    for (BonusKind kind : kAnnounceOrder) {
        // The death penalty's rate is a fraction already; the others are multipliers.
        const bool penalty = kind == kDeathPenalty;
        const bool applies = (penalty ? rates[kind] > 0.0f : rates[kind] > 1.0f) || record.internetCafe[kind] > 0.0f;
        if (!applies)
            continue;
        const float value = penalty ? rates[kind] : rates[kind] - 1.0f;
        Print(host, FormatBonus(kind, double(value) * 100.0).c_str());
        record.happyHour[kind] = value;
        record.lines->push_back(FormatBonus(kind, (double(record.internetCafe[kind]) + value) * 100.0));
    }
    Print(host, "Hope you have a great time playing the game. ^^");
}

// State 10: only the happy hour stays. The penalty and SPI values are listed while not 0,
// the others while above 0.
void CafeBonusEnded(IHandlerHost& host, StatusBarBonusView& record)
{
    *record.eventFlags &= 0x01;
    for (int i = 0; i < kKinds; ++i)
        record.internetCafe[i] = 0.0f;
    Print(host, "Affiliation service of this internet cafe has been terminated. Internet cafe benefits are no "
                "longer given");
    for (BonusKind kind : kAnnounceOrder) {
        const float value = record.happyHour[kind];
        const bool listed = kind == kDeathPenalty || kind == kSpiDrop ? value != 0.0f : value > 0.0f;
        if (listed)
            record.lines->push_back(FormatBonus(kind, double(value) * 100.0));
    }
}

// States 11 and 12: the rates are fractions.
void CafeBonusActive(IHandlerHost& host, StatusBarBonusView& record, const MsgFcInfoGetHappyHourEventInfoOk& body)
{
    *record.eventFlags |= 0x10;
    Print(host, body.state == 11 ? "This is affiliated internet cafe." : "PC cafe happy hour event is occuring now.");
    float rates[kKinds];
    ReadRates(body, rates);
    for (BonusKind kind : kAnnounceOrder) {
        if (!(rates[kind] > 0.0f || record.happyHour[kind] > 0.0f))
            continue;
        Print(host, FormatBonus(kind, double(rates[kind]) * 100.0).c_str());
        record.internetCafe[kind] = rates[kind];
        record.lines->push_back(FormatBonus(kind, (double(record.internetCafe[kind]) + record.happyHour[kind]) * 100.0));
    }
    Print(host, "Hope you have a great time playing the game. ^^");
}
}  // namespace

namespace Handlers
{
void OnInfoGetHappyHourEventInfoOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x3812
{
    CBodyReader reader(body, length);
    MsgFcInfoGetHappyHourEventInfoOk event;
    if (!reader.Read(&event))
        return;
    StatusBarBonusView record;
    if (!host.StatusBarBonus(record) || record.eventFlags == nullptr || record.happyHour == nullptr ||
        record.internetCafe == nullptr || record.lines == nullptr)
        return;
    record.lines->clear();
    if (event.state % 10 != 0)
        host.StatusBarUpdateLayout();
    switch (event.state) {
    case 0: HappyHourEnded(host, record); break;
    case 1:
    case 2: HappyHourComing(host, record, event); break;
    case 10: CafeBonusEnded(host, record); break;
    case 11:
    case 12: CafeBonusActive(host, record, event); break;
    default: break;
    }
}

void OnInfoGetGameEventInfoOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x3813
{
    CBodyReader reader(body, length);
    MsgFcInfoGetGameEventInfoOk event;
    if (reader.Read(&event))
        Print(host, "Just a test code during event");
}

void OnItemUseInfluenceBuffOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x3931
{
    CBodyReader reader(body, length);
    MsgFcItemUseInfluenceBuffOk used;
    if (reader.Read(&used))
        Print(host, "Leader has used <Buff item>.  Attack power has increased.", kInfluenceColour);
}

void OnItemUseInfluenceGameEventOk(IHandlerHost& host, const uint8_t* body, int length)   // 0x3933
{
    CBodyReader reader(body, length);
    MsgFcItemUseInfluenceGameeventOk used;
    if (reader.Read(&used))
        Print(host, "<Nation Event> Item has been activated.  The event will proceed for 2 hours starting now.",
              kInfluenceColour);
}
}  // namespace Handlers
