// The duel and group-battle request handlers on a recording host: the question boxes, the
// automatic refusals with their bytes, the duel marks and the result lines.
#include "handlers/CharacterRecords.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "tests/support/HandlerHostDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace duelhandlers {

// Tests that call the handlers directly with hand-built byte bodies and check what they leave on a
// fake host. The host answers the handlers' questions from plain fields a test sets beforehand,
// such as the known characters, the accept flag and the war flag, and stores their actions in
// lists the test compares afterwards. Small builders lay out the bodies and Feed passes them on
// with their length. Several tests carry one host through many steps, so a later check depends on
// boxes opened earlier, and the lists are cleared wherever a whole list is compared.
struct DuelHost : CHandlerHostDefaults {
    HandlerAppState& App() override { return app; }
    CharacterRecord* OwnRecord() override { return hasOwn ? &own : nullptr; }
    bool OtherCharacterName(uint16_t index, char (&name)[21]) const override
    {
        // The buffer is zeroed before the lookup result is used, so an unknown index returns false
        // and leaves an empty name rather than old bytes.
        const auto found = characters.find(index);
        std::memset(name, 0, sizeof name);
        if (found == characters.end())
            return false;
        // Copies at most 20 of the 21 bytes; the last one stays zero from the memset, which
        // terminates a name of full length.
        std::strncpy(name, found->second.c_str(), 20);
        return true;
    }
    int ChatAcceptsFight() const override { return acceptFight; }
    bool IsRejectedName(const char* name) const override { return std::string(name) == "Spammer"; }
    void AddIndexedBox(const char* text, int kind, uint32_t param1, const char* sender) override
    {
        // A history that is never shortened: closing a box lowers only its count in open, so tests
        // can still read a question after it was answered.
        boxes.push_back({kind, text, param1, sender != nullptr ? sender : ""});
        open[kind]++;
    }
    // The count check comes first because at() throws for a kind that was never opened.
    bool IsBoxOpen(int kind) const override { return open.count(kind) != 0 && open.at(kind) > 0; }
    // Walks the history in opening order and hands back param1 until the open count of the kind
    // reaches zero. With boxes 33/7, 45/3 and 33/9 open, closing kind 33 returns {7, 9} and leaves
    // 45 open. Closed entries stay in the history, so if a kind is reopened after a close, its
    // oldest entry is matched first.
    std::vector<uint32_t> CloseBoxesOfKind(int kind) override
    {
        std::vector<uint32_t> params;
        for (const Box& box : boxes)
            if (box.kind == kind && open[kind] > 0) {
                params.push_back(box.param1);
                --open[kind];
            }
        return params;
    }
    // Keeps the highest value raised, so a smaller later call does not lower it.
    void RaiseMoveCountdown(float s) override { countdown = std::max(countdown, s); }
    void ShowCharacterInfo(const char* name, int mode) override { calls.push_back("show " + std::string(name) + " " + std::to_string(mode)); }
    void SetOwnDuelMark(int on) override { calls.push_back("own mark " + std::to_string(on)); }
    void SetDuelMark(uint16_t index, int on) override
    {
        calls.push_back("mark " + std::to_string(index) + " " + std::to_string(on));
    }
    void BeginDuel(uint16_t index) override { calls.push_back("lock " + std::to_string(index)); }
    void ReleaseDuelLockOn(uint16_t index) override { calls.push_back("release " + std::to_string(index)); }
    bool BrigadeWarRecorded() const override { return war; }
    void SetFormationWindowShown(int shown) override { calls.push_back("formation " + std::to_string(shown)); }
    bool SendField(uint16_t type, const void* body, int length) override
    {
        const auto* b = static_cast<const uint8_t*>(body);
        // Copies the bytes, so the record outlives the buffer the handler passed in.
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
        return true;
    }
    void AddMessage(const char* text, uint32_t colour, int kind) override
    {
        // Joins text, decimal colour and kind in the same form that Line builds; the two must
        // change together.
        lines.push_back(std::string(text) + "|" + std::to_string(colour) + "|" + std::to_string(kind));
    }

    struct Box {
        int kind;
        std::string text;
        uint32_t param1;
        std::string sender;
    };
    struct Message {
        uint16_t type;
        std::vector<uint8_t> body;
    };
    HandlerAppState app;
    CharacterRecord own{};
    bool hasOwn = true;
    // Index 44 is left out on purpose: the tests use it as the character nobody knows. 9 carries
    // the one name IsRejectedName matches.
    std::map<uint16_t, std::string> characters{{7, "Wingman"}, {9, "Spammer"}};
    int acceptFight = 1;
    bool war = false;
    float countdown = 0.0f;
    std::map<int, int> open;
    std::vector<Box> boxes;
    std::vector<std::string> calls, lines;
    std::vector<Message> sent;
};

