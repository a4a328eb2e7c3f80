// The stand-in's chat module against two clients on the codec of the client: the entry
// notice, the map line's return on the field link, whispers (echo, the reply pilot's answer
// after 300 ms, another client, an unknown name), the open and group channels, and a
// channel filter. Each step waits for the answers it checks; what must not come is looked
// for before a later answer on the same link (the unknown pilot's error) that proves the
// stand-in has handled everything sent before it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "handlers/MessageBodies.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"
#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"

namespace {

std::vector<uint8_t> Names(std::initializer_list<const char*> names)
{
    std::vector<uint8_t> body;
    for (const char* name : names) {
        const size_t at = body.size();
        body.resize(at + 20, 0);
        std::memcpy(body.data() + at, name, std::strlen(name));
    }
    return body;
}

std::vector<uint8_t> Line(std::initializer_list<const char*> names, const std::string& text)
{
    std::vector<uint8_t> body = Names(names);
    body.push_back(uint8_t(text.size() + 1));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return body;
}

void ImLogin(CStandinTestLink& link, const char* account, const char* character)
{
    std::vector<uint8_t> body(94, 0);
    std::memcpy(body.data(), account, std::strlen(account));
    std::memcpy(body.data() + 40, character, std::strlen(character));
    std::memcpy(body.data() + 60, "sample", 6);
    link.Send(T_IC_CONNECT_LOGIN, body);
}

void FieldLogin(CStandinTestLink& link, const char* account)
{
    MsgFcConnectLogin login = {};
    std::memcpy(login.accountName, account, std::strlen(account));
    std::memcpy(login.secondText, "sample", 6);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&login);
    link.Send(T_FC_CONNECT_LOGIN, std::vector<uint8_t>(bytes, bytes + sizeof login));
}

// A whisper to nobody: the stand-in answers the sender with an error once it has handled
// everything that link sent before.
void SendFence(CStandinTestLink& link, const char* own)
{
    link.Send(T_IC_CHAT_PTOP, Line({own, "Nobody"}, "fence"));
}

}  // namespace

