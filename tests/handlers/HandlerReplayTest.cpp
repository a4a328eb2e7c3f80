// Received streams through the whole message handling: one message of every type on host
// states that vary what the handlers find, and captured stand-in sessions replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "net/MessageTypes.h"
#include "tests/handlers/HandlerFuzzInput.h"
#include "tests/handlers/HandlerFuzzSessions.h"
#include "tests/handlers/ReplayHost.h"
#include "tools/standin/StandinCapture.h"

namespace
{
// Host states: the usual one, nothing there, a city in character mode with the own index
// being the other character's and the monster's, quitting with no slot free and an
// out-of-range selection, and all maxima 0.
const uint8_t kVariations[][kReplayVariationBytes] = {
    {50, 0, 7, 0, 1, 1, 2, 0, 0, 2, 125, 100, 0, 10, 5, 0x0A},
    {50, 0, 3, 0x3E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0},
    {60, 0, 9, 0x41, 2, 2, 5, 0xFF, 0xFF, 3, 1, 1, 1, 10, 60, 0x47},
    {0x10, 0x27, 11, 0x80, 0, 4, 4, 2, 0, 1, 0, 0, 2, 0, 0x10, 0x0F},
};

std::string SourceDir()
{
    const char* dir = std::getenv("YVEX_SOURCE_DIR");
    return dir ? dir : ".";
}

std::map<uint16_t, int> TypesIn(const std::vector<uint8_t>& capture, int link)
{
    // Whole packets of one message each from the scripts and answers, except script packets:
    // count the first message of each packet, which is enough for the answers checked.
    std::map<uint16_t, int> types;
    size_t at = 0;
    CapturedPacket packet;
    while (NextCapturedPacket(capture.data(), capture.size(), &at, &packet))
        if (packet.link == link && packet.length >= 2)
            ++types[uint16_t(packet.payload[0] | (packet.payload[1] << 8))];
    return types;
}

std::vector<uint8_t> Body(const std::vector<uint8_t>& capture, uint16_t type, int nth)
{
    size_t at = 0;
    CapturedPacket packet;
    while (NextCapturedPacket(capture.data(), capture.size(), &at, &packet))
        if (packet.link == 0 && packet.length >= 2 && (packet.payload[0] | (packet.payload[1] << 8)) == type &&
            nth-- == 0)
            return std::vector<uint8_t>(packet.payload + 2, packet.payload + packet.length);
    return {};
}

uint16_t U16(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes.size() >= at + 2 ? uint16_t(bytes[at] | (bytes[at + 1] << 8)) : 0xFFFF;
}

size_t Count(const std::vector<uint16_t>& types, uint16_t type)
{
    return size_t(std::count(types.begin(), types.end(), type));
}

struct Captured
{
    std::vector<uint8_t> bytes;
    bool ok = false;
};

const Captured& Session(const char* name)
{
    static std::map<std::string, Captured> captures;
    Captured& captured = captures[name];
    if (!captured.ok) {
        for (const ScriptedSession& session : FuzzSeedSessions()) {
            if (std::string(session.name) != name)
                continue;
            std::string why;
            captured.ok = RunCaptureSession(SourceDir(), session.script, session.requests, 20000,
                                            &captured.bytes, &why);
            EXPECT_TRUE(captured.ok) << why;
        }
    }
    return captured;
}
}  // namespace

TEST(MessageReplay, OneMessageOfEveryTypeOnVaryingHosts)
{
    const auto seeds = OnePerTypeSeeds();
    ASSERT_FALSE(seeds.empty());
    for (const auto& variation : kVariations) {
        for (const auto& seed : seeds) {
            CReplayHost host;
            host.Vary(variation, sizeof variation);
            const size_t messages = ReplayCapture(host, seed.data() + kReplayVariationBytes,
                                                  seed.size() - kReplayVariationBytes);
            ASSERT_EQ(messages, 1u) << "type 0x" << std::hex << U16(seed, kReplayVariationBytes + 3);
            EXPECT_EQ(host.broken, 0u) << "type 0x" << std::hex << U16(seed, kReplayVariationBytes + 3);
            EXPECT_NE(std::memchr(host.record.name, 0, sizeof host.record.name), nullptr);
        }
        // The same through the fuzz input, as the fuzz target runs it.
        for (const auto& seed : seeds) {
            std::vector<uint8_t> input = seed;
            std::memcpy(input.data(), variation, kReplayVariationBytes);
            FuzzHandlerInput(input.data(), input.size());
        }
    }
}

