// Message-box answers: every kind's OK and Cancel as bytes to send, lines to print and
// calls on the acting windows, with the bounded name fields and the checks of the
// number, choice and date kinds.
#include "interface/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes by hand, low byte first, so the comparisons do not depend on the
// machine's own byte order. Le(0x0102, 4) gives 02 01 00 00. The size may be smaller than the
// value, which drops the high bytes, but must not pass 8, because shifting a 64-bit value by 64 or
// more is undefined.
Bytes Le(uint64_t value, int size)
{
    Bytes out;
    for (int i = 0; i < size; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
    return out;
}
// Joins the parts in the order given and adds no padding of its own. A gap in a message therefore
// has to be written out as a part, such as Le(0, 2) or Bytes(20, 0).
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Makes a fixed-width name field: the text at the front and zeros up to the full size.
// Text("Wings", 30) is 5 letters and 25 zeros.
Bytes Text(const std::string& text, size_t size)
{
    Bytes out(size, 0);
    // The copy has no bound, so the text must not be longer than the field. The callers here also
    // leave at least one byte over, which stays as the closing zero.
    std::memcpy(out.data(), text.data(), text.size());
    return out;
}

// Gives each test the same starting facts, which it then changes where it needs to. The numbers
// differ from one another, so a message built from the wrong field does not match by chance.
AnswerFacts Facts(int kind, int cancel, std::string typed = "")
{
    AnswerFacts f;
    f.kind = kind;
    f.cancel = cancel;
    // The input carries the typing cursor at its end, so an empty entry is "_" and not an empty
    // string. The expected bodies hold the text without it, which shows that the cursor is taken
    // off before sending.
    f.input = typed + "_";
    f.clientIndex = 0x1234;
    f.accountNumber = 0xA1B2C3D4;
    f.ownName = "Pilot";
    f.characterNumber = 77;
    f.param1 = 0x0102;
    f.param2 = 9;
    f.param3 = 0x11223344;
    f.param4 = 0x55667788;
    return f;
}

// One row of the sending table: the first three members go into Facts, the last three are compared
// with the single message that comes back.
struct Expected {
    int kind;
    int cancel;
    std::string typed;
    AnswerSocket socket;
    uint16_t type;
    Bytes body;
};

}  // namespace