TEST(StandinChat, RelaysWhispersAndTheNotice)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string accounts = dir + "standin-chat-accounts-" + tag + ".csv";
    std::ofstream(accounts) << "pilot,sample,1001,0,2001,Lyra,1,8,3001,2400,300,2400,1000,500,100,400\n"
                               "second,sample,1003,0,2003,Nova,1,8,3001,2400,300,2400,1000,500,100,400\n";
    const std::string chat = dir + "standin-chat-" + tag + ".txt";
    std::ofstream(chat) << "# test chat\nnotice,Hello, pilots.\nreply,Wingman\n";
    setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    setenv("YVEX_STANDIN_CHAT", chat.c_str(), 1);
    StandinOptions options = TestStandinOptions(dir + "standin-chat-" + tag);
    options.ports[kLinkField] = 0;
    options.ports[kLinkIm] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();

    CStandinTestLink field(server.Port(kLinkField), 50), im(server.Port(kLinkIm), 50), other(server.Port(kLinkIm), 50);
    ASSERT_TRUE(field.connected() && im.connected() && other.connected());
    FieldLogin(field, "pilot");
    ImLogin(im, "pilot", "Lyra");
    ImLogin(other, "second", "Nova");
    ASSERT_EQ(CountOf(field.Await(T_FC_CONNECT_LOGIN_OK), T_FC_CONNECT_LOGIN_OK), 1u);
    ASSERT_EQ(CountOf(im.Await(T_IC_CONNECT_LOGIN_OK), T_IC_CONNECT_LOGIN_OK), 1u);
    ASSERT_EQ(CountOf(other.Await(T_IC_CONNECT_LOGIN_OK), T_IC_CONNECT_LOGIN_OK), 1u);

    // The game entry's list request brings the notice.
    im.Send(T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING, {});
    EXPECT_EQ(im.AwaitBodies(T_IC_CHAT_ALL), std::vector<std::vector<uint8_t>>{Line({"Server"}, "Hello, pilots.")});

    // Map and region lines come back on the same client's field link; commands do not (the
    // command was sent between them, so it would come before the region line).
    im.Send(T_IC_CHAT_MAP, Line({"Lyra"}, "hello"));
    im.Send(T_IC_CHAT_REGION, Line({"Lyra"}, "/who"));
    im.Send(T_IC_CHAT_REGION, Line({"Lyra"}, "#hi"));
    const StandinMessages returned = field.Await(T_FC_CHAT_REGION);
    EXPECT_EQ(BodiesOf(returned, T_FC_CHAT_MAP), std::vector<std::vector<uint8_t>>{Line({"Lyra"}, "hello")});
    EXPECT_EQ(BodiesOf(returned, T_FC_CHAT_REGION), std::vector<std::vector<uint8_t>>{Line({"Lyra"}, "#hi")});

    // A whisper to the reply pilot: the echo at once, his answer no sooner than 300 ms
    // after it was sent (a bound from below: a loaded machine only makes it later).
    const auto sent = std::chrono::steady_clock::now();
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Wingman"}, "hi"));
    const auto whispers = im.AwaitBodies(T_IC_CHAT_PTOP, 2);
    const auto waited = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(whispers, (std::vector<std::vector<uint8_t>>{Line({"Lyra", "Wingman"}, "hi"),
                                                           Line({"Wingman", "Lyra"}, "Copy: hi")}));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 290);
    // Cut to 100 bytes with the zero.
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Wingman"}, std::string(98, 'x')));
    const auto longReply = im.AwaitBodies(T_IC_CHAT_PTOP, 2);
    ASSERT_EQ(longReply.size(), 2u);
    EXPECT_EQ(longReply[1], Line({"Wingman", "Lyra"}, "Copy: " + std::string(93, 'x')));

    // Another client by its character name; an unknown name is an error.
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Nova"}, "yo"));
    EXPECT_EQ(other.AwaitBodies(T_IC_CHAT_PTOP), std::vector<std::vector<uint8_t>>{Line({"Lyra", "Nova"}, "yo")});
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Nobody"}, "yo"));
    const StandinMessages toNobody = im.Await(T_ERROR);
    EXPECT_EQ(BodiesOf(toNobody, T_IC_CHAT_PTOP), (std::vector<std::vector<uint8_t>>{Line({"Lyra", "Nova"}, "yo"),
                                                                                     Line({"Lyra", "Nobody"}, "yo")}));
    const auto errors = BodiesOf(toNobody, T_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    ErrorMessageBody error;
    ASSERT_EQ(errors[0].size(), sizeof error);
    std::memcpy(&error, errors[0].data(), sizeof error);
    EXPECT_EQ(error.failedType, T_IC_CHAT_PTOP);
    EXPECT_EQ(error.errorCode, ERR_COMMON_NO_SUCH_CHARACTER);
    EXPECT_EQ(error.closeConnection, 0u);

    // Open channels reach everyone, group channels only the sender here; a cleared sell bit
    // keeps the sell channel away. The flag is kept before the lines are sent: the error
    // that follows it on the same link shows it was handled.
    other.Send(T_IC_CHAT_CHANGE_CHAT_FLAG, {0xFD});
    SendFence(other, "Nova");
    ASSERT_EQ(CountOf(other.Await(T_ERROR), T_ERROR), 1u);
    im.Send(T_IC_CHAT_ALL, Line({"Lyra"}, "all"));
    im.Send(T_IC_CHAT_PARTY, Line({"Lyra"}, "party"));
    im.Send(T_IC_CHAT_SELL_ALL, Line({"Lyra"}, "sell"));
    const StandinMessages mine = im.Await(T_IC_CHAT_SELL_ALL);
    EXPECT_EQ(CountOf(mine, T_IC_CHAT_ALL), 1u);
    EXPECT_EQ(CountOf(mine, T_IC_CHAT_PARTY), 1u);
    EXPECT_EQ(CountOf(mine, T_IC_CHAT_SELL_ALL), 1u);
    // The sender has all three back, so every relay of them went out before the other
    // client's error answer below.
    SendFence(other, "Nova");
    const StandinMessages theirs = other.Await(T_ERROR);
    EXPECT_EQ(CountOf(theirs, T_ERROR), 1u);
    EXPECT_EQ(CountOf(theirs, T_IC_CHAT_ALL), 1u);
    EXPECT_EQ(CountOf(theirs, T_IC_CHAT_PARTY), 0u);
    EXPECT_EQ(CountOf(theirs, T_IC_CHAT_SELL_ALL), 0u);

    server.Stop();
    unsetenv("YVEX_STANDIN_ACCOUNTS");
    unsetenv("YVEX_STANDIN_CHAT");
}
