// The own character's small answers on the recording host: the cash balance, another
// character's walking mode and the bonus stat points, with short bodies dropped.
#include "tests/handlers/FakeHandlerHost.h"

#include "handlers/CharacterRecords.h"
#include "handlers/ServerHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Records the two calls these tests care about and leaves everything else to the shared fake.
class CharacterHost : public CFakeHandlerHost
{
public:
    void SetCashBalance(uint32_t first, uint32_t second) override
    {
        Log("SetCashBalance " + std::to_string(first) + " " + std::to_string(second));
    }
    void ChangeOtherCharacterMode(const uint8_t* body, size_t length) override
    {
        // The bytes are copied because the pointer belongs to the caller's message.
        modeBodies.emplace_back(body, body + length);
        Log("ChangeOtherCharacterMode " + std::to_string(length));
    }
    std::vector<std::vector<uint8_t>> modeBodies;
};

// Takes ints so that test data can be written as plain literals; only the low eight bits of each
// are kept.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// Looks for one exact line anywhere in the log, so other host calls do not disturb a test.
bool Logged(const CharacterHost& host, const std::string& line)
{
    for (const std::string& entry : host.log)
        if (entry == line)
            return true;
    return false;
}

TEST(CharacterHandlers, CashBalanceTakesBothAmounts)
{
    CharacterHost host;
    // Two little-endian 32-bit amounts: 0x00002710 is 10000 and 0x000001F4 is 500.
    const std::vector<uint8_t> body = Bytes({0x10, 0x27, 0, 0, 0xF4, 0x01, 0, 0});
    Handlers::OnCharacterGetCashMoneyCountOk(host, body.data(), int(body.size()));
    EXPECT_TRUE(Logged(host, "SetCashBalance 10000 500"));
    // Seven bytes are not two amounts.
    CharacterHost shortHost;
    Handlers::OnCharacterGetCashMoneyCountOk(shortHost, body.data(), 7);
    for (const std::string& line : shortHost.log)
        EXPECT_EQ(line.find("SetCashBalance"), std::string::npos) << line;
}

TEST(CharacterHandlers, WalkingModeOfOthersOnlyReachesTheScene)
{
    struct Case { uint16_t ownIndex; uint16_t bodyIndex; bool hasCraft; int length; bool reaches; };
    const Case cases[] = {
        {7, 9, true, 16, true},     // another character
        {7, 7, true, 16, false},    // the own one
        {7, 9, false, 16, true},    // no own craft yet: nobody to confuse it with
        {7, 9, true, 15, false},    // short body
    };
    for (const Case& c : cases) {
        CharacterHost host;
        host.hasCraft = c.hasCraft;
        // The own index is compared with the one in the first two bytes of the body. Equal indices
        // mean the answer concerns the own character, but only while there is an own craft.
        host.record.clientIndex = c.ownIndex;
        std::vector<uint8_t> body(16, 0);
        std::memcpy(body.data(), &c.bodyIndex, 2);
        body[2] = 1;
        body[4] = 0x34;
        Handlers::OnCharacterChangeCharacterModeOk(host, body.data(), c.length);
        // Stops the test on a mismatch, so that element 0 below is not read from an empty list.
        ASSERT_EQ(host.modeBodies.size(), c.reaches ? 1u : 0u) << c.bodyIndex << " " << c.length;
        if (c.reaches) {
            EXPECT_EQ(host.modeBodies[0], body);
        }
    }
}

TEST(CharacterHandlers, BonusStatAnswerSetsPointsAndGivesInputBack)
{
    CharacterHost host;
    // Starting at 5 with a body value of 4 shows that the byte replaces the points; subtracting it
    // would leave 1.
    host.record.bonusStatPoints = 5;
    host.inputReady = 0;
    const uint8_t body[1] = {4};
    Handlers::OnCharacterUseBonusStatOk(host, body, 1);
    EXPECT_EQ(host.record.bonusStatPoints, 4);
    EXPECT_EQ(host.inputReady, 1);

    // An empty body changes nothing.
    CharacterHost empty;
    empty.record.bonusStatPoints = 5;
    empty.inputReady = 0;
    // The pointer is valid but the length is 0, so the length alone decides. Input stays blocked
    // as well.
    Handlers::OnCharacterUseBonusStatOk(empty, body, 0);
    EXPECT_EQ(empty.record.bonusStatPoints, 5);
    EXPECT_EQ(empty.inputReady, 0);

    // Without an own craft only the wait ends.
    CharacterHost noCraft;
    noCraft.hasCraft = false;
    noCraft.inputReady = 0;
    Handlers::OnCharacterUseBonusStatOk(noCraft, body, 1);
    EXPECT_EQ(noCraft.inputReady, 1);
}

}  // namespace
