// The stand-in's chat module against two clients on the codec of the client: the entry
// notice, the map line's return on the field link, whispers (echo, the reply pilot's answer
// after 300 ms, another client, an unknown name), the open and group channels, and a
// channel filter.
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

std::vector<std::vector<uint8_t>> BodiesOf(const StandinMessages& all, uint16_t type)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : all)
        if (m.first == type)
            out.push_back(m.second);
    return out;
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
    field.Collect(200);
    im.Collect(100);
    other.Collect(100);

    // The game entry's list request brings the notice.
    im.Send(T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING, {});
    EXPECT_EQ(BodiesOf(im.Collect(200), T_IC_CHAT_ALL), std::vector<std::vector<uint8_t>>{Line({"Server"}, "Hello, pilots.")});

    // Map and region lines come back on the same client's field link; commands do not.
    im.Send(T_IC_CHAT_MAP, Line({"Lyra"}, "hello"));
    im.Send(T_IC_CHAT_REGION, Line({"Lyra"}, "/who"));
    im.Send(T_IC_CHAT_REGION, Line({"Lyra"}, "#hi"));
    const StandinMessages returned = field.Collect(300);
    EXPECT_EQ(BodiesOf(returned, T_FC_CHAT_MAP), std::vector<std::vector<uint8_t>>{Line({"Lyra"}, "hello")});
    EXPECT_EQ(BodiesOf(returned, T_FC_CHAT_REGION), std::vector<std::vector<uint8_t>>{Line({"Lyra"}, "#hi")});

    // A whisper to the reply pilot: the echo at once, his answer after 300 ms.
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Wingman"}, "hi"));
    const StandinMessages early = im.Collect(150);
    EXPECT_EQ(BodiesOf(early, T_IC_CHAT_PTOP), std::vector<std::vector<uint8_t>>{Line({"Lyra", "Wingman"}, "hi")});
    const StandinMessages late = im.Collect(400);
    EXPECT_EQ(BodiesOf(late, T_IC_CHAT_PTOP), std::vector<std::vector<uint8_t>>{Line({"Wingman", "Lyra"}, "Copy: hi")});
    // Cut to 100 bytes with the zero.
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Wingman"}, std::string(98, 'x')));
    const auto longReply = BodiesOf(im.Collect(600), T_IC_CHAT_PTOP);
    ASSERT_EQ(longReply.size(), 2u);
    EXPECT_EQ(longReply[1], Line({"Wingman", "Lyra"}, "Copy: " + std::string(93, 'x')));

    // Another client by its character name; an unknown name is an error.
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Nova"}, "yo"));
    EXPECT_EQ(BodiesOf(other.Collect(200), T_IC_CHAT_PTOP), std::vector<std::vector<uint8_t>>{Line({"Lyra", "Nova"}, "yo")});
    im.Collect(100);
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Nobody"}, "yo"));
    const auto errors = BodiesOf(im.Collect(200), T_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    ErrorMessageBody error;
    ASSERT_EQ(errors[0].size(), sizeof error);
    std::memcpy(&error, errors[0].data(), sizeof error);
    EXPECT_EQ(error.failedType, T_IC_CHAT_PTOP);
    EXPECT_EQ(error.errorCode, ERR_COMMON_NO_SUCH_CHARACTER);
    EXPECT_EQ(error.closeConnection, 0u);

    // Open channels reach everyone, group channels only the sender here; a cleared sell bit
    // keeps the sell channel away.
    other.Send(T_IC_CHAT_CHANGE_CHAT_FLAG, {0xFD});
    other.Collect(150);   // the flag is kept before the lines arrive
    im.Send(T_IC_CHAT_ALL, Line({"Lyra"}, "all"));
    im.Send(T_IC_CHAT_PARTY, Line({"Lyra"}, "party"));
    im.Send(T_IC_CHAT_SELL_ALL, Line({"Lyra"}, "sell"));
    const StandinMessages mine = im.Collect(300), theirs = other.Collect(100);
    EXPECT_EQ(BodiesOf(mine, T_IC_CHAT_ALL).size(), 1u);
    EXPECT_EQ(BodiesOf(mine, T_IC_CHAT_PARTY).size(), 1u);
    EXPECT_EQ(BodiesOf(mine, T_IC_CHAT_SELL_ALL).size(), 1u);
    EXPECT_EQ(BodiesOf(theirs, T_IC_CHAT_ALL).size(), 1u);
    EXPECT_EQ(BodiesOf(theirs, T_IC_CHAT_PARTY).size(), 0u);
    EXPECT_EQ(BodiesOf(theirs, T_IC_CHAT_SELL_ALL).size(), 0u);

    server.Stop();
    unsetenv("YVEX_STANDIN_ACCOUNTS");
    unsetenv("YVEX_STANDIN_CHAT");
}
