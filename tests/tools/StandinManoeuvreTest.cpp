// The stand-in's roll answer: a raw roll request is granted at once for the client index
// of the craft's position reports, with the request's pose and its roll byte echoed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"

TEST(StandinManoeuvre, GrantsARollForTheReportingCraft)
{
    const std::string folder = ::testing::TempDir() + "standin-roll-" + std::to_string(std::random_device()());
    ASSERT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
    StandinOptions options = TestStandinOptions(folder + "/standin");
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink client(server.Port(kLinkField));
    ASSERT_TRUE(client.connected());

    // A position report of client 0x0321, then a left roll request.
    StandinBody report(24, 0);
    report[0] = 0x21;
    report[1] = 0x03;
    client.Send(0x3B00, report);
    StandinBody request;
    for (int i = 0; i < 18; ++i)
        request.push_back(uint8_t(0x40 + i));
    request.push_back(1);
    request.push_back(0);
    client.Send(0x3B10, request);
    const StandinMessages untilRoll = client.Await(0x3B11);
    ASSERT_FALSE(untilRoll.empty());
    std::pair<uint16_t, StandinBody> answer = untilRoll.back();
    ASSERT_EQ(answer.first, 0x3B11);
    StandinBody expected = {0x21, 0x03};
    expected.insert(expected.end(), request.begin(), request.begin() + 18);
    expected.push_back(1);
    expected.push_back(0);
    EXPECT_EQ(answer.second, expected);

    request[18] = 0;   // a right roll
    client.Send(0x3B10, request);
    answer = client.Next();
    ASSERT_EQ(answer.first, 0x3B11);
    EXPECT_EQ(answer.second[20], 0);
    server.Stop();
}