// The index fills the first two bytes and extra adds zero bytes behind it; Index(7, 2) gives four
// bytes with room for a duel result at offset 2.
std::vector<uint8_t> Index(uint16_t index, int extra = 0)
{
    std::vector<uint8_t> body(2 + size_t(extra), 0);
    std::memcpy(body.data(), &index, 2);
    return body;
}

// Layout of 24 bytes: index at 0, brigade name from 2, kind at 22. The name is copied without its
// terminator, which the zero fill supplies, so it must stay under 20 characters to end before the
// kind.
std::vector<uint8_t> Group(uint16_t index, const char* brigade, uint8_t kind)
{
    std::vector<uint8_t> body(24, 0);
    std::memcpy(body.data(), &index, 2);
    std::memcpy(body.data() + 2, brigade, std::strlen(brigade));
    body[22] = kind;
    return body;
}

void Feed(DuelHost& host, void (*handler)(IHandlerHost&, const uint8_t*, int), const std::vector<uint8_t>& body)
{
    handler(host, body.data(), int(body.size()));
}

std::string Line(const std::string& text, uint32_t colour) { return text + "|" + std::to_string(colour) + "|0"; }

TEST(DuelHandlers, ARequestAsksOrIsRefusedByTheFlagAndTheRejectList)
{
    struct Case {
        uint16_t index;
        int acceptFight;
        bool asks, refuses;
    };
    // In order: a known character is asked about, the cleared flag refuses, the reject list
    // refuses although the flag is set, and an unknown index gets neither a question nor a
    // refusal.
    const Case cases[] = {{7, 1, true, false}, {7, 0, false, true}, {9, 1, false, true}, {44, 1, false, false}};
    for (const Case& c : cases) {
        // A fresh host for each case, so the box and message counts start from zero.
        DuelHost host;
        host.acceptFight = c.acceptFight;
        Feed(host, Handlers::OnBattleRequestP2pPkOk, Index(c.index));
        if (c.asks) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].kind, 33);
            EXPECT_EQ(host.boxes[0].text, "Do you want to duel with Wingman?");
            EXPECT_EQ(host.boxes[0].param1, 7u);
            EXPECT_EQ(host.boxes[0].sender, "Wingman");
            EXPECT_EQ(host.countdown, 20.0f);
            EXPECT_EQ(host.calls, std::vector<std::string>{"show Wingman 1"});
            EXPECT_TRUE(host.lines.empty());
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
        if (c.refuses) {
            ASSERT_EQ(host.sent.size(), 1u);
            EXPECT_EQ(host.sent[0].type, 0x3111);
            EXPECT_EQ(host.sent[0].body, Index(c.index));
            // Only indexes 7 and 9 are refused, and both are in the map, so operator[] inserts
            // nothing here.
            const std::string name = host.characters[c.index];
            EXPECT_EQ(host.lines, std::vector<std::string>{Line("\\yfight refusal state \\y refused fight with " + name + ".",
                                                                0xFFB4FF)});
        } else {
            EXPECT_TRUE(host.sent.empty());
        }
    }
}

