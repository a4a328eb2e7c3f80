/*
 * Turns the answer to a message box into a plan of messages to send, lines to print and client
 * calls to make, and performs none of it itself. BuildBoxAnswer gives the facts to a Builder,
 * whose Run switches on the box kind and adds steps directly or through a helper. Messages, lines
 * and calls are kept in three separate lists, so order holds within a list but not between them.
 * Payloads are put together field by field in Body, which fixes their layout without relying on
 * struct padding. The two input-kind tests at the end decide which boxes also reset the chat
 * input.
 */
#include "interface/MessageBoxAnswer.h"

#include "net/MessageTypes.h"

#include <cctype>
#include <cstring>

namespace {

// Voice messages on the IM server and data words to the voice-chat program.
constexpr uint16_t kVoiceAccept = 0xD011;
constexpr uint16_t kVoiceEnd = 0xD0FF;
constexpr uint16_t kVoiceCall = 0xD000;
constexpr uint16_t kVoiceGroupOpen = 0xD080;
constexpr uint16_t kVoiceGroupClose = 0xD085;
constexpr uint16_t kVoiceJoinFormation = 0x2A2;
constexpr uint16_t kVoiceJoinBrigade = 0x2A3;

constexpr uint32_t kRefusal = 0xFFF6;
constexpr uint32_t kNotice = 0xFFB4FF;
constexpr uint32_t kVoiceLine = 0x0000FF;
constexpr int kVoiceLineKind = 6;

// A growing payload whose calls can be chained. A size given at the start makes that many zero
// bytes to be filled by offset, and later appends go behind them.
class Body {
public:
    explicit Body(size_t size = 0) : bytes(size, 0) {}
    Body& U8(uint8_t v) { bytes.push_back(v); return *this; }
    Body& U16(uint16_t v) { return Raw(&v, 2); }
    Body& U32(uint32_t v) { return Raw(&v, 4); }
    Body& U64(uint64_t v) { return Raw(&v, 8); }
    Body& F32(float v) { return Raw(&v, 4); }
    // Appends a field of fixed width: a three-letter name in a field of 20 gives 3 bytes of text
    // and 17 zeros. A longer text is cut to leave room for the terminator.
    Body& Text(const std::string& text, size_t size)
    {
        const size_t at = bytes.size();
        bytes.resize(at + size, 0);
        CopyTextField(bytes.data() + at, size, text);
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    // Little-endian as the servers read it, whatever the host.
    Body& Raw(const void* v, size_t n)
    {
        uint64_t value = 0;
        std::memcpy(&value, v, n);
        for (size_t i = 0; i < n; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
        return *this;
    }
};

// Collects the plan while reading the facts through a reference, so the facts have to outlive the
// builder.
class Builder {
public:
    explicit Builder(const AnswerFacts& f) : f(f) {}

    // Without a body the message consists of its type alone.
    void Send(AnswerSocket socket, uint16_t type, const Body& body = Body())
    {
        plan.messages.push_back({socket, type, body.bytes});
    }
    void Field(uint16_t type, const Body& body = Body()) { Send(AnswerSocket::Field, type, body); }
    void Im(uint16_t type, const Body& body = Body()) { Send(AnswerSocket::Im, type, body); }
    void Print(const std::string& text, uint32_t colour, int lineKind = 0)
    {
        plan.lines.push_back({text, colour, lineKind});
    }
    // The meaning of a and b depends on the call; those that need no numbers leave them at 0.
    void Call(AnswerCall call, int64_t a = 0, int64_t b = 0, std::string text = {})
    {
        plan.calls.push_back({call, a, b, std::move(text)});
    }

    // The typed text without its cursor.
    std::string Name() const
    {
        std::string name = f.input;
        // The last byte is dropped unseen, so the input has to end in its cursor. The test matters
        // because pop_back on an empty string is undefined.
        if (!name.empty())
            name.pop_back();
        return name;
    }
    // The typed text read as a decimal number (saturated; 0 when it is no number).
    int64_t Number() const
    {
        const std::string text = Name();
        // Skips blanks, takes one sign and reads digits up to the first other character: 12a gives
        // 12, -5 gives -5, and an empty text gives 0.
        size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        int64_t value = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value = value * 10 + (text[i] - '0');
            // Holding the value at the 32-bit maximum after each digit keeps a long row of digits
            // from overflowing, and lets callers narrow a positive result to 32 bits without loss.
            if (value > 0xFFFFFFFFLL)
                value = 0xFFFFFFFFLL;
        }
        return negative ? -value : value;
    }

    void Run();
    AnswerPlan plan;

private:
    void ReturnToCity(uint32_t accept);
    void RestoreCard(uint16_t type, const std::string& name, int textOff);
    void GroupRequest(uint16_t type, uint8_t requestType);
    void Brigade9();
    void Sell(int64_t count);
    void Deposit(int64_t count);
    void NameToIm(uint16_t type, const char* selfLine, const char* emptyLine);
    void Trade17();
    void Duel42();
    void Settings67();
    void Music78();
    void Energy80();
    const AnswerFacts& f;
};

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    // Compares byte by byte, so different lengths can be ruled out first. The casts below are
    // needed because tolower is undefined for negative char values.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsShopBuilding(int kind)
{
    return (kind >= 0 && kind <= 4) || kind == 9 || kind == 17;
}

// Ends the return to the city in any case, but sends the message just when bit 0x1000 or bit 0x8
// of the body condition is set; either one is enough.
void Builder::ReturnToCity(uint32_t accept)
{
    Call(AnswerCall::EndReturnToCity);
    if ((f.bodyCondition & 0x1008) != 0)
        Field(T_FC_CHARACTER_DEAD_GAMESTART,
              Body().U16(f.clientIndex).U16(0).U32(f.characterNumber).U32(accept));
}

void Builder::RestoreCard(uint16_t type, const std::string& name, int textOff)
{
    // param4 is the high half of the 64-bit value and param3 the low: 1 and 2 give 0x100000002.
    // The name field holds at most 23 bytes of text.
    Field(type, Body().U64(uint64_t(f.param4) << 32 | f.param3).Text(name, 24));
    if (textOff)
        Call(AnswerCall::TextInputOff);
}

// Fills a zeroed 24-byte body at fixed offsets: the low 16 bits of param1 in bytes 0 and 1, low
// byte first, and the request type in byte 22. The other bytes stay zero.
void Builder::GroupRequest(uint16_t type, uint8_t requestType)
{
    Body body(24);
    body.bytes[0] = uint8_t(f.param1);
    body.bytes[1] = uint8_t(f.param1 >> 8);
    body.bytes[22] = requestType;
    Field(type, body);
}

void Builder::Brigade9()
{
    std::string name = Name();
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        Call(AnswerCall::OpenBox, 39, 0, "Flight brigade's name is too long.");
        return;
    }
    // Cuts the blanks from both ends before the length is judged: two blanks, ab and one blank
    // give first = 2 and last = 3, so two characters remain.
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    // 29 bytes is the longest name that fits the 30-byte field with its terminator.
    if (name.size() >= 30) {
        Call(AnswerCall::OpenBox, 39, 0, "Flight brigade's name is too long.");
        return;
    }
    // A single character ends here without a message or a line.
    if (name.size() < 2)
        return;
    Im(T_IC_GUILD_CREATE, Body().Text(name, 30));
}

// Boxes 22 and 23 both come here, the latter with a count of 1. An unknown item, a count outside 1
// to itemCount or a building that is no shop ends it without a line.
void Builder::Sell(int64_t count)
{
    if (!f.itemKnown || count < 1 || count > f.itemCount || !IsShopBuilding(f.openBuildingKind))
        return;
    Call(AnswerCall::ShopSellItem, count, int64_t(f.itemUnique));
}

// The count is checked first, so an impossible count for a worn item prints nothing. The deposit
// itself needs building kind 13 to be open.
void Builder::Deposit(int64_t count)
{
    if (!f.itemKnown || count < 1 || count > f.itemCount)
        return;
    if (f.itemWorn) {
        Print("Equipped item cannot be deposited.", kRefusal);
        return;
    }
    if (f.openBuildingKind == 13)
        Call(AnswerCall::WarehouseDeposit, count);
}

void Builder::NameToIm(uint16_t type, const char* selfLine, const char* emptyLine)
{
    const std::string name = Name();
    // The test for an empty name keeps it from matching an empty ownName, so an empty entry gets
    // emptyLine and not selfLine. The comparison with the own name minds upper and lower case.
    if (!name.empty() && name == f.ownName)
        Print(selfLine, kNotice);
    else if (name.empty())
        Print(emptyLine, kNotice);
    else
        Im(type, Body().Text(name, 20));
}

// Without the lookup hook, or when no such character is found, nothing is requested or printed.
// Pick mode ends whatever the outcome.
void Builder::Trade17()
{
    const FoundCharacter found = f.findCharacter ? f.findCharacter(Name()) : FoundCharacter{};
    if (found.found) {
        if (found.sameInfluence)
            Call(AnswerCall::TradeRequest, 0, 0, Name());
        else
            Print("Different nation cannot be selected.", kRefusal);
    }
    Call(AnswerCall::ClearPickMode);
}

// Checks the nation first, then sends the request when duelMode equals the found character's
// matchingByte; the cooldown is raised along with a sent request and not otherwise. Text input and
// pick mode end in every case, as they do on Cancel.
void Builder::Duel42()
{
    const FoundCharacter found = f.findCharacter ? f.findCharacter(Name()) : FoundCharacter{};
    if (found.found) {
        if (!found.sameInfluence) {
            Print("Different nation cannot be selected.", kRefusal);
        } else if (f.duelMode == found.matchingByte) {
            Field(T_FC_BATTLE_REQUEST_P2P_PK, Body().U16(found.clientIndex));
            Call(AnswerCall::RaiseDuelCooldown, 20);
        } else {
            Print("Unable to PVP with yourself, silly.", kRefusal);
        }
    }
    Call(AnswerCall::TextInputOff);
    Call(AnswerCall::ClearPickMode);
}

// Expects twelve digits: four for the year, then two each for month, day, hour and minute.
void Builder::Settings67()
{
    const std::string text = Name();
    // Name drops the last character unseen, so the raw input is checked as well to make sure that
    // this was the cursor and not a thirteenth digit.
    bool digits = text.size() == 12 && f.input.size() == 13 && f.input.back() == '_';
    for (char c : text)
        digits = digits && std::isdigit(static_cast<unsigned char>(c));
    int field[5] = {};
    if (digits) {
        // Reached with digits alone, so stoi cannot throw here. In the loop, i = 1 reads the month
        // at offset 4 and i = 4 the minute at offset 10.
        field[0] = std::stoi(text.substr(0, 4));
        for (int i = 1; i < 5; ++i)
            field[i] = std::stoi(text.substr(2 + 2 * i, 2));
    }
    // Compared as points in time, so a window that crosses midnight (or a month or a year)
    // is still four hours long.
    const int64_t chosen =
        digits ? CalendarMinutes(field[0], field[1], field[2], field[3], field[4]) : -1;
    const int* e = f.warEarliest;
    const int64_t earliest = CalendarMinutes(e[0], e[1], e[2], e[3], e[4]);
    // Both ends of the window count: 240 minutes after the earliest time is accepted, 241 is
    // refused. A value below zero stands for unreadable text or an impossible date, such as month
    // 13.
    if (chosen < 0 || earliest < 0 || chosen < earliest || chosen > earliest + 4 * 60) {
        Print("Date has been inputted wrong.", kNotice);
        return;
    }
    // Eight bytes: the year in two, month, day, hour and minute in one each, and two zero bytes at
    // the end.
    Field(T_FC_CITYWAR_SET_SETTINGTIME, Body()
                                            .U16(uint16_t(field[0]))
                                            .U8(uint8_t(field[1]))
                                            .U8(uint8_t(field[2]))
                                            .U8(uint8_t(field[3]))
                                            .U8(uint8_t(field[4]))
                                            .U8(0)
                                            .U8(0));
}

// Turns slashes into backslashes and adds the search pattern, so D:/songs becomes D:\songs\*.mp3.
// An empty entry searches the current directory, which is used as it stands.
void Builder::Music78()
{
    std::string directory = Name();
    for (char& c : directory)
        if (c == '/')
            c = '\\';
    if (directory.empty())
        directory = f.currentDirectory;
    Call(AnswerCall::MusicRescan, 0, 0, directory + "\\*.mp3");
}

void Builder::Energy80()
{
    // Without a chosen line there is nothing to reset.
    if (f.selectedChoice < 0 || f.selectedChoice > 5)
        return;
    // Choices 4 and 5 are swapped on the way out, 4 going as 5 and 5 as 4; 0 to 3 go unchanged.
    const uint32_t stat = f.selectedChoice == 4 ? 5u : f.selectedChoice == 5 ? 4u : uint32_t(f.selectedChoice);
    Field(T_FC_ITEM_USE_ENERGY, Body()
                                    .U16(f.clientIndex)
                                    .U16(0).U32(0)
                                    .U64(uint64_t(f.param4) << 32 | f.param3)
                                    .U32(stat)
                                    .U32(0));
}

// Kinds with nothing to do on Cancel test ok first. The branches leave by break and the helpers
// return here, so the chat input reset after the switch is reached for every kind.
void Builder::Run()
{
    const bool ok = f.cancel == 0;
    // Worked out for every kind, though just the boxes that ask for an amount use it. A text that
    // is no number gives 0, so their test for at least 1 turns it down as well.
    const int64_t n = Number();
    switch (f.kind) {
    case 0:
        if (ok) {
            // Boxes 0 and 1 exclude each other. Creating a formation first refuses an open
            // invitation, where 1 means refuse, and closes its box; accepting an invitation closes
            // an open box 0.
            if (f.kind1BoxOpen) {
                Call(AnswerCall::FormationAnswerInvitation, 1);
                Call(AnswerCall::CloseBox, 1);
            }
            Call(AnswerCall::FormationCreate);
        }
        break;
    case 1:
        if (ok && f.kind0BoxOpen)
            Call(AnswerCall::CloseBox, 0);
        Call(AnswerCall::FormationAnswerInvitation, ok ? 0 : 1);
        break;
    case 2: if (ok) Call(AnswerCall::FormationExpel); break;
    case 3: if (ok) Call(AnswerCall::FormationLeave); break;
    case 6: if (ok) Call(AnswerCall::FormationDelegate); break;
    case 7: if (ok) Call(AnswerCall::FormationInvite, 0, 0, Name()); break;
    case 9: if (ok) Brigade9(); break;
    case 10: if (ok) Call(AnswerCall::BrigadeUploadMark, 0, 0, Name()); break;
    case 11: if (ok) Im(T_IC_GUILD_REQUEST_INVITE, Body().Text(Name(), 20)); break;
    case 12:
        // Accepting also asks for the details of the brigade named by param1; refusing just tells
        // the server.
        if (ok) {
            Im(T_IC_GUILD_ACCEPT_INVITE, Body().U32(f.param1));
            Call(AnswerCall::BrigadeRequestInfo, f.param1);
        } else {
            Im(T_IC_GUILD_REJECT_INVITE, Body().U32(f.param1));
        }
        break;
    case 13: if (ok) Im(T_IC_GUILD_BAN_MEMBER, Body().U32(f.param1)); break;
    case 14: if (ok) Im(T_IC_GUILD_LEAVE, Body().U32(f.param1)); break;
    case 15: if (ok) Im(T_IC_GUILD_DISMEMBER, Body().U32(f.param1)); break;
    case 16: if (ok) Im(T_IC_GUILD_CANCEL_DISMEMBER, Body().U32(f.param1)); break;
    case 17:
        if (ok) Trade17();
        else Call(AnswerCall::ClearPickMode);
        break;
    case 18: Call(ok ? AnswerCall::TradeAccept : AnswerCall::TradeReject); break;
    case 19: if (ok) Call(AnswerCall::TradeOk); break;
    case 20: if (ok) Call(AnswerCall::TradeCancel); break;
    case 22: if (ok) Sell(n); break;
    case 23: if (ok) Sell(1); break;
    case 24:
        // Goes on to the price question and hands param1 along with it; the answer to box 47 sends
        // its param1 together with the price.
        if (ok)
            Call(AnswerCall::OpenBox, 47, f.param1,
                 "What price would you like to set for your item at the goods agency shop?[Price:(SPI)]");
        break;
    case 25: if (ok) Field(T_FC_AUCTION_CANCEL_REGISTER, Body().U32(f.param1)); break;
    case 26:
        Call(ok ? AnswerCall::InventoryThrowAway : AnswerCall::InventoryForgetPending, ok ? 1 : 0);
        break;
    case 27:
        // A count below 1 is treated like Cancel, so the pending item is forgotten rather than
        // left waiting.
        if (ok && n >= 1) Call(AnswerCall::InventoryThrowAway, n);
        else Call(AnswerCall::InventoryForgetPending);
        break;
    case 28: if (ok && n >= 1) Call(AnswerCall::TradeTransItem, n); break;
    case 30:
        if (ok) {
            Im(kVoiceAccept, Body().U32(f.characterNumber).U32(f.voiceCallWord));
        } else {
            Call(AnswerCall::VoiceHangUp);
            Im(kVoiceEnd, Body().U32(0x1004).U32(f.voiceCallWord));
            Call(AnswerCall::VoiceState, 0, 0);
        }
        break;
    case 31:
        // OK sends the typed name and then records the call and its partner on the client; Cancel
        // just resets the voice state. Text input goes off either way.
        if (ok) {
            Im(kVoiceCall, Body().Text(Name(), 20));
            Call(AnswerCall::VoiceState, 1, 1);
            Call(AnswerCall::VoicePartner, 0, 0, Name());
        } else {
            Call(AnswerCall::VoiceState, 0, -1);
        }
        Call(AnswerCall::TextInputOff);
        break;
    case 32: ReturnToCity(ok ? 1 : 0); break;
    case 33:
        Field(ok ? T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK : T_FC_BATTLE_REJECT_REQUEST_P2P_PK,
              Body().U16(uint16_t(f.param1)));
        Call(AnswerCall::ClearDuelPending);
        break;
    case 35:
        Field(ok ? T_FC_BATTLE_ACCEPT_SURRENDER_P2P_PK : T_FC_BATTLE_REJECT_SURRENDER_P2P_PK,
              Body().U16(uint16_t(f.param1)));
        break;
    case 36: if (!ok) Call(AnswerCall::InventoryClearWaitValues); break;
    case 37:
    case 45:
        // Both kinds share one message pair and differ in the request type, 5 for box 37 and 6 for
        // box 45. Refusing brings the formation window up again.
        GroupRequest(ok ? T_FC_REQUEST_ACCEPT_REQUEST : T_FC_REQUEST_REJECT_REQUEST,
                     f.kind == 37 ? 5 : 6);
        if (!ok) Call(AnswerCall::FormationSetShown, 1);
        break;
    case 38:
        // The typed name has to match the slot's name, upper and lower case aside, before the
        // deletion is sent. A mismatch sends nothing, and the deleting state is cleared in each
        // case.
        if (ok && SameNameIgnoringCase(Name(), f.slotCharacterName)) {
            Field(T_FC_CHARACTER_DELETE,
                  Body().U32(f.applicationAccountNumber).U32(f.slotCharacterNumber));
            Call(AnswerCall::BlockInputUntilAnswer);
        }
        Call(AnswerCall::SelectScreenClearDeleting);
        break;
    // Boxes 40 and 41 do not look at the answer, so Escape and the close cross have the same
    // effect as OK.
    case 40: Call(AnswerCall::CreationWindowReset); break;
    case 41: Call(AnswerCall::SetGameState, 12); break;
    case 42:
        if (ok) Duel42();
        else { Call(AnswerCall::TextInputOff); Call(AnswerCall::ClearPickMode); }
        break;
    case 43:
        if (ok) {
            Call(AnswerCall::SetWarpState, 2);
            Field(T_FC_CITY_CHECK_WARP_STATE);
        }
        break;
    case 44:
        // The amount has to lie between 1 and the pending count while the laboratory is open.
        // Putting in is listed before forgetting, and forgetting happens on Cancel too.
        if (ok && f.laboratoryOpen && n >= 1 && n <= f.laboratoryPendingCount)
            Call(AnswerCall::LaboratoryPutIn, n);
        Call(AnswerCall::LaboratoryForget);
        Call(AnswerCall::TextInputOff);
        break;
    case 46: if (ok) Deposit(n); break;
    case 47:
        if (ok) {
            // Number is held to 32 bits, so the cast does not change the price. Zero, a negative
            // value or no number at all asks for the price again.
            if (n >= 1) Field(T_FC_AUCTION_REGISTER_ITEM, Body().U32(f.param1).U32(uint32_t(n)));
            else Print("Please reenter the auction price", kNotice);
        }
        break;
    case 48: if (ok) Deposit(1); break;
    case 49:
        if (ok && n >= 1 && f.itemKnown) {
            if (n > f.itemCount) {
                Print("Item number error.", kNotice);
            } else {
                // The zero byte and zero word after the direction byte put the count at offset 12
                // of a 16-byte body. Warehouse tabs from 3 on send 2, the lower ones 1.
                Field(T_FC_STORE_MOVE_ITEM, Body()
                                                .U64(f.itemUnique)
                                                .U8(f.warehouseTab >= 3 ? 2 : 1)
                                                .U8(0).U16(0)
                                                .U32(uint32_t(n)));
                Call(AnswerCall::BlockInputUntilAnswer);
            }
        }
        break;
    case 50:
        if (ok) {
            Field(T_FC_QUEST_DISCARD_QUEST, Body().U32(f.param1));
            // The quest is discarded on the server in any case; the list is touched just when the
            // slot number is below 30.
            if (f.missionListSlot < 30)
                Call(AnswerCall::MissionEmptySlot);
        }
        break;
    case 51:
        if (ok) {
            if (f.leadsFormation) {
                // The byte names the group, 1 for a formation and 0 for a brigade as in box 54,
                // while VoiceGroupMode numbers them 1 and 2.
                Im(kVoiceGroupOpen, Body().U8(1));
                Call(AnswerCall::VoiceGroupMode, 1);
            }
        } else {
            Call(AnswerCall::VoiceState, 0, 0);
        }
        break;
    case 52:
        if (ok) {
            if (!f.voiceCallRunning && f.inFormation) {
                Call(AnswerCall::VoiceState, 1, 0);
                Call(AnswerCall::VoiceGroupMode, 1);
                // Joining goes over the voice socket, not the IM one as opening does. The
                // formation id takes 8 bytes where box 55 sends a 4-byte brigade number, so the
                // bodies are 32 and 28 bytes long.
                Send(AnswerSocket::Voice, kVoiceJoinFormation,
                     Body().U32(f.characterNumber).Text(f.ownName, 20).U64(f.formationId));
            } else {
                Print("Formation call cannot be made as you are already in a voice chat.",
                      kVoiceLine, kVoiceLineKind);
            }
        }
        break;
    case 53: if (ok) Call(AnswerCall::ShowHelpWindow, 1); break;
    case 54:
        if (ok) {
            if (f.brigadeRank == 1) {
                Call(AnswerCall::VoiceGroupMode, 2);
                Im(kVoiceGroupOpen, Body().U8(0));
            }
        } else {
            Call(AnswerCall::VoiceState, 0, 0);
        }
        break;
    case 55:
        if (ok) {
            if (!f.voiceCallRunning && f.brigadeNumber != 0) {
                Call(AnswerCall::VoiceState, 1, 0);
                Call(AnswerCall::VoiceGroupMode, 2);
                Send(AnswerSocket::Voice, kVoiceJoinBrigade,
                     Body().U32(f.characterNumber).Text(f.ownName, 20).U32(f.brigadeNumber));
            } else {
                Print("Brigade call cannot be made as you are already in a voice chat.",
                      kVoiceLine, kVoiceLineKind);
            }
        }
        break;
    case 56:
        if (ok) {
            // At least 30 SPI have to stay behind: with 100 owned, 70 can be deposited and 71 is
            // refused. The subtraction is done in 64 bits so that it goes below zero instead of
            // wrapping.
            if (n >= 1 && int64_t(f.ownSpi) - n >= 30) {
                if (f.openBuildingKind == 13)
                    Call(AnswerCall::WarehouseDeposit, n, 1);
            } else {
                Print("You do not have enough SPI to use the warehouse.", kRefusal);
            }
        }
        break;
    case 57:
        if (ok && n >= 1 && f.openBuildingKind == 13)
            Call(AnswerCall::WarehouseWithdraw, n);
        break;
    case 58:
        if (ok)
            NameToIm(T_IC_CHAT_FRIENDLIST_INSERT, "You cannot register yourself as a friend.",
                     "Please enter the character name that you would like to register as a friend.");
        break;
    case 59: if (ok) Call(AnswerCall::FriendDeleteConfirmed); break;
    case 60:
        if (ok)
            NameToIm(T_IC_CHAT_REJECTLIST_INSERT, "You cannot add yourself to your own reject list.",
                     "Please enter the character name that you would like to register in the reject list.");
        break;
    case 61: if (ok) Call(AnswerCall::RejectDeleteConfirmed); break;
    case 62: Call(ok ? AnswerCall::CharacterInfoThrowAway : AnswerCall::CharacterInfoForget); break;
    case 63:
    case 64:
        if (ok) {
            // Carries the same group byte as the opening message: 0 for the brigade in box 63, 1
            // for the formation in box 64.
            Im(kVoiceGroupClose, Body().U8(f.kind == 63 ? 0 : 1));
            Call(AnswerCall::VoiceHangUp);
            Call(AnswerCall::VoiceState, 0, 0);
            Call(f.kind == 63 ? AnswerCall::BrigadeVoiceClosed : AnswerCall::FormationVoiceClosed);
            Print(f.kind == 63 ? "Brigade call has been closed." : "Formation call has been closed.",
                  kVoiceLine);
        }
        break;
    case 66:
        if (ok) {
            // Uses numberValue, which follows both typing and the step buttons, and accepts 2 to
            // 100: 101 prints the first line, 1 the last. The rate is sent as a float.
            if (f.numberValue > 100)
                Print("Tax rate has been set too high.", kNotice);
            else if (f.numberValue >= 2)
                Field(T_FC_CITYWAR_SET_TEX, Body().F32(float(f.numberValue)));
            else
                Print("Minimum tax rate is 2%.", kNotice);
        }
        break;
    case 67: if (ok) Settings67(); break;
    case 69: if (ok) Field(T_FC_CITYWAR_SET_BRIEFING, Body().Text(Name(), 100)); break;
    case 70: if (ok) Field(T_FC_CITYWAR_BRING_SUMOFTEX); break;
    case 71: if (ok) Call(AnswerCall::CashShopPurchase); break;
    case 72: if (ok) Call(AnswerCall::ChatFacility); break;
    case 73:
        if (ok) {
            const std::string coupon = Name();
            // Accepts 1 to 30 characters; param1 goes along with the code.
            if (coupon.empty() || coupon.size() > 30)
                Print("Coupon number input is not correct.", kRefusal);
            else
                Call(AnswerCall::QuestRequestStart, f.param1, 0, coupon);
        }
        break;
    case 74:
        // Boxes 74, 76 and 77 send the same message and differ in the name: typed, own, or empty.
        // The last argument turns text input off, which just the typing boxes 74 and 75 ask for.
        if (ok) RestoreCard(T_FC_ITEM_USE_CARDITEM_RESTORE, Name(), 1);
        Call(AnswerCall::ClearPickMode);
        break;
    case 75:
        if (ok) RestoreCard(T_FC_ITEM_USE_CARDITEM_GUILDSUMMON, Name(), 1);
        Call(AnswerCall::ClearPickMode);
        break;
    case 76:
        // Refusing the card falls back to the plain return to the city with 0, while refusing box
        // 77 offers that return first.
        if (ok) RestoreCard(T_FC_ITEM_USE_CARDITEM_RESTORE, f.ownName, 0);
        else ReturnToCity(0);
        break;
    case 77:
        if (ok) RestoreCard(T_FC_ITEM_USE_CARDITEM_RESTORE, std::string(), 0);
        else Call(AnswerCall::OfferReturnToCity);
        break;
    case 78: if (ok) Music78(); break;
    case 79: if (ok) Call(AnswerCall::MusicDeleteSelected); break;
    case 80: if (ok) Energy80(); break;
    case 81:
        // The box shows just a Cancel button, but Enter answers it with OK, so the answer is not
        // looked at and both ways stop the countdown.
        Call(AnswerCall::SystemMenuCountdownCleared);
        Print(f.leaveIsExit ? "Game exit has been cancelled." : "Log off has been cancelled.", kNotice);
        break;
    case 82:
        if (ok) {
            const std::string name = Name();
            // Without the name check hook the name counts as wrong, so nothing is sent unchecked.
            if (name.size() < 20 && f.isValidName && f.isValidName(name) == 1)
                Field(T_FC_ITEM_USE_CARDITEM_CHANGECHARACTERNAME,
                      Body().U64(uint64_t(f.param4) << 32 | f.param3).Text(name, 24));
            else
                Print("Character name is wrong.(maximum of 18 letters)", kRefusal);
        }
        break;
    case 83: if (ok) Call(AnswerCall::ToggleStop); break;
    case 84:
        // Both answers warp: the box shows just OK, and Escape or the close cross lead here too
        // once the formation window is shown.
        Call(AnswerCall::EndReturnToCity);
        Field(T_FC_CHARACTER_WARP_BY_AGEAR_LANDING_FUEL_ALLIN);
        break;
    case 85: if (ok) Call(AnswerCall::MissionStart, f.param1); break;
    // The number is the reverse of ok: 0 confirms and 1 refuses, as with the formation invitation.
    case 88: Call(AnswerCall::SkillAnswerConfirmUse, ok ? 0 : 1); break;
    case 89:
    case 90: ReturnToCity(1); break;
    case 91: if (ok) Field(T_FC_EVENT_CALL_WARP_EVENT_REQUEST_ACK, Body().U32(f.param1)); break;
    case 92:
        if (ok) Call(AnswerCall::CloseOwnShop);
        else Call(AnswerCall::ShopNoticeFlag, 0);
        break;
    case 93: Call(AnswerCall::ShopNoticeFlag, 1); break;
    case 94:
    case 95: if (ok) Call(AnswerCall::ShopConfirm, 1); break;
    case 96:
        // The zero word and zero double word after the client index fill the first 8 bytes, so the
        // 64-bit value starts at offset 8, as in Energy80.
        if (ok)
            Field(T_FC_ITEM_USE_ITEM, Body()
                                          .U16(f.clientIndex).U16(0).U32(0)
                                          .U64(uint64_t(f.param4) << 32 | f.param3));
        break;
    case 97:
        if (ok)
            Field(T_FC_QUEST_REQUEST_PARTY_WARP_ACK,
                  Body().U32(f.param3).U16(uint16_t(f.param1)).U16(uint16_t(f.param2)));
        break;
    default:    // 4, 5, 8, 21, 29, 34, 39, 65, 68, 86, 87: plain boxes
        break;
    }
    // Added for Cancel as well as OK, and after the kind's own calls, so those come first in the
    // list.
    if (IsTextInputKind(f.kind) || IsNumberInputKind(f.kind))
        Call(AnswerCall::ResetChatInput);
}

}  // namespace