TEST(MessageBoxAnswer, BytesSentByKind)
{
    // The eight-byte number is param4 in the high half and param3 in the low half. On the wire it
    // reads 44 33 22 11 88 77 66 55, so swapping the two halves would show.
    const uint64_t card = 0x5566778811223344ull;
    const AnswerSocket F = AnswerSocket::Field, I = AnswerSocket::Im;
    // Some rows pin down small differences. Kind 9 drops the spaces around "Wings". Kinds 33 and
    // 35 send only two bytes of param1, where kind 12 sends four. Kinds 37 and 45 share type
    // 0x3F02 and differ in the byte at offset 22, 5 against 6. Kind 76 fills the name field with
    // the own name, and kind 77 leaves it zero. Kind 84 sends the same empty message for OK and
    // Cancel.
    const Expected cases[] = {
        {9, 0, "  Wings  ", I, 0x8200, Text("Wings", 30)},
        {11, 0, "Friend", I, 0x8206, Text("Friend", 20)},
        {12, 0, "", I, 0x8208, Le(0x0102, 4)},
        {12, 1, "", I, 0x820A, Le(0x0102, 4)},
        {13, 0, "", I, 0x820C, Le(0x0102, 4)},
        {14, 0, "", I, 0x820E, Le(0x0102, 4)},
        {15, 0, "", I, 0x8210, Le(0x0102, 4)},
        {16, 0, "", I, 0x8213, Le(0x0102, 4)},
        {25, 0, "", F, 0x4802, Le(0x0102, 4)},
        {30, 0, "", I, 0xD011, Cat({Le(77, 4), Le(0, 4)})},
        {31, 0, "Caller", I, 0xD000, Text("Caller", 20)},
        {33, 0, "", F, 0x310F, Le(0x0102, 2)},
        {33, 1, "", F, 0x3111, Le(0x0102, 2)},
        {35, 0, "", F, 0x3115, Le(0x0102, 2)},
        {35, 1, "", F, 0x3116, Le(0x0102, 2)},
        {37, 0, "", F, 0x3F02, Cat({Le(0x0102, 2), Bytes(20, 0), Le(5, 1), Le(0, 1)})},
        {37, 1, "", F, 0x3F04, Cat({Le(0x0102, 2), Bytes(20, 0), Le(5, 1), Le(0, 1)})},
        {45, 0, "", F, 0x3F02, Cat({Le(0x0102, 2), Bytes(20, 0), Le(6, 1), Le(0, 1)})},
        {43, 0, "", F, 0x3407, {}},
        {47, 0, "1500", F, 0x4800, Cat({Le(0x0102, 4), Le(1500, 4)})},
        {50, 0, "", F, 0x3D07, Le(0x0102, 4)},
        {58, 0, "Buddy", I, 0x8114, Text("Buddy", 20)},
        {60, 0, "Pest", I, 0x811B, Text("Pest", 20)},
        {69, 0, "Welcome", F, 0x4909, Text("Welcome", 100)},
        {70, 0, "", F, 0x490A, {}},
        {74, 0, "Target", F, 0x3924, Cat({Le(card, 8), Text("Target", 24)})},
        {75, 0, "Member", F, 0x3922, Cat({Le(card, 8), Text("Member", 24)})},
        {76, 0, "", F, 0x3924, Cat({Le(card, 8), Text("Pilot", 24)})},
        {77, 0, "", F, 0x3924, Cat({Le(card, 8), Bytes(24, 0)})},
        {84, 0, "", F, 0x3253, {}},
        {84, 1, "", F, 0x3253, {}},
        {91, 0, "", F, 0x3621, Le(0x0102, 4)},
        {96, 0, "", F, 0x390F, Cat({Le(0x1234, 2), Le(0, 2), Le(0, 4), Le(card, 8)})},
        {97, 0, "", F, 0x3D11, Cat({Le(0x11223344, 4), Le(0x0102, 2), Le(9, 2)})},
    };
    for (const Expected& c : cases) {
        const AnswerPlan plan = BuildBoxAnswer(Facts(c.kind, c.cancel, c.typed));
        // This has to be an ASSERT: it leaves the test before the lines below index a message that
        // is not there. The calls of a plan are not compared in this test, so a kind listed here
        // may also act on windows.
        ASSERT_EQ(plan.messages.size(), 1u) << "kind " << c.kind << " cancel " << c.cancel;
        EXPECT_EQ(plan.messages[0].socket, c.socket) << c.kind;
        EXPECT_EQ(plan.messages[0].type, c.type) << c.kind;
        EXPECT_EQ(plan.messages[0].body, c.body) << c.kind;
        EXPECT_TRUE(plan.lines.empty()) << c.kind;
    }
}

TEST(MessageBoxAnswer, PlainAndUnansweredKindsDoNothing)
{
    // Both answers are tried for these kinds, and the plan has to be empty in its messages, its
    // lines and its calls.
    for (int kind : {4, 5, 8, 21, 29, 34, 39, 65, 68, 86, 87})
        for (int cancel : {0, 1}) {
            const AnswerPlan plan = BuildBoxAnswer(Facts(kind, cancel));
            EXPECT_TRUE(plan.messages.empty() && plan.lines.empty() && plan.calls.empty()) << kind;
        }
    // Kinds whose Cancel does nothing.
    for (int kind : {0, 2, 3, 6, 13, 19, 20, 25, 43, 50, 70, 91, 96, 97}) {
        const AnswerPlan plan = BuildBoxAnswer(Facts(kind, 1));
        EXPECT_TRUE(plan.messages.empty() && plan.lines.empty() && plan.calls.empty()) << kind;
    }
}

