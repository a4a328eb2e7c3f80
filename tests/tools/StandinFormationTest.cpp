// The stand-in's formation answers against one client's two links on the codec of the
// client: creation answered on the field link, Wingman's acceptance on the IM link, Rook's
// refusal, an unknown pilot's error, the member list, party chat to the formation, and the
// leave, shape, expel and delegation answers. Each step waits for the answer it checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "handlers/MessageBodies.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"
#include "tests/tools/StandinTestLink.h"

namespace standinformation {

std::vector<uint8_t> FirstOf(const StandinMessages& all, uint16_t type)
{
    for (const auto& m : all)
        if (m.first == type)
            return m.second;
    return {};
}

std::vector<uint8_t> Name(const char* name)
{
    std::vector<uint8_t> body(20, 0);
    std::memcpy(body.data(), name, std::strlen(name));
    return body;
}

template <class T>
T At(const std::vector<uint8_t>& body, size_t offset)
{
    T value{};
    if (body.size() >= offset + sizeof value)
        std::memcpy(&value, body.data() + offset, sizeof value);
    return value;
}

// Logs both links of a new client in as the sample pilot Lyra.
void LogIn(CStandinTestLink& field, CStandinTestLink& im)
{
    MsgFcConnectLogin login = {};
    std::memcpy(login.accountName, "pilot", 5);
    std::memcpy(login.secondText, "sample", 6);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&login);
    field.Send(T_FC_CONNECT_LOGIN, std::vector<uint8_t>(bytes, bytes + sizeof login));
    std::vector<uint8_t> imLogin(94, 0);
    std::memcpy(imLogin.data(), "pilot", 5);
    std::memcpy(imLogin.data() + 40, "Lyra", 4);
    std::memcpy(imLogin.data() + 60, "sample", 6);
    im.Send(T_IC_CONNECT_LOGIN, imLogin);
    ASSERT_EQ(CountOf(field.Await(T_FC_CONNECT_LOGIN_OK), T_FC_CONNECT_LOGIN_OK), 1u);
    ASSERT_EQ(CountOf(im.Await(T_IC_CONNECT_LOGIN_OK), T_IC_CONNECT_LOGIN_OK), 1u);
}

// The same for the IM link: the scripted formation's members are asked for.
void SettleIm(CStandinTestLink& im)
{
    const uint64_t scripted = 0x0000990000000005ULL;
    im.Send(T_IC_PARTY_GET_ALL_MEMBER, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&scripted),
                                                            reinterpret_cast<const uint8_t*>(&scripted) + 8));
    ASSERT_EQ(CountOf(im.Await(T_IC_PARTY_PUT_ALL_MEMBER), T_IC_PARTY_PUT_ALL_MEMBER), 1u);
}

// Waits until the stand-in has handled everything sent on the field link so far: an
// invitation of an unknown pilot is answered with an error, after what came before it.
void Settle(CStandinTestLink& field)
{
    field.Send(T_FC_PARTY_REQUEST_INVITE, Name("Nobody"));
    ASSERT_EQ(CountOf(field.Await(T_ERROR), T_ERROR), 1u);
}

