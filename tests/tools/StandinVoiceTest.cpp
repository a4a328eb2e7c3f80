// The stand-in's voice-call relay: a call request for a voice pilot of voice.csv gets its
// character number as the call word, anybody else 4097; the call offer is accepted, found
// busy or refused by the pilot's row; a group call request is opened at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"

namespace {

using Body = StandinBody;

// Each value becomes four bytes, lowest first, whatever the host's own byte order: 3104 (0x0C20)
// is stored as 20 0C 00 00.
Body U32s(std::initializer_list<uint32_t> values)
{
    Body body;
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(value >> (8 * i)));
    return body;
}

// The field stays 20 bytes long whatever the name, with zeros behind it: "Wingman" fills seven and
// leaves thirteen. The copy has no bound of its own, so a name may have at most 20 characters.
Body Name(const char* name)
{
    Body field(20, 0);
    std::memcpy(field.data(), name, std::strlen(name));
    return field;
}

// The first body is taken by value, so the caller's own stays as it was and the same body may be
// passed twice.
Body Cat(Body a, const Body& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(StandinVoice, RelaysCallsByThePilotsRows)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    // The random tag gives each run its own folder, so the log searched at the end holds no lines
    // of an earlier run.
    const std::string folder = dir + "standin-voice-" + tag;
    ASSERT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
    std::ofstream(folder + "/units.csv") << "map,3001,1\n";
    std::ofstream(folder + "/voice.csv") << "# voice pilots\n"
                                            "voice,Wingman,3104,answer\n"
                                            "voice,Vega,3101,busy\n"
                                            "voice,Orin,3102,refuse\n";
    // No path to voice.csv is passed anywhere, so keep its name and its place beside units.csv.
    // The variable is set before the server starts.
    setenv("YVEX_STANDIN_UNITS", (folder + "/units.csv").c_str(), 1);
    StandinOptions options = TestStandinOptions(folder + "/standin");
    // Port 0 lets the system pick a free port; the client then asks the server which one it got.
    options.ports[kLinkIm] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();

    {
        // The inner block closes this client before the server is stopped.
        CStandinTestLink client(server.Port(kLinkIm));
        ASSERT_TRUE(client.connected());
        client.Send(0xD000, Name("Wingman"));
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD001, U32s({3104})}));
        client.Send(0xD000, Name("Nobody"));
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD0FF, U32s({4097, 0})}));

        // The offer: own number, call word, own name.
        auto offer = [](uint32_t word) { return Cat(U32s({2001, word}), Name("Lyra")); };
        // An offer is 28 bytes: two four-byte numbers, then the 20-byte name.
        client.Send(0xD010, offer(3104));
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD011, U32s({0, 0x1234})}));
        client.Send(0xD010, offer(3101));
        // A failed offer comes back as the reason and then the call word, 4099 for busy and 4100
        // for refused.
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD0FF, U32s({4099, 3101})}));
        client.Send(0xD010, offer(3102));
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD0FF, U32s({4100, 3102})}));

        // The answer carries the request's byte back, so both values are tried.
        client.Send(0xD080, Body{1});
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD081, Body{1}}));
        client.Send(0xD080, Body{0});
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD081, Body{0}}));

        // Only logged: nothing comes back before the answer to a request sent after them.
        client.Send(0xD011, U32s({2001, 3104}));
        client.Send(0xD012, U32s({3104}));
        client.Send(0xD082, Body{1});
        // These eight bytes are the size looked for in the log below.
        client.Send(0xD083, Body{1, 0, 0, 0, 4, 3, 2, 1});
        client.Send(0xD085, Body{1});
        client.Send(0xD0FF, U32s({4100, 3104}));
        client.Send(0xD080, Body{1});
        EXPECT_EQ(client.Next(), (std::pair<uint16_t, Body>{0xD081, Body{1}}));
    }
    server.Stop();
    const std::string log = [&] {
        std::ifstream in(folder + "/standin.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    EXPECT_NE(log.find("(0xD083) 8 bytes"), std::string::npos) << log;
    // The whole log is searched, so one unrecognised message anywhere in the run fails the test.
    EXPECT_EQ(log.find("unknown"), std::string::npos) << log;
    // The environment belongs to the whole process, and later tests would inherit the setting.
    unsetenv("YVEX_STANDIN_UNITS");
}