TEST(MessageBoxAnswer, CallsOnTheActingWindows)
{
    // The member a is the first number handed to the call. Only the first call of a plan is
    // compared with the row, so its place in the plan matters, and further calls may follow it.
    struct Case { int kind; int cancel; std::string typed; AnswerCall call; int64_t a; };
    // The number has different sources. Kind 1 passes the answer itself, 0 for OK and 1 for
    // Cancel. Kind 26 throws away one item without a typed number, while kind 27 passes the typed
    // 3, and a typed 0 becomes InventoryForgetPending. Kinds 73 and 85 pass param1, and kind 24
    // passes 47, the kind of the box to open next.
    const Case cases[] = {
        {1, 0, "", AnswerCall::FormationAnswerInvitation, 0},
        {1, 1, "", AnswerCall::FormationAnswerInvitation, 1},
        {2, 0, "", AnswerCall::FormationExpel, 0},
        {3, 0, "", AnswerCall::FormationLeave, 0},
        {6, 0, "", AnswerCall::FormationDelegate, 0},
        {7, 0, "Wing", AnswerCall::FormationInvite, 0},
        {10, 0, "mark.bmp", AnswerCall::BrigadeUploadMark, 0},
        {18, 0, "", AnswerCall::TradeAccept, 0},
        {18, 1, "", AnswerCall::TradeReject, 0},
        {19, 0, "", AnswerCall::TradeOk, 0},
        {20, 0, "", AnswerCall::TradeCancel, 0},
        {24, 0, "", AnswerCall::OpenBox, 47},
        {26, 0, "", AnswerCall::InventoryThrowAway, 1},
        {26, 1, "", AnswerCall::InventoryForgetPending, 0},
        {27, 0, "3", AnswerCall::InventoryThrowAway, 3},
        {27, 0, "0", AnswerCall::InventoryForgetPending, 0},
        {28, 0, "4", AnswerCall::TradeTransItem, 4},
        {36, 1, "", AnswerCall::InventoryClearWaitValues, 0},
        {40, 0, "", AnswerCall::CreationWindowReset, 0},
        {40, 1, "", AnswerCall::CreationWindowReset, 0},
        {41, 1, "", AnswerCall::SetGameState, 12},
        {53, 0, "", AnswerCall::ShowHelpWindow, 1},
        {59, 0, "", AnswerCall::FriendDeleteConfirmed, 0},
        {61, 0, "", AnswerCall::RejectDeleteConfirmed, 0},
        {62, 0, "", AnswerCall::CharacterInfoThrowAway, 0},
        {62, 1, "", AnswerCall::CharacterInfoForget, 0},
        {71, 0, "", AnswerCall::CashShopPurchase, 0},
        {72, 0, "", AnswerCall::ChatFacility, 0},
        {73, 0, "CPN-1", AnswerCall::QuestRequestStart, 0x0102},
        {77, 1, "", AnswerCall::OfferReturnToCity, 0},
        {79, 0, "", AnswerCall::MusicDeleteSelected, 0},
        {81, 1, "", AnswerCall::SystemMenuCountdownCleared, 0},
        {83, 0, "", AnswerCall::ToggleStop, 0},
        {85, 0, "", AnswerCall::MissionStart, 0x0102},
        {88, 0, "", AnswerCall::SkillAnswerConfirmUse, 0},
        {88, 1, "", AnswerCall::SkillAnswerConfirmUse, 1},  // also a timed-out box
        {92, 0, "", AnswerCall::CloseOwnShop, 0},
        {92, 1, "", AnswerCall::ShopNoticeFlag, 0},
        {93, 0, "", AnswerCall::ShopNoticeFlag, 1},
        {94, 0, "", AnswerCall::ShopConfirm, 1},
        {95, 0, "", AnswerCall::ShopConfirm, 1},
    };
    for (const Case& c : cases) {
        const AnswerPlan plan = BuildBoxAnswer(Facts(c.kind, c.cancel, c.typed));
        ASSERT_FALSE(plan.calls.empty()) << c.kind;
        EXPECT_EQ(plan.calls[0].call, c.call) << c.kind;
        EXPECT_EQ(plan.calls[0].a, c.a) << c.kind;
    }
    // Input kinds end by resetting the chat inputs.
    const AnswerPlan seven = BuildBoxAnswer(Facts(7, 0, "Wing"));
    // The name travels in the call's text with the cursor already removed: the input was "Wing_".
    EXPECT_EQ(seven.calls[0].text, "Wing");
    EXPECT_EQ(seven.calls.back().call, AnswerCall::ResetChatInput);
}

