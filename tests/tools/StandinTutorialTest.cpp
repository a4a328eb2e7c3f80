// The stand-in's training monsters: a summon creates the monster at the request's
// position, three shots kill it with its dead body condition and the tutorial's dead
// notice, and a removal takes it off the client's scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"

namespace {

StandinBody SummonBody(int16_t x, int16_t y, int16_t z)
{
    StandinBody body(28, 0);
    body[0] = 0x34;
    body[1] = 0x12;
    const uint32_t number = 2005100, one = 1;
    std::memcpy(&body[4], &number, 4);
    std::memcpy(&body[8], &one, 4);
    body[12] = 1;
    const int16_t at[3] = {x, y, z};
    std::memcpy(&body[20], at, 6);
    return body;
}

std::pair<uint16_t, StandinBody> NextOf(CStandinTestLink& client, uint16_t type)
{
    const StandinMessages all = client.Await(type);
    if (all.empty() || all.back().first != type)
        return {0, {}};
    return all.back();
}

uint16_t IndexOf(const StandinBody& body)
{
    uint16_t index = 0;
    std::memcpy(&index, body.data(), 2);
    return index;
}

}  // namespace

TEST(StandinTutorial, SummonKillAndRemoveTrainingMonsters)
{
    const std::string folder = ::testing::TempDir() + "standin-tutorial-" + std::to_string(std::random_device()());
    ASSERT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
    StandinOptions options = TestStandinOptions(folder + "/standin");
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    ASSERT_TRUE(client.connected());

    client.Send(0x3A09, SummonBody(4534, 520, -4836));
    const auto created = NextOf(client, 0x3A01);
    ASSERT_EQ(0x3A01, created.first);
    ASSERT_EQ(40u, created.second.size());
    const uint16_t first = IndexOf(created.second);
    uint32_t number = 0;
    std::memcpy(&number, &created.second[8], 4);
    EXPECT_EQ(2005100u, number);
    int16_t at[3];
    std::memcpy(at, &created.second[14], 6);
    EXPECT_EQ(4534, at[0]);
    EXPECT_EQ(520, at[1]);
    EXPECT_EQ(-4836, at[2]);

    client.Send(0x3A09, SummonBody(0, 0, 0));
    const auto second = NextOf(client, 0x3A01);
    ASSERT_EQ(0x3A01, second.first);
    EXPECT_NE(first, IndexOf(second.second));

    // Three hit reports on the first monster kill it: dead body condition, then the notice.
    StandinBody find(24, 0);
    std::memcpy(&find[10], &first, 2);
    for (int i = 0; i < 3; ++i)
        client.Send(0x3102, find);
    const auto dead = NextOf(client, 0x3A06);
    ASSERT_EQ(0x3A06, dead.first);
    EXPECT_EQ(first, IndexOf(dead.second));
    const auto notice = NextOf(client, 0x3A0A);
    ASSERT_EQ(0x3A0A, notice.first);
    EXPECT_EQ(StandinBody({uint8_t(first & 0xFF), uint8_t(first >> 8)}), notice.second);

    // The second one is removed.
    const uint16_t removed = IndexOf(second.second);
    client.Send(0x3A0B, StandinBody({uint8_t(removed & 0xFF), uint8_t(removed >> 8)}));
    const auto gone = NextOf(client, 0x320B);
    ASSERT_EQ(0x320B, gone.first);
    EXPECT_EQ(removed, IndexOf(gone.second));
    server.Stop();
}