TEST(StandinFormation, CreatesInvitesAndAnswersTheFormationRequests)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string accounts = dir + "standin-formation-accounts-" + tag + ".csv";
    std::ofstream(accounts) << "pilot,sample,1001,0,2001,Lyra,1,8,3001,2400,300,2400,1000,500,100,400\n";
    setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    StandinOptions options = TestStandinOptions(dir + "standin-formation-" + tag);
    options.ports[kLinkField] = 0;
    options.ports[kLinkIm] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();

    CStandinTestLink field(server.Port(kLinkField), 50), im(server.Port(kLinkIm), 50);
    ASSERT_TRUE(field.connected() && im.connected());
    ASSERT_NO_FATAL_FAILURE(LogIn(field, im));

    // Creation on the IM link is answered with the new id on the field link.
    const uint32_t own = 2001;
    im.Send(T_IC_PARTY_CREATE, {uint8_t(own), uint8_t(own >> 8), 0, 0});
    const std::vector<uint8_t> created = FirstOf(field.Await(T_FC_PARTY_CREATE_OK), T_FC_PARTY_CREATE_OK);
    ASSERT_EQ(created.size(), 8u);
    const uint64_t id = At<uint64_t>(created, 0);
    EXPECT_NE(id, 0u);

    // Wingman (any case) accepts on the IM link with his member record.
    field.Send(T_FC_PARTY_REQUEST_INVITE, Name("wingMAN"));
    const std::vector<uint8_t> accepted = FirstOf(im.Await(T_IC_PARTY_ACCEPT_INVITE_OK), T_IC_PARTY_ACCEPT_INVITE_OK);
    ASSERT_EQ(accepted.size(), 48u);
    EXPECT_EQ(At<uint64_t>(accepted, 0), id);
    EXPECT_EQ(At<uint32_t>(accepted, 8), 3104u);
    EXPECT_STREQ(reinterpret_cast<const char*>(accepted.data() + 12), "Wingman");
    EXPECT_EQ(At<uint16_t>(accepted, 40), 3001);

    // Rook refuses on the field link; an unknown pilot is an error.
    field.Send(T_FC_PARTY_REQUEST_INVITE, Name("Rook"));
    const std::vector<uint8_t> refused = FirstOf(field.Await(T_FC_PARTY_REJECT_INVITE_OK), T_FC_PARTY_REJECT_INVITE_OK);
    ASSERT_EQ(refused.size(), 32u);
    EXPECT_EQ(At<uint64_t>(refused, 0), id);
    EXPECT_STREQ(reinterpret_cast<const char*>(refused.data() + 8), "Rook");
    field.Send(T_FC_PARTY_REQUEST_INVITE, Name("Nobody"));
    const std::vector<uint8_t> error = FirstOf(field.Await(T_ERROR), T_ERROR);
    ASSERT_EQ(error.size(), sizeof(ErrorMessageBody));
    EXPECT_EQ(At<uint16_t>(error, 0), 0x3C01);
    EXPECT_EQ(At<uint16_t>(error, 2), 0x2002);

    // Asked for its members, the formation names its leader and Wingman, who joined.
    const std::vector<uint8_t> idBytes(reinterpret_cast<const uint8_t*>(&id), reinterpret_cast<const uint8_t*>(&id) + 8);
    im.Send(T_IC_PARTY_GET_ALL_MEMBER, idBytes);
    const std::vector<uint8_t> all = FirstOf(im.Await(T_IC_PARTY_PUT_ALL_MEMBER), T_IC_PARTY_PUT_ALL_MEMBER);
    ASSERT_EQ(all.size(), 16u + 36u);
    EXPECT_EQ(At<uint64_t>(all, 0), id);
    EXPECT_EQ(At<uint32_t>(all, 8), own);
    EXPECT_EQ(At<uint32_t>(all, 12), 1u);
    EXPECT_EQ(At<uint32_t>(all, 16), 3104u);
    EXPECT_STREQ(reinterpret_cast<const char*>(all.data() + 20), "Wingman");
    EXPECT_EQ(At<uint16_t>(all, 16 + 32), 3001);
    EXPECT_EQ(At<uint16_t>(all, 16 + 34), 1);

    // Party chat goes to the formation's links, here the sender's own.
    std::vector<uint8_t> chat = Name("Lyra");
    chat.push_back(3);
    chat.insert(chat.end(), {'h', 'i', 0});
    im.Send(T_IC_CHAT_PARTY, chat);
    EXPECT_EQ(FirstOf(im.Await(T_IC_CHAT_PARTY), T_IC_CHAT_PARTY), chat);

    // The shape, an expel and a delegation come back with their numbers.
    std::vector<uint8_t> shape(16, 0);
    std::memcpy(shape.data(), &id, 8);
    shape[8] = 4;
    im.Send(T_IC_PARTY_CHANGE_FLIGHT_FORMATION, shape);
    const std::vector<uint8_t> shaped = FirstOf(im.Await(T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK), T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK);
    ASSERT_EQ(shaped.size(), 16u);
    EXPECT_EQ(shaped[8], 4);
    std::vector<uint8_t> ban(16, 0);
    std::memcpy(ban.data(), &id, 8);
    ban[8] = 0x20;
    ban[9] = 0x0C;   // 3104
    im.Send(T_IC_PARTY_BAN_MEMBER, ban);
    const std::vector<uint8_t> banned = FirstOf(im.Await(T_IC_PARTY_BAN_MEMBER_OK), T_IC_PARTY_BAN_MEMBER_OK);
    ASSERT_EQ(banned.size(), 16u);
    EXPECT_EQ(At<uint32_t>(banned, 8), 3104u);
    std::vector<uint8_t> transfer(16, 0);
    std::memcpy(transfer.data(), &id, 8);
    std::memcpy(transfer.data() + 8, &own, 4);
    transfer[12] = 0x20;
    transfer[13] = 0x0C;
    im.Send(T_IC_PARTY_TRANSFER_MASTER, transfer);
    const std::vector<uint8_t> transferred = FirstOf(im.Await(T_IC_PARTY_TRANSFER_MASTER_OK), T_IC_PARTY_TRANSFER_MASTER_OK);
    ASSERT_EQ(transferred.size(), 16u);
    EXPECT_EQ(At<uint32_t>(transferred, 12), 3104u);

    // Leaving names the own number.
    im.Send(T_IC_PARTY_LEAVE, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&id),
                                                   reinterpret_cast<const uint8_t*>(&id) + 8));
    const std::vector<uint8_t> left = FirstOf(im.Await(T_IC_PARTY_LEAVE_OK), T_IC_PARTY_LEAVE_OK);
    ASSERT_EQ(left.size(), 16u);
    EXPECT_EQ(At<uint64_t>(left, 0), id);
    EXPECT_EQ(At<uint32_t>(left, 8), own);

    // A formation the client was put into by a script is Wingman's.
    const uint64_t scripted = 0x0000990000000005ULL;
    im.Send(T_IC_PARTY_GET_ALL_MEMBER, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&scripted),
                                                            reinterpret_cast<const uint8_t*>(&scripted) + 8));
    const std::vector<uint8_t> led = FirstOf(im.Await(T_IC_PARTY_PUT_ALL_MEMBER), T_IC_PARTY_PUT_ALL_MEMBER);
    ASSERT_EQ(led.size(), 16u + 36u);
    EXPECT_EQ(At<uint64_t>(led, 0), scripted);
    EXPECT_EQ(At<uint32_t>(led, 8), 3104u);
    EXPECT_EQ(At<uint32_t>(led, 16), 3104u);
}

