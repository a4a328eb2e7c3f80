// The stand-in's mission answers against a client link: the progress and kill counts at
// the game start, a success request refused (result 0) while a kill count is short of the
// quest's need and granted once it is reached, and the coupon rules of a start request
// (a valid coupon starts once, a used one and an unknown one are refused with their codes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"
#include "tests/tools/StandinTestLink.h"

namespace standinmission {

template <class T>
T At(const std::vector<uint8_t>& body, size_t offset)
{
    T value{};
    if (body.size() >= offset + sizeof value)
        std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
}

std::vector<uint8_t> U32(uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// 0x3D00's 44 bytes: quest, values A and B, the position, the coupon text, two spare.
std::vector<uint8_t> StartBody(uint32_t quest, const char* coupon)
{
    std::vector<uint8_t> body = U32(quest);
    body.resize(44, 0);
    std::memcpy(body.data() + 12, coupon, std::strlen(coupon));
    return body;
}

// 0x3D04's 20 bytes: quest, value, seconds, the position, two spare.
std::vector<uint8_t> SuccessBody(uint32_t quest)
{
    std::vector<uint8_t> body = U32(quest);
    body.resize(20, 0);
    return body;
}

TEST(StandinMission, KillCountsDecideSuccessAndCouponsStartOnce)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string quests = dir + "standin-mission-quests-" + tag + ".csv";
    std::ofstream(quests) << "# character,quest,state[,monster,count]\n"
                             "2001,5102,1,2000100,3\n"
                             "2001,5103,1,2000100,1\n"
                             "kills,5102,2000100,5\n"
                             "kills,5103,2000100,1\n"
                             "coupon,PAD-7731,valid\n"
                             "coupon,PAD-0001,used\n";
    setenv("YVEX_STANDIN_QUESTS", quests.c_str(), 1);
    StandinOptions options = TestStandinOptions(dir + "standin-mission-" + tag);
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink field(server.Port(kLinkField), 50);
    ASSERT_TRUE(field.connected());

    std::vector<uint8_t> start(8, 0);
    std::memcpy(start.data() + 4, U32(2001).data(), 4);
    field.Send(T_FC_CHARACTER_GAMESTART, start);
    const std::vector<StandinBody> counts = field.AwaitBodies(T_FC_QUEST_PUT_ALL_QUEST_MONSTER_COUNT);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(At<int32_t>(counts[0], 0), 2);

    // Three of five drones: refused; one of one: granted.
    struct Case {
        uint32_t quest;
        uint32_t result;
    } cases[] = {{5102, 0}, {5103, 1}, {5104, 1}};
    for (const Case& c : cases) {
        field.Send(T_FC_QUEST_REQUEST_SUCCESS, SuccessBody(c.quest));
        const std::vector<StandinBody> answers = field.AwaitBodies(T_FC_QUEST_REQUEST_SUCCESS_RESULT);
        ASSERT_EQ(answers.size(), 1u) << c.quest;
        EXPECT_EQ(At<uint32_t>(answers[0], 0), c.quest);
        EXPECT_EQ(At<uint32_t>(answers[0], 4), c.result) << c.quest;
    }

    // Coupons: a valid one starts the quest once; then it is used; unknown is wrong.
    struct Coupon {
        const char* text;
        uint16_t error;   // 0: started
    } coupons[] = {{"PAD-7731", 0}, {"PAD-7731", 0x2711}, {"PAD-0001", 0x2711}, {"PAD-9999", 0x2710}, {"", 0}};
    for (const Coupon& c : coupons) {
        field.Send(T_FC_QUEST_REQUEST_START, StartBody(5131, c.text));
        // Each request has one answer, a start or an error: the wait ends at it.
        StandinMessages got;
        field.CollectUntil(&got, [](const StandinMessages& m) {
            return CountOf(m, T_FC_QUEST_REQUEST_START_RESULT) + CountOf(m, T_ERROR) > 0;
        });
        bool started = false, refused = false;
        for (const auto& m : got) {
            if (m.first == T_FC_QUEST_REQUEST_START_RESULT) {
                started = true;
                EXPECT_EQ(At<uint32_t>(m.second, 0), 5131u);
            }
            if (m.first == T_ERROR) {
                refused = true;
                EXPECT_EQ(At<uint16_t>(m.second, 0), T_FC_QUEST_REQUEST_START) << c.text;
                EXPECT_EQ(At<uint16_t>(m.second, 2), c.error) << c.text;
            }
        }
        EXPECT_EQ(started, c.error == 0) << "'" << c.text << "'";
        EXPECT_EQ(refused, c.error != 0) << "'" << c.text << "'";
    }
    unsetenv("YVEX_STANDIN_QUESTS");
}

}  // namespace standinmission
