// The stand-in's chat module against two clients on the codec of the client: the entry
// notice, the map line's return on the field link, whispers (echo, the reply pilot's answer
// after 300 ms, another client, an unknown name), the open and group channels, and a
// channel filter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "handlers/MessageBodies.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"
#include "net/PacketSequence.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"
#include "tools/standin/StandinServer.h"

namespace {

using ChatReceived = std::vector<std::pair<uint16_t, std::vector<uint8_t>>>;

class CChatLink
{
public:
    explicit CChatLink(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{0, 50000};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const int yes = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~CChatLink() { ::close(m_fd); }
    bool connected() const { return m_connected; }

    void Send(uint16_t type, const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> payload;
        PutU16(payload, type);
        payload.insert(payload.end(), body.begin(), body.end());
        CSendBuffer buffer{};
        buffer.Encode(payload.data(), int(payload.size()), 1, m_sequence);
        m_sequence = NextSequence(m_sequence);
        ::send(m_fd, buffer.frame, size_t(buffer.totalLength), MSG_NOSIGNAL);
    }
    // Every message that arrives within `ms`.
    ChatReceived Collect(int ms)
    {
        ChatReceived out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            uint8_t bytes[1500];
            const ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
            if (n > 0)
                m_state.Feed(bytes, int(n), m_sink);
            for (const ReceivedPacket& p : m_sink.packets)
                if (p.payload.size() >= 2)
                    out.push_back({uint16_t(p.payload[0] | (p.payload[1] << 8)),
                                   std::vector<uint8_t>(p.payload.begin() + 2, p.payload.end())});
            m_sink.packets.clear();
        }
        return out;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    uint8_t m_sequence = 0x91;
    CReceiveState m_state;
    CPacketCollector m_sink;
};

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

std::vector<std::vector<uint8_t>> BodiesOf(const ChatReceived& all, uint16_t type)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : all)
        if (m.first == type)
            out.push_back(m.second);
    return out;
}

void ImLogin(CChatLink& link, const char* account, const char* character)
{
    std::vector<uint8_t> body(94, 0);
    std::memcpy(body.data(), account, std::strlen(account));
    std::memcpy(body.data() + 40, character, std::strlen(character));
    std::memcpy(body.data() + 60, "sample", 6);
    link.Send(T_IC_CONNECT_LOGIN, body);
}

void FieldLogin(CChatLink& link, const char* account)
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
    InstallTestKeyTable();
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string accounts = dir + "standin-chat-accounts-" + tag + ".csv";
    std::ofstream(accounts) << "pilot,sample,1001,0,2001,Lyra,1,8,3001,2400,300,2400,1000,500,100,400\n"
                               "second,sample,1003,0,2003,Nova,1,8,3001,2400,300,2400,1000,500,100,400\n";
    const std::string chat = dir + "standin-chat-" + tag + ".txt";
    std::ofstream(chat) << "# test chat\nnotice,Hello, pilots.\nreply,Wingman\n";
    setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    setenv("YVEX_STANDIN_CHAT", chat.c_str(), 1);
    const std::string keys = dir + "standin-chat-keys-" + tag + ".ini";
    {
        std::ofstream out(keys);
        static const char kDigits[] = "0123456789ABCDEF";
        out << "PacketKeyTable = ";
        for (int i = 0; i < 128; ++i)
            out << kDigits[TestKeyTable()[i] >> 4] << kDigits[TestKeyTable()[i] & 15];
        out << "\n";
    }
    StandinOptions options;
    options.ports[kLinkField] = 0;
    options.ports[kLinkIm] = 0;
    options.keysPath = keys;
    options.logPath = dir + "standin-chat-" + tag + ".log";
    CStandinServer server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    std::thread thread([&server] { server.Run(); });

    CChatLink field(server.Port(kLinkField)), im(server.Port(kLinkIm)), other(server.Port(kLinkIm));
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
    const ChatReceived returned = field.Collect(300);
    EXPECT_EQ(BodiesOf(returned, T_FC_CHAT_MAP), std::vector<std::vector<uint8_t>>{Line({"Lyra"}, "hello")});
    EXPECT_EQ(BodiesOf(returned, T_FC_CHAT_REGION), std::vector<std::vector<uint8_t>>{Line({"Lyra"}, "#hi")});

    // A whisper to the reply pilot: the echo at once, his answer after 300 ms.
    im.Send(T_IC_CHAT_PTOP, Line({"Lyra", "Wingman"}, "hi"));
    const ChatReceived early = im.Collect(150);
    EXPECT_EQ(BodiesOf(early, T_IC_CHAT_PTOP), std::vector<std::vector<uint8_t>>{Line({"Lyra", "Wingman"}, "hi")});
    const ChatReceived late = im.Collect(400);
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
    const ChatReceived mine = im.Collect(300), theirs = other.Collect(100);
    EXPECT_EQ(BodiesOf(mine, T_IC_CHAT_ALL).size(), 1u);
    EXPECT_EQ(BodiesOf(mine, T_IC_CHAT_PARTY).size(), 1u);
    EXPECT_EQ(BodiesOf(mine, T_IC_CHAT_SELL_ALL).size(), 1u);
    EXPECT_EQ(BodiesOf(theirs, T_IC_CHAT_ALL).size(), 1u);
    EXPECT_EQ(BodiesOf(theirs, T_IC_CHAT_PARTY).size(), 0u);
    EXPECT_EQ(BodiesOf(theirs, T_IC_CHAT_SELL_ALL).size(), 0u);

    server.RequestStop();
    thread.join();
    unsetenv("YVEX_STANDIN_ACCOUNTS");
    unsetenv("YVEX_STANDIN_CHAT");
}