// The own craft's report at a point.
StandinBody ReportAt(int16_t x, int16_t y, int16_t z)
{
    StandinBody move = OwnCraftReport();
    const int16_t at[3] = {x, y, z};
    std::memcpy(move.data() + 6, at, sizeof at);
    return move;
}

// Wingman's own formation as its file describes it: its pilots after him in the member
// list and its flight shape; a member asking for a flight position flies after the file's
// pilots, and while it flies the unit play logs where each of its position reports lies in
// Wingman's frame, until it cancels.
TEST(StandinFormation, PlaysWingmansFormationFlight)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string accounts = dir + "standin-flight-accounts-" + tag + ".csv";
    std::ofstream(accounts) << "pilot,sample,1001,0,2001,Lyra,1,8,3001,2400,300,2400,1000,500,100,400\n";
    const std::string formation = dir + "standin-flight-formation-" + tag + ".csv";
    std::ofstream(formation) << "# Wingman's formation\nshape,1\nmember,3101,Vega,3001,1\n";
    // Wingman hovering 100 ahead (+z) of the craft's first report, heading +z.
    const std::string units = dir + "standin-flight-units-" + tag + ".csv";
    std::ofstream(units) << "map,3001,1\ncharacter,63,3104,Wingman,2,1,0,7010010,7000010,0,0,0,0,100,0,100000,\n";
    setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    setenv("YVEX_STANDIN_FORMATION", formation.c_str(), 1);
    setenv("YVEX_STANDIN_UNITS", units.c_str(), 1);
    const std::string stem = dir + "standin-flight-" + tag;
    StandinOptions options = TestStandinOptions(stem);
    options.ports[kLinkField] = 0;
    options.ports[kLinkIm] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    CStandinTestLink field(server.Port(kLinkField), 50), im(server.Port(kLinkIm), 50);
    ASSERT_TRUE(field.connected() && im.connected());
    ASSERT_NO_FATAL_FAILURE(LogIn(field, im));
    field.Send(T_FC_MOVE, ReportAt(1000, 50, 2000));
    Settle(field);

    const uint64_t scripted = 0x0000990000000005ULL;
    im.Send(T_IC_PARTY_GET_ALL_MEMBER, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&scripted),
                                                            reinterpret_cast<const uint8_t*>(&scripted) + 8));
    StandinMessages answers;
    ASSERT_TRUE(im.CollectUntil(&answers, [](const StandinMessages& all) {
        return CountOf(all, T_IC_PARTY_PUT_ALL_MEMBER) > 0 && CountOf(all, T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK) > 0;
    }));
    const std::vector<uint8_t> led = FirstOf(answers, T_IC_PARTY_PUT_ALL_MEMBER);
    ASSERT_EQ(led.size(), 16u + 2u * 36u);
    EXPECT_EQ(At<uint32_t>(led, 8), 3104u);
    EXPECT_EQ(At<uint32_t>(led, 12), 2u);
    EXPECT_EQ(At<uint32_t>(led, 16), 3104u);
    EXPECT_EQ(At<uint32_t>(led, 52), 3101u);
    EXPECT_STREQ(reinterpret_cast<const char*>(led.data() + 56), "Vega");
    EXPECT_EQ(At<uint16_t>(led, 52 + 32), 3001);
    EXPECT_EQ(At<uint16_t>(led, 52 + 34), 1);
    const std::vector<uint8_t> shape = FirstOf(answers, T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK);
    ASSERT_EQ(shape.size(), 16u);
    EXPECT_EQ(At<uint64_t>(shape, 0), scripted);
    EXPECT_EQ(shape[8], 1);

    // Before flying, the reports are not placed in Wingman's frame.
    field.Send(T_FC_MOVE, ReportAt(1000, 50, 2070));
    Settle(field);
    const uint32_t own = 2001;
    im.Send(T_IC_PARTY_GET_FLIGHT_POSITION, {uint8_t(own), uint8_t(own >> 8), 0, 0});
    const std::vector<uint8_t> slots = FirstOf(im.Await(T_IC_PARTY_ALL_FLIGHT_POSITION), T_IC_PARTY_ALL_FLIGHT_POSITION);
    ASSERT_EQ(slots.size(), 20u);
    EXPECT_EQ(At<uint32_t>(slots, 0), 3101u) << "the file's pilot first";
    EXPECT_EQ(At<uint32_t>(slots, 4), own);
    EXPECT_EQ(At<uint32_t>(slots, 8) + At<uint32_t>(slots, 12) + At<uint32_t>(slots, 16), 0u);
    // 30 behind him, then 20 to his side (his side vector is up x forward, here +x).
    field.Send(T_FC_MOVE, ReportAt(1000, 50, 2070));
    field.Send(T_FC_MOVE, ReportAt(1020, 55, 2085));
    Settle(field);
    im.Send(T_IC_PARTY_CANCEL_FLIGHT_POSITION, {uint8_t(own), uint8_t(own >> 8), 0, 0});
    SettleIm(im);
    field.Send(T_FC_MOVE, ReportAt(1000, 50, 2070));
    Settle(field);
    server.Stop();
    unsetenv("YVEX_STANDIN_FORMATION");
    unsetenv("YVEX_STANDIN_UNITS");

    std::ifstream logFile(stem + ".log");
    std::vector<std::string> placed;
    for (std::string line; std::getline(logFile, line);)
        if (line.find("formation flight: ") != std::string::npos)
            placed.push_back(line.substr(line.find("formation flight: ")));
    EXPECT_EQ(placed, (std::vector<std::string>{"formation flight: 2001 at (-30.0, 0.0, 0.0) of leader 3104",
                                                "formation flight: 2001 at (-15.0, 20.0, 5.0) of leader 3104"}));
}

}  // namespace standinformation