TEST(MessageReplay, SplitterRefusalsAndClosedLinksStartNewConnections)
{
    CReplayHost host;
    // A message running past its packet: refused, nothing handled, the link ends.
    const uint8_t cut[] = {0x27, 0x32, 0x32, 0x00};
    EXPECT_EQ(ReplayPacket(host, 0, cut, sizeof cut), 0u);
    EXPECT_FALSE(host.fieldQueue.connected);
    // The next packet comes on a new connection and is handled.
    const uint8_t level[] = {0x27, 0x32, 0x32, 0x00, 0x05, 0x00};
    EXPECT_EQ(ReplayPacket(host, 0, level, sizeof level), 1u);
    EXPECT_TRUE(host.fieldQueue.connected);
    EXPECT_EQ(host.record.level, 5);
    // An unknown IM type ends the game and closes its link; the message behind it waits
    // with the closed connection and goes with it.
    const uint8_t unknown[] = {0x99, 0x89, 0x01, 0x02};
    EXPECT_EQ(ReplayPacket(host, 1, unknown, sizeof unknown), 1u);
    ASSERT_EQ(host.fatalTexts.size(), 1u);
    EXPECT_EQ(host.fatalTexts[0], "Terminating inexistant message type client TYPE[0x8999] : IUnknown");
    EXPECT_FALSE(host.imQueue.connected);
}

TEST(MessageReplay, CapturedGameSession)
{
    const Captured& game = Session("game");
    ASSERT_TRUE(game.ok);
    const auto field = TypesIn(game.bytes, 0);
    EXPECT_EQ(field.at(T_FC_CONNECT_LOGIN_OK), 1);
    EXPECT_EQ(field.at(T_FC_CHARACTER_GET_CHARACTER_OK), 1);
    EXPECT_EQ(field.at(T_FC_CHARACTER_GAMESTART_OK), 1);
    EXPECT_EQ(field.at(T_FC_INFO_GET_CURRENT_MAP_INFO_OK), 1);
    EXPECT_EQ(TypesIn(game.bytes, 1).at(T_IC_CONNECT_LOGIN_OK), 1);

    CReplayHost host;
    const uint8_t atSelection[kReplayVariationBytes] = {0, 0, 3, 0, 1, 1, 2, 0, 0, 2, 125, 100, 0, 10, 5, 0x0A};
    host.Vary(atSelection, sizeof atSelection);
    ReplayCapture(host, game.bytes.data(), game.bytes.size());
    EXPECT_EQ(host.broken, 0u);
    EXPECT_EQ(host.app.accountNumber, 1001u);
    EXPECT_STREQ(host.app.voiceServers.address[0], "127.0.0.1");
    // The login answer asks for the first character; the game start enters the field:
    // the IM lists and the map info; HP falling to 50 % and 30 % reports the body bits.
    EXPECT_EQ(Count(host.sentTypes, T_FC_CHARACTER_GET_CHARACTER), 1u);
    EXPECT_EQ(Count(host.sentTypes, T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING), 1u);
    EXPECT_EQ(Count(host.sentTypes, T_FC_INFO_GET_CURRENT_MAP_INFO), 1u);
    EXPECT_EQ(Count(host.sentTypes, T_FC_CHARACTER_CHANGE_BODYCONDITION), 2u);
    EXPECT_EQ(host.gameState, 7);
    const std::vector<std::string> expected = {
        "Your connection to the server has been lost. The game will now be terminated.",
        "Chatting server closed. Game will be terminated. Terminated at [7] T_IC_CONNECT_CLOSE",
        "Terminating inexistant message type client TYPE[0x8999] : IUnknown",
    };
    for (const std::string& text : expected)
        EXPECT_NE(std::find(host.fatalTexts.begin(), host.fatalTexts.end(), text), host.fatalTexts.end()) << text;
}