TEST(DuelHandlers, AcceptWithdrawSurrenderAndEnd)
{
    DuelHost host;
    Feed(host, Handlers::OnBattleAcceptRequestP2pPkOk, Index(7));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"mark 7 1", "own mark 1", "lock 7"}));
    EXPECT_EQ(host.app.duelOpponent, 7);
    EXPECT_EQ(host.lines.back(), Line("The duel has commenced.", 0x82FF85));
    Feed(host, Handlers::OnBattleAcceptRequestP2pPkOk, Index(44));
    EXPECT_EQ(host.lines.back(), Line("Did not find fight opponent.", 0x82FF85));

    // A withdrawn request answers every open duel question with its index.
    host.AddIndexedBox("a", 33, 7, "Wingman");
    // A box of another kind between the two duel questions shows that the withdrawal closes by
    // kind and not by position.
    host.AddIndexedBox("b", 45, 3, "");
    host.AddIndexedBox("c", 33, 9, "Spammer");
    host.sent.clear();
    Feed(host, Handlers::OnBattleRejectRequestP2pPkOk, Index(7));
    EXPECT_EQ(host.lines.back(), Line("Your opponent cancelled the duel.", 0xA6B843));
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].body, Index(7));
    // The fed body names only 7, so the 9 must come from the second box's param1.
    EXPECT_EQ(host.sent[1].body, Index(9));
    EXPECT_TRUE(host.IsBoxOpen(45));
    EXPECT_FALSE(host.IsBoxOpen(33));

    Feed(host, Handlers::OnBattleSurrenderP2pPkOk, Index(7));
    EXPECT_EQ(host.lines.back(), Line("Your opponent has requested a surrender.", 0xA6B843));
    EXPECT_EQ(host.boxes.back().kind, 35);
    EXPECT_EQ(host.boxes.back().text, "Will you accept Wingman's surrender?");
    Feed(host, Handlers::OnBattleRejectSurrenderP2pPkOk, Index(7));
    EXPECT_EQ(host.lines.back(), Line("Your opponent has refused the surrender.", 0xA6B843));

    struct Case {
        uint16_t result;
        const char* line;
    };
    // Result 7 stands for a value without a line; the marks and the lock must still be cleared for
    // it.
    const Case results[] = {{0, "[Win]You've won the duel."},
                            {1, "[Lose]You've lost the duel."},
                            {2, "[Draw]Duel has resulted with a draw."},
                            {3, "[Fight over]The duel is over."},
                            {7, nullptr}};
    for (const Case& c : results) {
        host.lines.clear();
        host.calls.clear();
        std::vector<uint8_t> body = Index(7, 2);
        std::memcpy(body.data() + 2, &c.result, 2);
        Feed(host, Handlers::OnBattleEndP2pPk, body);
        if (c.line != nullptr)
            EXPECT_EQ(host.lines, std::vector<std::string>{Line(c.line, 0xA6B843)});
        else
            EXPECT_TRUE(host.lines.empty());
        EXPECT_EQ(host.calls, (std::vector<std::string>{"own mark 0", "mark 7 0", "release 7"})) << c.result;
    }
    // Short bodies do nothing.
    host.calls.clear();
    host.lines.clear();
    // Two bytes hold the index but no result, and the one-byte body below does not even hold a
    // whole index.
    Feed(host, Handlers::OnBattleEndP2pPk, Index(7));
    Feed(host, Handlers::OnBattleRequestP2pPkOk, std::vector<uint8_t>(1, 7));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.lines.empty());
}

TEST(DuelHandlers, GroupRequestsRefuseASecondQuestionAndAnyDuringABrigadeWar)
{
    DuelHost host;
    // Index 3 is not among the known characters, yet the question appears: a brigade request takes
    // its name from the body, while a formation request looks it up by index.
    Feed(host, Handlers::OnRequestRequestOk, Group(3, "Iron Wake", 6));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].kind, 45);
    EXPECT_EQ(host.boxes[0].text, "Do you want to initiate a brigade battle with Iron Wake's brigade?");
    EXPECT_EQ(host.boxes[0].param1, 3u);
    Feed(host, Handlers::OnRequestRequestOk, Group(4, "Other", 6));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, 0x3F04);
    // The refusal returns the requester's index and the kind, but the name bytes are zero: "Other"
    // is not echoed.
    std::vector<uint8_t> refusal(24, 0);
    refusal[0] = 4;
    refusal[22] = 6;
    EXPECT_EQ(host.sent[0].body, refusal);

    DuelHost atWar;
    // No question is open on this host, so the war flag alone causes the refusal.
    atWar.war = true;
    Feed(atWar, Handlers::OnRequestRequestOk, Group(3, "Iron Wake", 6));
    EXPECT_TRUE(atWar.boxes.empty());
    ASSERT_EQ(atWar.sent.size(), 1u);

    // Formation fights: the requester must be there; the window hides for the question.
    DuelHost formation;
    Feed(formation, Handlers::OnRequestRequestOk, Group(44, "", 5));
    EXPECT_TRUE(formation.boxes.empty());
    EXPECT_TRUE(formation.sent.empty());
    Feed(formation, Handlers::OnRequestRequestOk, Group(7, "", 5));
    ASSERT_EQ(formation.boxes.size(), 1u);
    EXPECT_EQ(formation.boxes[0].text, "Do you want to participate in a formation fight with Wingman's form?");
    EXPECT_EQ(formation.calls, std::vector<std::string>{"formation 0"});
    // The first formation question is still open, so this repeat is refused with kind 5 and adds
    // no box.
    Feed(formation, Handlers::OnRequestRequestOk, Group(7, "", 5));
    ASSERT_EQ(formation.sent.size(), 1u);
    EXPECT_EQ(formation.sent[0].body[22], 5);
    // Kind 9 is neither a brigade nor a formation request and opens nothing; the count of one also
    // covers the repeat above.
    Feed(formation, Handlers::OnRequestRequestOk, Group(7, "", 9));
    EXPECT_EQ(formation.boxes.size(), 1u);

    // The answers.
    formation.lines.clear();
    formation.calls.clear();
    Feed(formation, Handlers::OnRequestAcceptRequestOk, Group(7, "", 5));
    Feed(formation, Handlers::OnRequestAcceptRequestOk, Group(7, "Iron Wake", 6));
    Feed(formation, Handlers::OnRequestRejectRequestOk, Group(7, "", 5));
    Feed(formation, Handlers::OnRequestRejectRequestOk, Group(7, "", 6));
    Feed(formation, Handlers::OnRequestCancelRequest, Group(7, "", 5));
    Feed(formation, Handlers::OnRequestCancelRequest, Group(7, "", 6));
    // Kind 8 adds no line, which is why seven answers give six lines below.
    Feed(formation, Handlers::OnRequestCancelRequest, Group(7, "", 8));
    EXPECT_EQ(formation.lines, (std::vector<std::string>{Line("Wingman has accepted the formation fight.", 0xFFB4FF),
                                                         Line("Iron Wake has accepted the brigade battle.", 0xFFB4FF),
                                                         Line("Formation fight request has been turned down.", 0xFFB4FF),
                                                         Line("The brigade battle has been refused.", 0xFFB4FF),
                                                         Line("Formation fight request has been cancelled.", 0x82FF85),
                                                         Line("The brigade battle request has been cancelled.",
                                                              0xFFB4FF)}));
    // Two of the seven answers show the window again; the entries carry no index or kind, so this
    // list does not tell which ones.
    EXPECT_EQ(formation.calls, (std::vector<std::string>{"formation 1", "formation 1"}));
    EXPECT_FALSE(formation.IsBoxOpen(37));
}