TEST(MessageBoxAnswer, BrigadeNameRules)
{
    // A name of one character is dropped silently, with neither a message nor a line, unlike the
    // blank name below, which opens a notice.
    EXPECT_TRUE(BuildBoxAnswer(Facts(9, 0, "A")).messages.empty());
    EXPECT_TRUE(BuildBoxAnswer(Facts(9, 0, "A")).lines.empty());
    const AnswerPlan blank = BuildBoxAnswer(Facts(9, 0, "   "));
    ASSERT_FALSE(blank.calls.empty());
    EXPECT_EQ(blank.calls[0].call, AnswerCall::OpenBox);
    // The refusal is shown as a new box of kind 39, not as a printed line, so the number of the
    // call is a box kind.
    EXPECT_EQ(blank.calls[0].a, 39);
    EXPECT_EQ(blank.calls[0].text, "Flight brigade's name is too long.");
    const AnswerPlan longName = BuildBoxAnswer(Facts(9, 0, std::string(30, 'x')));
    EXPECT_TRUE(longName.messages.empty());
    EXPECT_EQ(longName.calls[0].a, 39);
    // The name field has 30 bytes including its closing zero, so 29 characters is the longest name
    // that goes out, and 30 is refused whole instead of being cut.
    EXPECT_EQ(BuildBoxAnswer(Facts(9, 0, std::string(29, 'x'))).messages.size(), 1u);
}

TEST(MessageBoxAnswer, NameFieldsAreBoundedAndKeepDoubleByteCharactersWhole)
{
    // 25 single-byte characters: 19 fit a char[20], 23 a char[24]; the last byte is zero.
    const std::string long25(25, 'n');
    for (int kind : {11, 31, 58, 60}) {
        const AnswerPlan plan = BuildBoxAnswer(Facts(kind, 0, long25));
        ASSERT_EQ(plan.messages.size(), 1u) << kind;
        EXPECT_EQ(plan.messages[0].body, Text(std::string(19, 'n'), 20)) << kind;
    }
    for (int kind : {74, 75}) {
        const AnswerPlan plan = BuildBoxAnswer(Facts(kind, 0, long25));
        ASSERT_EQ(plan.messages.size(), 1u) << kind;
        // The name follows the eight-byte number, so those bytes are skipped to compare the
        // 24-byte field alone.
        EXPECT_EQ(Bytes(plan.messages[0].body.begin() + 8, plan.messages[0].body.end()),
                  Text(std::string(23, 'n'), 24));
    }
    // 18 bytes then a double-byte character: it does not fit 19 whole, so it is left out.
    const std::string mixed = std::string(18, 'a') + "\xB0\xA1" + "b";
    const AnswerPlan plan = BuildBoxAnswer(Facts(58, 0, mixed));
    EXPECT_EQ(plan.messages[0].body, Text(std::string(18, 'a'), 20));
    // The other side of the limit: 17 single bytes and one double-byte character make exactly 19,
    // so the text is kept in full.
    const std::string fits = std::string(17, 'a') + "\xB0\xA1";
    EXPECT_EQ(BuildBoxAnswer(Facts(11, 0, fits)).messages[0].body, Text(fits, 20));
}

