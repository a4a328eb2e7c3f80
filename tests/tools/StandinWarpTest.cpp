// The stand-in's warps: the gate's object event by the warp setting, the warp gate's
// destinations and take-off answer, the shop warp and channel choice, and the second field
// server that confirms a warp after its login. Each answer is waited for; that a request
// has none is seen by the answer to the warp gate's list asked right after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "handlers/MessageBodies.h"
#include "tests/tools/StandinTestLink.h"

#include <fstream>

namespace {

using Body = StandinBody;

Body ObjectEvent(uint32_t object)
{
    Body body(12, 0);
    std::memcpy(body.data(), &object, 4);
    return body;
}

// A login of the account every stand-in test's accounts file holds.
Body PilotLogin()
{
    MsgFcConnectLogin login = {};
    std::memcpy(login.accountName, "pilot", 5);
    std::memcpy(login.secondText, "sample", 6);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&login);
    return Body(bytes, bytes + sizeof login);
}

uint16_t U16(const Body& body, size_t offset)
{
    uint16_t value = 0;
    std::memcpy(&value, body.data() + offset, 2);
    return value;
}

uint32_t U32(const Body& body, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, body.data() + offset, 4);
    return value;
}

// Asks for the warp gate's destinations, which the stand-in always answers: everything it
// sent for the requests before comes first.
StandinMessages UntilFence(CStandinTestLink& client)
{
    client.Send(0x3614, Body(4, 0));
    return client.Await(0x3615);
}

struct StandinWarp : ::testing::Test {
    void SetUp() override
    {
        unsetenv("YVEX_STANDIN_WARP");
        unsetenv("YVEX_STANDIN_TAKEOFF");
        options = TestStandinOptions(::testing::TempDir() + "standin-warp");
        options.ports[kLinkField] = 0;
    }
    void TearDown() override
    {
        unsetenv("YVEX_STANDIN_WARP");
        unsetenv("YVEX_STANDIN_TAKEOFF");
    }
    StandinOptions options;
};

TEST_F(StandinWarp, GateEventWarpsToTheCityOnce)
{
    setenv("YVEX_STANDIN_WARP", "same", 1);
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    client.Send(0x360E, ObjectEvent(3003501));
    const auto warp = client.Next();
    ASSERT_EQ(warp.first, 0x3603);
    ASSERT_EQ(warp.second.size(), 14u);
    EXPECT_EQ(U16(warp.second, 0), 1001);
    EXPECT_EQ(U16(warp.second, 2), 0);
    EXPECT_EQ(U16(warp.second, 6), 2400);
    EXPECT_EQ(warp.second[12], 0);
    // In the city the next object events are only logged.
    client.Send(0x360E, ObjectEvent(3003501));
    const StandinMessages inCity = UntilFence(client);
    ASSERT_EQ(inCity.size(), 1u);
    EXPECT_EQ(inCity[0].first, 0x3615);
}

TEST_F(StandinWarp, WithoutTheSettingObjectEventsAreOnlyLogged)
{
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    client.Send(0x360E, ObjectEvent(5));
    const StandinMessages answers = UntilFence(client);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 0x3615);
}

TEST_F(StandinWarp, RefusedGate)
{
    setenv("YVEX_STANDIN_WARP", "refuse", 1);
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    client.Send(0x360E, ObjectEvent(5));
    const auto error = client.Next();
    ASSERT_EQ(error.first, 0xFE00);
    EXPECT_EQ(U16(error.second, 0), 0x360E);
    EXPECT_EQ(U16(error.second, 2), 0x4004);
}

TEST_F(StandinWarp, CrossServerWarpAndTheSecondServersConfirmation)
{
    setenv("YVEX_STANDIN_WARP", "server", 1);
    options.secondFieldPort = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    client.Send(0x360E, ObjectEvent(5));
    const auto warp = client.Next();
    ASSERT_EQ(warp.first, 0x3600);
    ASSERT_EQ(warp.second.size(), 28u);
    EXPECT_EQ(U16(warp.second, 0), 3001);
    EXPECT_STREQ(reinterpret_cast<const char*>(warp.second.data() + 4), "127.0.0.1");
    const int secondPort = int(U32(warp.second, 20));
    EXPECT_GT(secondPort, 0);
    EXPECT_NE(secondPort, server.Port(kLinkField));

    // The login there is answered as on the first server, and the warp is confirmed right
    // behind the answer.
    const std::string accounts = ::testing::TempDir() + "standin-warp-accounts.csv";
    std::ofstream(accounts) << "pilot,sample,1001,0,2001,Lyra,1,8,3001,2400,300,2400,1000,500,100,400\n";
    setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    CStandinTestLink second(secondPort);
    ASSERT_TRUE(second.connected());
    second.Send(0x1204, PilotLogin());
    const auto confirmations = second.AwaitBodies(0x3607);
    ASSERT_EQ(confirmations.size(), 1u);
    ASSERT_EQ(confirmations[0].size(), 16u);
    EXPECT_EQ(confirmations[0][14], 1);
    // The first server's login confirms nothing.
    client.Send(0x1204, PilotLogin());
    const StandinMessages firstLogin = UntilFence(client);
    EXPECT_EQ(CountOf(firstLogin, 0x1205), 1u);
    EXPECT_EQ(CountOf(firstLogin, 0x3607), 0u);
    unsetenv("YVEX_STANDIN_ACCOUNTS");
}

TEST_F(StandinWarp, WarpGateDestinationsTakeOffAndShopWarp)
{
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    client.Send(0x3614, Body(4, 0));
    const auto list = client.Next();
    ASSERT_EQ(list.first, 0x3615);
    ASSERT_EQ(list.second.size(), 4u + 3u * 52u);
    EXPECT_EQ(U32(list.second, 0), 3u);
    EXPECT_EQ(U16(list.second, 4), 3001);
    EXPECT_STREQ(reinterpret_cast<const char*>(list.second.data() + 4 + 52 + 8), "Fort Helion");

    client.Send(0x3407, Body{});
    EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0x3408, Body{0, 0}}));

    client.Send(0x3616, Body{0xD1, 0x07, 0, 0, 0xBD, 2, 0, 0});
    const auto warp = client.Next();
    ASSERT_EQ(warp.first, 0x3603);
    EXPECT_EQ(U16(warp.second, 0), 2001);
}

TEST_F(StandinWarp, RefusedTakeOffAndChannelChoice)
{
    setenv("YVEX_STANDIN_TAKEOFF", "refuse", 1);
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    client.Send(0x3407, Body{});
    EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0x3408, Body{0x69, 0x24}}));
    client.Send(0x3611, Body{50, 0, 0, 0, 1, 2, 3, 4, 0xB9, 0x0B, 2, 0});
    const auto warp = client.Next();
    ASSERT_EQ(warp.first, 0x3603);
    EXPECT_EQ(U16(warp.second, 0), 3001);
}

}  // namespace