// Has to name the same kinds as the text list in CMessageBox::GroupOf. A kind entered there but
// not here would take typing without resetting the chat input once answered.
bool IsTextInputKind(int kind)
{
    switch (kind) {
    case 7: case 9: case 10: case 11: case 17: case 31: case 38: case 42: case 47: case 58:
    case 60: case 69: case 73: case 74: case 75: case 78: case 82:
        return true;
    default:
        return false;
    }
}

// Kept in step with the number list in CMessageBox::GroupOf for the same reason.
bool IsNumberInputKind(int kind)
{
    switch (kind) {
    case 22: case 27: case 28: case 44: case 46: case 49: case 56: case 57: case 66: case 67:
        return true;
    default:
        return false;
    }
}

AnswerPlan BuildBoxAnswer(const AnswerFacts& facts)
{
    Builder builder(facts);
    builder.Run();
    // The plan is a member and not a local variable, so without the move it would be copied.
    return std::move(builder.plan);
}

// Copies up to the first zero byte and fills the rest with zeros, so the field ends in a
// terminator whenever it has any size. A byte from 0x80 up starts a two-byte character, which is
// copied whole or left out.
void CopyTextField(uint8_t* field, size_t size, const std::string& text)
{
    if (size == 0)
        return;
    std::memset(field, 0, size);
    size_t used = 0;
    while (used < text.size() && text[used] != '\0') {
        const bool doubleByte = static_cast<unsigned char>(text[used]) >= 0x80;
        // A lead byte at the very end of the text has no second byte, so it counts as one and the
        // copy does not read past the end.
        const size_t width = doubleByte && used + 1 < text.size() ? 2 : 1;
        // With size 4 and two double-byte characters, the first takes 2 bytes and the second would
        // need 4 where 3 are free, so the copy stops after the first.
        if (used + width > size - 1)
            break;
        std::memcpy(field + used, text.data() + used, width);
        used += width;
    }
}