TEST(MessageBoxAnswer, NumberKinds)
{
    AnswerFacts tax = Facts(66, 0);
    // The tax rate is read from numberValue; the typed text stays empty in these cases.
    tax.numberValue = 100;
    AnswerPlan plan = BuildBoxAnswer(tax);
    ASSERT_EQ(plan.messages.size(), 1u);
    // The rate goes out as a four-byte float, not as an integer. Copying its bits lets Le write
    // them: 100.0f is 0x42C80000, sent as 00 00 C8 42.
    const float hundred = 100.0f;
    uint32_t bits;
    std::memcpy(&bits, &hundred, 4);
    EXPECT_EQ(plan.messages[0].body, Le(bits, 4));
    tax.numberValue = 1;
    plan = BuildBoxAnswer(tax);
    EXPECT_TRUE(plan.messages.empty());
    ASSERT_EQ(plan.lines.size(), 1u);
    EXPECT_EQ(plan.lines[0].text, "Minimum tax rate is 2%.");
    EXPECT_EQ(plan.lines[0].colour, 0xFFB4FFu);
    // One above the 100 that was accepted earlier, so 100 is the highest rate that passes.
    tax.numberValue = 101;
    EXPECT_EQ(BuildBoxAnswer(tax).lines[0].text, "Tax rate has been set too high.");

    // Selling: within the item's count and only in a shop.
    AnswerFacts sell = Facts(22, 0, "5");
    sell.itemKnown = 1;
    sell.itemCount = 5;
    // With 5 items held, typing 5 sells and typing 6 does not. A refused sale shows as
    // ResetChatInput standing first in the plan, with no sale before it.
    sell.openBuildingKind = 9;
    EXPECT_EQ(BuildBoxAnswer(sell).calls[0].call, AnswerCall::ShopSellItem);
    sell.input = "6_";
    EXPECT_EQ(BuildBoxAnswer(sell).calls[0].call, AnswerCall::ResetChatInput);
    // The amount goes back to a valid 5, so that the building kind is the only reason left for the
    // refusal.
    sell.input = "5_";
    sell.openBuildingKind = 13;
    EXPECT_EQ(BuildBoxAnswer(sell).calls[0].call, AnswerCall::ResetChatInput);

    // Moving items out of the warehouse.
    AnswerFacts move = Facts(49, 0, "2");
    move.itemKnown = 1;
    move.itemCount = 3;
    move.itemUnique = 0x0102030405060708ull;
    move.warehouseTab = 3;
    plan = BuildBoxAnswer(move);
    ASSERT_EQ(plan.messages.size(), 1u);
    // The record is 16 bytes: the item's eight-byte number, one byte, three zero bytes that bring
    // the next field to a multiple of four, and a four-byte number.
    EXPECT_EQ(plan.messages[0].body,
              Cat({Le(0x0102030405060708ull, 8), Le(2, 1), Le(0, 3), Le(2, 4)}));
    move.input = "4_";
    plan = BuildBoxAnswer(move);
    EXPECT_TRUE(plan.messages.empty());
    EXPECT_EQ(plan.lines[0].text, "Item number error.");

    // SPI deposit keeps 30 behind.
    AnswerFacts spi = Facts(56, 0, "70");
    // With 100 owned, a deposit of 70 leaves exactly 30 and passes, while 71 would leave 29 and
    // prints the refusal.
    spi.ownSpi = 100;
    spi.openBuildingKind = 13;
    EXPECT_EQ(BuildBoxAnswer(spi).calls[0].call, AnswerCall::WarehouseDeposit);
    spi.input = "71_";
    EXPECT_EQ(BuildBoxAnswer(spi).lines[0].text, "You do not have enough SPI to use the warehouse.");
}

TEST(MessageBoxAnswer, StatResetChoices)
{
    struct Case { int choice; int sent; };
    // The position in the list is not always the number sent: positions 4 and 5 are exchanged,
    // while 0 and 3 go out unchanged. Passing the position straight through would fail the last
    // two cases.
    for (Case c : {Case{0, 0}, Case{3, 3}, Case{4, 5}, Case{5, 4}}) {
        AnswerFacts f = Facts(80, 0);
        f.selectedChoice = c.choice;
        const AnswerPlan plan = BuildBoxAnswer(f);
        ASSERT_EQ(plan.messages.size(), 1u);
        EXPECT_EQ(plan.messages[0].type, 0x390D);
        // The body is 24 bytes: the client index, six zero bytes up to offset 8, the eight-byte
        // number, the translated choice and four zero bytes.
        EXPECT_EQ(plan.messages[0].body, Cat({Le(0x1234, 2), Bytes(6, 0),
                                              Le(0x5566778811223344ull, 8), Le(c.sent, 4),
                                              Bytes(4, 0)}));
    }
    AnswerFacts none = Facts(80, 0);
    // With -1 no choice has been made, and OK then sends nothing.
    none.selectedChoice = -1;
    EXPECT_TRUE(BuildBoxAnswer(none).messages.empty());
}

