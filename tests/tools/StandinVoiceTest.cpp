// The stand-in's voice-call relay: a call request for a voice pilot of voice.csv gets its
// character number as the call word, anybody else 4097; the call offer is accepted, found
// busy or refused by the pilot's row; a group call request is opened at once.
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

#include "net/PacketSequence.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"
#include "tools/standin/StandinServer.h"

namespace {

using Body = std::vector<uint8_t>;
using Received = std::vector<std::pair<uint16_t, Body>>;

class CVoiceLinkClient
{
public:
    explicit CVoiceLinkClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{0, 100000};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~CVoiceLinkClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }

    void Send(uint16_t type, const Body& body)
    {
        Body payload;
        PutU16(payload, type);
        payload.insert(payload.end(), body.begin(), body.end());
        CSendBuffer buffer{};
        buffer.Encode(payload.data(), int(payload.size()), 1, m_sequence);
        m_sequence = NextSequence(m_sequence);
        ::send(m_fd, buffer.frame, size_t(buffer.totalLength), MSG_NOSIGNAL);
    }
    // The first message that arrives within `ms`; type 0 when none.
    std::pair<uint16_t, Body> Next(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (m_sink.packets.empty() && std::chrono::steady_clock::now() < end) {
            uint8_t bytes[1500];
            const ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
            if (n > 0)
                m_state.Feed(bytes, int(n), m_sink);
        }
        if (m_sink.packets.empty())
            return {0, {}};
        const ReceivedPacket packet = m_sink.packets.front();
        m_sink.packets.erase(m_sink.packets.begin());
        if (packet.payload.size() < 2)
            return {0, {}};
        return {uint16_t(packet.payload[0] | (packet.payload[1] << 8)), Body(packet.payload.begin() + 2, packet.payload.end())};
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    uint8_t m_sequence = 0x91;
    CReceiveState m_state;
    CPacketCollector m_sink;
};

Body U32s(std::initializer_list<uint32_t> values)
{
    Body body;
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(value >> (8 * i)));
    return body;
}

Body Name(const char* name)
{
    Body field(20, 0);
    std::memcpy(field.data(), name, std::strlen(name));
    return field;
}

Body Cat(Body a, const Body& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(StandinVoice, RelaysCallsByThePilotsRows)
{
    InstallTestKeyTable();
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string folder = dir + "standin-voice-" + tag;
    ASSERT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
    std::ofstream(folder + "/units.csv") << "map,3001,1\n";
    std::ofstream(folder + "/voice.csv") << "# voice pilots\n"
                                            "voice,Wingman,3104,answer\n"
                                            "voice,Vega,3101,busy\n"
                                            "voice,Orin,3102,refuse\n";
    setenv("YVEX_STANDIN_UNITS", (folder + "/units.csv").c_str(), 1);
    const std::string keys = folder + "/keys.ini";
    {
        std::ofstream out(keys);
        static const char kDigits[] = "0123456789ABCDEF";
        out << "PacketKeyTable = ";
        for (int i = 0; i < 128; ++i)
            out << kDigits[TestKeyTable()[i] >> 4] << kDigits[TestKeyTable()[i] & 15];
        out << "\n";
    }
    StandinOptions options;
    options.ports[kLinkIm] = 0;
    options.keysPath = keys;
    options.logPath = folder + "/standin.log";
    CStandinServer server;
    ASSERT_TRUE(server.Start(options)) << server.error();
    std::thread thread([&server] { server.Run(); });

    {
        CVoiceLinkClient client(server.Port(kLinkIm));
        ASSERT_TRUE(client.connected());
        client.Send(0xD000, Name("Wingman"));
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD001, U32s({3104})}));
        client.Send(0xD000, Name("Nobody"));
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD0FF, U32s({4097, 0})}));

        // The offer: own number, call word, own name.
        auto offer = [](uint32_t word) { return Cat(U32s({2001, word}), Name("Lyra")); };
        client.Send(0xD010, offer(3104));
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD011, U32s({0, 0x1234})}));
        client.Send(0xD010, offer(3101));
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD0FF, U32s({4099, 3101})}));
        client.Send(0xD010, offer(3102));
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD0FF, U32s({4100, 3102})}));

        client.Send(0xD080, Body{1});
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD081, Body{1}}));
        client.Send(0xD080, Body{0});
        EXPECT_EQ(client.Next(2000), (std::pair<uint16_t, Body>{0xD081, Body{0}}));

        // Only logged: nothing comes back.
        client.Send(0xD011, U32s({2001, 3104}));
        client.Send(0xD012, U32s({3104}));
        client.Send(0xD082, Body{1});
        client.Send(0xD083, Body{1, 0, 0, 0, 4, 3, 2, 1});
        client.Send(0xD085, Body{1});
        client.Send(0xD0FF, U32s({4100, 3104}));
        EXPECT_EQ(client.Next(500).first, 0);
    }
    server.RequestStop();
    thread.join();
    const std::string log = [&] {
        std::ifstream in(folder + "/standin.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    EXPECT_NE(log.find("(0xD083) 8 bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("unknown"), std::string::npos) << log;
    unsetenv("YVEX_STANDIN_UNITS");
}