// Counts minutes from the start of 1970 without any time zone, so two results can be compared or
// subtracted across days, months and years. Impossible input gives -1, which no valid date does.
int64_t CalendarMinutes(int year, int month, int day, int hour, int minute)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return -1;
    // Under this rule 2000 is a leap year and 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > monthDays)
        return -1;
    // Days from the civil date (proleptic Gregorian calendar).
    const int y = year - (month <= 2 ? 1 : 0);
    // The year is taken to begin in March, which puts the leap day at its end; January and
    // February belong to the year before. An era is 400 years, after which the calendar repeats.
    const int era = y / 400;
    const int yoe = y - era * 400;
    // March becomes month 0 and February month 11.
    const int mp = (month + 9) % 12;
    // Gives the days before the month without a table: for April, mp is 1 and (153 + 2) / 5 is 31,
    // the length of March.
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and the last number moves day 0 to the first day of 1970: that day
    // has era 4 and doe 135080, and 584388 + 135080 - 719468 is 0.
    const int64_t days = int64_t(era) * 146097 + doe - 719468;
    return (days * 24 + hour) * 60 + minute;
}

// Looks the name up by the enum's value, so the table has to keep the order of the enum. The
// assertion below checks the number of names but not their order.
const char* AnswerCallName(AnswerCall call)
{
    static const char* const kNames[] = {
    "CloseBox",
    "OpenBox",
    "FormationAnswerInvitation",
    "FormationCreate",
    "FormationExpel",
    "FormationLeave",
    "FormationDelegate",
    "FormationInvite",
    "FormationSetShown",
    "FormationVoiceClosed",
    "BrigadeUploadMark",
    "BrigadeRequestInfo",
    "BrigadeVoiceClosed",
    "TradeRequest",
    "TradeAccept",
    "TradeReject",
    "TradeOk",
    "TradeCancel",
    "TradeTransItem",
    "ClearPickMode",
    "TextInputOff",
    "ShopSellItem",
    "InventoryThrowAway",
    "InventoryForgetPending",
    "InventoryClearWaitValues",
    "ClearDuelPending",
    "EndReturnToCity",
    "SelectScreenClearDeleting",
    "BlockInputUntilAnswer",
    "CreationWindowReset",
    "SetGameState",
    "RaiseDuelCooldown",
    "SetWarpState",
    "LaboratoryPutIn",
    "LaboratoryForget",
    "WarehouseDeposit",
    "WarehouseWithdraw",
    "MissionEmptySlot",
    "ShowHelpWindow",
    "FriendDeleteConfirmed",
    "RejectDeleteConfirmed",
    "CharacterInfoThrowAway",
    "CharacterInfoForget",
    "VoiceState",
    "VoiceGroupMode",
    "VoicePartner",
    "VoiceHangUp",
    "CashShopPurchase",
    "ChatFacility",
    "QuestRequestStart",
    "MusicRescan",
    "MusicDeleteSelected",
    "SystemMenuCountdownCleared",
    "ToggleStop",
    "MissionStart",
    "SkillAnswerConfirmUse",
    "OfferReturnToCity",
    "CloseOwnShop",
    "ShopNoticeFlag",
    "ShopConfirm",
    "ResetChatInput",
    };
    static_assert(sizeof kNames / sizeof kNames[0] == size_t(AnswerCall::ResetChatInput) + 1, "a name for every call");
    const size_t index = size_t(call);
    // A value outside the table gives a question mark instead of reading past its end.
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "?";
}