TEST(MessageBoxAnswer, WarSettingTimeAcrossMidnight)
{
    AnswerFacts f = Facts(67, 0);
    // Year, month, day, hour and minute of the earliest permitted time. 2005 is not a leap year,
    // so the day after 28 February is 1 March, and the permitted span crosses a day and a month at
    // once.
    const int earliest[5] = {2005, 2, 28, 22, 30};
    std::memcpy(f.warEarliest, earliest, sizeof earliest);
    struct Case { const char* typed; bool sent; };
    // The span is four hours with both ends included: 22:30 and 02:30 pass, 22:29 and 02:31 do
    // not. The other refusals concern the form: 11 or 13 characters instead of 12, 30 February,
    // and a letter among the digits.
    const Case cases[] = {
        {"200502282230", true},  {"200503010230", true},  {"200503010231", false},
        {"200502282229", false}, {"20050301013", false},  {"2005030101300", false},
        {"200502300100", false}, {"20050301013x", false},
    };
    for (const Case& c : cases) {
        f.input = std::string(c.typed) + "_";
        const AnswerPlan plan = BuildBoxAnswer(f);
        EXPECT_EQ(plan.messages.size(), c.sent ? 1u : 0u) << c.typed;
        if (!c.sent) {
            // Using at() makes a missing line fail with an exception instead of reading past the
            // end of the vector.
            EXPECT_EQ(plan.lines.at(0).text, "Date has been inputted wrong.") << c.typed;
        }
    }
    f.input = "200503010100_";
    const AnswerPlan plan = BuildBoxAnswer(f);
    // Two bytes of year, one byte each for month, day, hour and minute, and two zero bytes, eight
    // in all.
    EXPECT_EQ(plan.messages[0].body, Cat({Le(2005, 2), Le(3, 1), Le(1, 1), Le(1, 1), Le(0, 1),
                                         Le(0, 2)}));
}

TEST(MessageBoxAnswer, ChecksThatPrintInsteadOfSending)
{
    struct Case { int kind; std::string typed; std::string line; uint32_t colour; };
    // "Pilot" is the own name set by Facts, which is what makes it refused for kinds 58 and 60.
    // Kind 73 refuses both an empty number and one of 31 characters. The kind 82 row sets no
    // isValidName, so its refusal comes without a name check being supplied.
    const Case cases[] = {
        {58, "Pilot", "You cannot register yourself as a friend.", 0xFFB4FF},
        {58, "", "Please enter the character name that you would like to register as a friend.", 0xFFB4FF},
        {60, "Pilot", "You cannot add yourself to your own reject list.", 0xFFB4FF},
        {47, "0", "Please reenter the auction price", 0xFFB4FF},
        {73, "", "Coupon number input is not correct.", 0xFFF6},
        {73, std::string(31, '7'), "Coupon number input is not correct.", 0xFFF6},
        {82, "Bad Name", "Character name is wrong.(maximum of 18 letters)", 0xFFF6},
    };
    for (const Case& c : cases) {
        const AnswerPlan plan = BuildBoxAnswer(Facts(c.kind, 0, c.typed));
        EXPECT_TRUE(plan.messages.empty()) << c.kind;
        ASSERT_EQ(plan.lines.size(), 1u) << c.kind;
        EXPECT_EQ(plan.lines[0].text, c.line);
        EXPECT_EQ(plan.lines[0].colour, c.colour);
    }
    AnswerFacts rename = Facts(82, 0, "NewName");
    // The supplied check accepts any name, so the request goes out: the eight-byte number and then
    // the name in a 24-byte field.
    rename.isValidName = [](const std::string&) { return 1; };
    EXPECT_EQ(BuildBoxAnswer(rename).messages.at(0).body,
              Cat({Le(0x5566778811223344ull, 8), Text("NewName", 24)}));
}