TEST(MessageReplay, CapturedCharacterScreens)
{
    const Captured& screens = Session("screens");
    ASSERT_TRUE(screens.ok);
    // Name taken, then a third character, then the fourth refused; a deletion; the own
    // game end answered with the same index.
    EXPECT_EQ(U16(Body(screens.bytes, T_ERROR, 0), 0), T_FC_CHARACTER_CREATE);
    EXPECT_EQ(U16(Body(screens.bytes, T_ERROR, 0), 2), 0x2003);
    EXPECT_EQ(Body(screens.bytes, T_FC_CHARACTER_CREATE_OK, 0).size(), 376u);
    EXPECT_EQ(U16(Body(screens.bytes, T_ERROR, 1), 2), 0x2000);
    EXPECT_EQ(TypesIn(screens.bytes, 0).at(T_FC_CHARACTER_DELETE_OK), 1);
    EXPECT_EQ(U16(Body(screens.bytes, T_FC_CHARACTER_GAMEEND_OK, 0), 0), 50);

    CReplayHost host;
    ReplayCapture(host, screens.bytes.data(), screens.bytes.size());
    EXPECT_EQ(host.broken, 0u);
    EXPECT_EQ(Count(host.sentTypes, T_FC_CHARACTER_GET_CHARACTER), 2u) << "after the login and the creation";
}

TEST(MessageReplay, CapturedRefusalsBeforeLogin)
{
    const Captured& refused = Session("refused");
    ASSERT_TRUE(refused.ok);
    const auto early = Body(refused.bytes, T_ERROR, 0);
    EXPECT_EQ(U16(early, 0), T_FC_CHARACTER_GET_CHARACTER);
    EXPECT_EQ(U16(early, 2), 0x2412);
    EXPECT_EQ(early[4], 0);
    const auto login = Body(refused.bytes, T_ERROR, 1);
    EXPECT_EQ(U16(login, 0), T_FC_CONNECT_LOGIN);
    EXPECT_EQ(U16(login, 2), 0x2412);
    EXPECT_EQ(login[4], 1);

    CReplayHost host;
    ReplayCapture(host, refused.bytes.data(), refused.bytes.size());
    // Each refusal ends the game with its text; the wrong login's close flag ends it once
    // more, and that later text is the one that shows.
    const std::vector<std::string> expected = {
        "Abnormal approach route. Exiting client.",
        "Abnormal approach route. Exiting client.",
        "Your connection to the server has been lost. The game will now be terminated.",
    };
    EXPECT_EQ(host.fatalTexts, expected);
}

TEST(MessageReplay, CapturedCommunitySession)
{
    const Captured& community = Session("community");
    ASSERT_TRUE(community.ok);
    const auto im = TypesIn(community.bytes, 1);
    for (uint16_t type : {T_IC_CHAT_FRIENDLIST_LOADING_OK, T_IC_CHAT_REJECTLIST_LOADING_OK, T_IC_GUILD_GET_GUILD_INFO_OK,
                          T_IC_GUILD_GET_GUILD_MEMBER_LIST_OK, T_IC_PARTY_PUT_ALL_MEMBER})
        EXPECT_EQ(im.count(type), 1u) << std::hex << type;
    const auto field = TypesIn(community.bytes, 0);
    for (uint16_t type : {T_FC_PARTY_UPDATE_MEMBER_INFO_HP, T_FC_BATTLE_REQUEST_P2P_PK_OK, T_FC_CHARACTER_CHANGE_PKPOINT})
        EXPECT_EQ(field.count(type), 1u) << std::hex << type;

    CReplayHost host;
    ReplayCapture(host, community.bytes.data(), community.bytes.size());
    EXPECT_EQ(host.broken, 0u);
    // The own character's PK points and duel counters.
    EXPECT_EQ(host.record.fame, 900);
    EXPECT_EQ(host.record.pkWins, 3);
    EXPECT_EQ(host.record.pkLosses, 1);
}