// Layout of 12 bytes: index at 0, two zero bytes, points at 4, then two 16-bit counts at 8 and 10,
// which the test below finds in pkWins and pkLosses.
std::vector<uint8_t> PkPoints(uint16_t index, uint32_t points, uint16_t first, uint16_t second)
{
    std::vector<uint8_t> body(12, 0);
    std::memcpy(body.data(), &index, 2);
    std::memcpy(body.data() + 4, &points, 4);
    std::memcpy(body.data() + 8, &first, 2);
    std::memcpy(body.data() + 10, &second, 2);
    return body;
}

TEST(DuelHandlers, PkPointsReachOnlyTheOwnRecord)
{
    DuelHost host;
    host.own.clientIndex = 12;
    host.own.fame = 5;
    host.own.pkWins = 1;
    host.own.pkLosses = 2;

    // Another character's points, a short body and no own craft change nothing.
    Feed(host, Handlers::OnCharacterChangePkPoint, PkPoints(13, 900, 7, 8));
    std::vector<uint8_t> shortBody = PkPoints(12, 900, 7, 8);
    // Eleven bytes with the matching index 12, so only the length can keep the record unchanged.
    shortBody.pop_back();
    Feed(host, Handlers::OnCharacterChangePkPoint, shortBody);
    EXPECT_EQ(host.own.fame, 5);
    EXPECT_EQ(host.own.pkWins, 1);
    EXPECT_EQ(host.own.pkLosses, 2);
    DuelHost noCraft;
    noCraft.hasOwn = false;
    // OwnRecord returns null here; no check follows, as the test only needs the handler to return
    // without using the pointer.
    Feed(noCraft, Handlers::OnCharacterChangePkPoint, PkPoints(0, 900, 7, 8));

    // The top bit of the points and the largest 16-bit count show that neither value is clamped or
    // narrowed. The cast in the next check compares fame's bits as unsigned, whatever its own
    // signedness.
    Feed(host, Handlers::OnCharacterChangePkPoint, PkPoints(12, 0x80000001u, 7, 65535));
    EXPECT_EQ(uint32_t(host.own.fame), 0x80000001u);
    EXPECT_EQ(host.own.pkWins, 7);
    EXPECT_EQ(host.own.pkLosses, 65535);
    EXPECT_TRUE(host.lines.empty());
    EXPECT_TRUE(host.sent.empty());
}

}  // namespace duelhandlers