TEST(MessageBoxAnswer, TradeAndDuelPartnersByName)
{
    FoundCharacter partner{1, 0x0456, 1, 0};
    AnswerFacts trade = Facts(17, 0, "Other");
    // The lookup holds partner by reference, so the changes to partner below take effect without
    // setting it again. The copy given to the duel facts refers to the same partner. Any other
    // name returns a default FoundCharacter.
    trade.findCharacter = [&](const std::string& name) {
        return name == "Other" ? partner : FoundCharacter{};
    };
    AnswerPlan plan = BuildBoxAnswer(trade);
    EXPECT_EQ(plan.calls[0].call, AnswerCall::TradeRequest);
    EXPECT_EQ(plan.calls[0].text, "Other");
    // The request must come before the pick mode is cleared, as the order of the two calls is part
    // of what is checked.
    EXPECT_EQ(plan.calls[1].call, AnswerCall::ClearPickMode);
    partner.sameInfluence = 0;
    plan = BuildBoxAnswer(trade);
    EXPECT_EQ(plan.lines.at(0).text, "Different nation cannot be selected.");

    AnswerFacts duel = Facts(42, 0, "Other");
    duel.findCharacter = trade.findCharacter;
    // The trade part left this at 0, so it is set back before the duel request is expected to go
    // out.
    partner.sameInfluence = 1;
    plan = BuildBoxAnswer(duel);
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0].type, 0x310D);
    EXPECT_EQ(plan.messages[0].body, Le(0x0456, 2));
    // A nonzero matchingByte marks the partner as the player's own character for the duel, even
    // though the name typed is still "Other".
    partner.matchingByte = 1;
    plan = BuildBoxAnswer(duel);
    EXPECT_EQ(plan.lines.at(0).text, "Unable to PVP with yourself, silly.");
}

TEST(MessageBoxAnswer, ReturnToCityAndVoice)
{
    AnswerFacts back = Facts(32, 1);
    // The request to return is sent on Cancel, and only while this bit is present: with
    // bodyCondition at 0, kind 90 sends nothing below.
    back.bodyCondition = 0x8;
    AnswerPlan plan = BuildBoxAnswer(back);
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0].type, 0x322F);
    EXPECT_EQ(plan.messages[0].body, Cat({Le(0x1234, 2), Le(0, 2), Le(77, 4), Le(0, 4)}));
    // Kind 90 sends the same 12-byte record as kind 32, except that its last number is 1 instead
    // of 0.
    back.kind = 90;
    EXPECT_EQ(BuildBoxAnswer(back).messages[0].body,
              Cat({Le(0x1234, 2), Le(0, 2), Le(77, 4), Le(1, 4)}));
    back.bodyCondition = 0;
    EXPECT_TRUE(BuildBoxAnswer(back).messages.empty());

    AnswerFacts join = Facts(52, 0);
    // The formation join needs no typed text: the character number, the own name in 20 bytes and
    // the eight-byte formation number come from the facts, 32 bytes in all.
    join.inFormation = 1;
    join.formationId = 0x0A0B0C0D0E0F1011ull;
    plan = BuildBoxAnswer(join);
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0].socket, AnswerSocket::Voice);
    EXPECT_EQ(plan.messages[0].type, 0x2A2);
    EXPECT_EQ(plan.messages[0].body,
              Cat({Le(77, 4), Text("Pilot", 20), Le(0x0A0B0C0D0E0F1011ull, 8)}));
    // The brigade join: own character number, name, brigade number (28 bytes).
    AnswerFacts brigadeJoin = Facts(55, 0);
    brigadeJoin.brigadeNumber = 0x0D0C0B0A;
    plan = BuildBoxAnswer(brigadeJoin);
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0].type, 0x2A3);
    EXPECT_EQ(plan.messages[0].body, Cat({Le(77, 4), Text("Pilot", 20), Le(0x0D0C0B0A, 4)}));
    EXPECT_EQ(plan.messages[0].body.size(), 28u);
    // With a call already running, the same answer prints a line of its own colour and line kind.
    join.voiceCallRunning = 1;
    plan = BuildBoxAnswer(join);
    EXPECT_EQ(plan.lines.at(0).colour, 0x0000FFu);
    EXPECT_EQ(plan.lines.at(0).lineKind, 6);

    AnswerFacts close = Facts(63, 0);
    // Closing the call does two things in one plan: it sends a single zero byte and prints the
    // notice.
    plan = BuildBoxAnswer(close);
    EXPECT_EQ(plan.messages.at(0).body, Le(0, 1));
    EXPECT_EQ(plan.lines.at(0).text, "Brigade call has been closed.");
}
