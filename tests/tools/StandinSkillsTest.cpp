// The stand-in's answers to the own skill requests: the preparation and its cancellation
// with the own index from the position report, the use with the request's numbers and,
// for a timed skill of the game info, the end once its active time is over, and the
// summon's answer after the delay it is told. The waits end when the answer has come; a
// delay is checked from below only (a loaded machine makes an answer later, never sooner).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"

namespace {

template <class T>
void Put(std::vector<uint8_t>& body, size_t at, T value)
{
    if (body.size() < at + sizeof value)
        body.resize(at + sizeof value, 0);
    std::memcpy(body.data() + at, &value, sizeof value);
}

template <class T>
T Get(const std::vector<uint8_t>& body, size_t at)
{
    T value{};
    std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

// A game-info file with one timed skill (kind 2, active for 0.6 s) and one instant skill.
void WriteGameInfo(const std::string& path)
{
    ItemInfo timed{};
    timed.itemNumber = 7812021;
    timed.kind = 52;
    timed.skillKind = 2;
    timed.overheatTime = 600;
    ItemInfo instant = timed;
    instant.itemNumber = 7840011;
    instant.skillKind = 1;
    std::ofstream out(path, std::ios::binary);
    const InfoCacheBlockHeader header{INFO_BLOCK_ITEM, 2};
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&timed), sizeof timed);
    out.write(reinterpret_cast<const char*>(&instant), sizeof instant);
}

// Milliseconds since `since`.
long long MsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

TEST(StandinSkills, AnswersPreparationUseEndAndSummon)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string gameInfo = dir + "standin-skills-info-" + tag + ".tex";
    WriteGameInfo(gameInfo);
    setenv("YVEX_STANDIN_GAMEINFO", gameInfo.c_str(), 1);
    setenv("YVEX_STANDIN_SUMMON_ANSWER", "0,0.7", 1);
    StandinOptions options = TestStandinOptions(dir + "standin-skills-" + tag);
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    ASSERT_TRUE(client.connected());

    // The own index comes from the position report.
    std::vector<uint8_t> move(24, 0);
    Put<uint16_t>(move, 0, 77);
    client.Send(T_FC_MOVE, move);
    std::vector<uint8_t> prepare(16, 0);
    Put<uint64_t>(prepare, 0, 4001);
    Put<uint32_t>(prepare, 8, 7840011);
    client.Send(T_FC_SKILL_PREPARE_USE, prepare);
    client.Send(T_FC_SKILL_CANCEL_PREPARE, prepare);
    const StandinMessages preparation = client.Await(T_FC_SKILL_CANCEL_PREPARE_OK);
    EXPECT_EQ(CountOf(preparation, T_FC_SKILL_CANCEL_PREPARE_OK), 1u);
    const auto prepared = BodiesOf(preparation, T_FC_SKILL_PREPARE_USE_OK);
    ASSERT_EQ(prepared.size(), 1u);
    ASSERT_EQ(prepared[0].size(), 24u);
    EXPECT_EQ(Get<uint16_t>(prepared[0], 0), 77);
    EXPECT_EQ(Get<uint32_t>(prepared[0], 16), 7840011u);

    // The timed skill's use: the answer with the request's numbers, and its end 0.6 s later.
    std::vector<uint8_t> use(24, 0);
    Put<uint64_t>(use, 0, 1000000103);
    Put<uint32_t>(use, 8, 7812021);
    Put<uint16_t>(use, 16, 77);
    Put<uint16_t>(use, 18, 77);
    const auto usedAt = std::chrono::steady_clock::now();
    client.Send(T_FC_SKILL_USE_SKILL, use);
    auto used = client.AwaitBodies(T_FC_SKILL_USE_SKILL_OK);
    ASSERT_EQ(used.size(), 1u);
    ASSERT_EQ(used[0].size(), 32u);
    EXPECT_EQ(Get<uint64_t>(used[0], 0), 1000000103u);
    EXPECT_EQ(Get<uint32_t>(used[0], 8), 7812021u);
    EXPECT_EQ(Get<uint16_t>(used[0], 16), 77);
    EXPECT_EQ(Get<uint16_t>(used[0], 18), 77);
    auto ended = client.AwaitBodies(T_FC_SKILL_INVALIDATE_SKILL);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_GE(MsSince(usedAt), 590);
    ASSERT_EQ(ended[0].size(), 24u);
    EXPECT_EQ(Get<uint32_t>(ended[0], 8), 7812021u);
    EXPECT_EQ(Get<uint16_t>(ended[0], 16), 77);

    // An instant skill does not end by the stand-in's clock. The summon of character 2002
    // by skill 7850011, sent after it, is refused 0.7 s later, as the environment tells: an
    // end of the instant skill (0.6 s after its use) would have come before that answer.
    Put<uint32_t>(use, 8, 7840011);
    client.Send(T_FC_SKILL_USE_SKILL, use);
    std::vector<uint8_t> summon(36, 0);
    std::memcpy(summon.data(), "Lyra", 4);
    Put<uint32_t>(summon, 20, 2001);
    Put<uint32_t>(summon, 24, 2002);
    Put<uint32_t>(summon, 28, 7850011);
    const auto summonedAt = std::chrono::steady_clock::now();
    client.Send(T_FC_SKILL_CONFIRM_USE, summon);
    const StandinMessages untilAnswer = client.Await(T_FC_SKILL_CONFIRM_USE_ACK);
    EXPECT_GE(MsSince(summonedAt), 690) << "not before its delay";
    EXPECT_EQ(CountOf(untilAnswer, T_FC_SKILL_USE_SKILL_OK), 1u);
    EXPECT_EQ(CountOf(untilAnswer, T_FC_SKILL_INVALIDATE_SKILL), 0u);
    const auto answered = BodiesOf(untilAnswer, T_FC_SKILL_CONFIRM_USE_ACK);
    ASSERT_EQ(answered.size(), 1u);
    ASSERT_EQ(answered[0].size(), 16u);
    EXPECT_EQ(Get<uint32_t>(answered[0], 0), 0u);
    EXPECT_EQ(Get<uint32_t>(answered[0], 8), 2002u);
    EXPECT_EQ(Get<uint32_t>(answered[0], 12), 7850011u);

    server.Stop();
    unsetenv("YVEX_STANDIN_GAMEINFO");
    unsetenv("YVEX_STANDIN_SUMMON_ANSWER");
    std::remove(gameInfo.c_str());
    std::remove(options.keysPath.c_str());
    std::remove(options.logPath.c_str());
}
