// The stand-in server: its script format, and a real server on 127.0.0.1 spoken to by a
// client built on the same frame codec.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "net/MessageTypes.h"
#include "net/PacketSequence.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"
#include "tools/standin/StandinCapture.h"
#include "tools/standin/StandinScript.h"
#include "tools/standin/StandinServer.h"

namespace {

struct ScriptCase
{
    const char* line;
    bool ok;
    StandinStepKind kind;
    uint32_t typeOrNumber;
    size_t bytes;
};

const ScriptCase kScriptCases[] = {
    { "field send T_FC_CONNECT_SYNC_TIME 0102 0304", true, kStepSend, 0x1206, 4 },
    { "im send 0x1605", true, kStepSend, 0x1605, 0 },
    { "pre packet 0300 0300", true, kStepPacket, 0, 4 },
    { "field plain 0312", true, kStepPlain, 0, 2 },
    { "field split 3 03120000", true, kStepSplit, 3, 4 },
    { "field bad-checksum 0312", true, kStepBadChecksum, 0, 2 },
    { "field bad-sequence 0312", true, kStepBadSequence, 0, 2 },
    { "field bad-length", true, kStepBadLength, 0, 0 },
    { "im sleep 250   # pause", true, kStepSleep, 250, 0 },
    { "im wait-for T_IC_CONNECT_ALIVE", true, kStepWaitFor, 0x1603, 0 },
    { "field close", true, kStepClose, 0, 0 },
    { "mars send 0x1205", false, kStepSend, 0, 0 },
    { "field launch", false, kStepSend, 0, 0 },
    { "field send T_NOT_A_TYPE", false, kStepSend, 0, 0 },
    { "field send 0x10000", false, kStepSend, 0, 0 },
    { "field packet 012", false, kStepSend, 0, 0 },
    { "field packet zz", false, kStepSend, 0, 0 },
    { "field packet", false, kStepSend, 0, 0 },
    { "field sleep -5", false, kStepSend, 0, 0 },
    { "field split 0 0312", false, kStepSend, 0, 0 },
    { "field close now", false, kStepSend, 0, 0 },
    { "field hold T_FC_CONNECT_LOGIN_OK 1500", true, kStepHold, 1500, 0 },
    { "field hold 0x1205", false, kStepSend, 0, 0 },
    { "field hold 1500", false, kStepSend, 0, 0 },
    { "field hold 0x1205 -1", false, kStepSend, 0, 0 },
    { "field hold 0x1205 10 00", false, kStepSend, 0, 0 },
    { "field wait-file go.txt", true, kStepWaitFile, 0, 0 },
    { "field wait-file", false, kStepSend, 0, 0 },
    { "field wait-file go.txt now", false, kStepSend, 0, 0 },
};

TEST(StandinScript, LinesAndErrors)
{
    for (const ScriptCase& c : kScriptCases) {
        SCOPED_TRACE(c.line);
        CStandinScript script;
        const bool ok = script.Parse(std::string("# a comment\n\n") + c.line + "\n");
        ASSERT_EQ(c.ok, ok) << script.error();
        if (!ok) {
            EXPECT_EQ(0u, script.error().find("line 3: ")) << script.error();
            EXPECT_TRUE(script.steps().empty());
            continue;
        }
        ASSERT_EQ(1u, script.steps().size());
        const StandinStep& step = script.steps()[0];
        EXPECT_EQ(c.kind, step.kind);
        EXPECT_EQ(3, step.line);
        if (c.kind == kStepSend || c.kind == kStepWaitFor)
            EXPECT_EQ(c.typeOrNumber, step.type);
        else
            EXPECT_EQ(c.typeOrNumber, step.number);
        EXPECT_EQ(c.bytes, step.bytes.size());
    }
    // Too big for a packet.
    CStandinScript script;
    EXPECT_FALSE(script.Parse("field packet " + std::string(1493 * 2, 'a') + "\n"));
    EXPECT_TRUE(script.Parse("field packet " + std::string(1492 * 2, 'a') + "\n"));
}

// A loop mark takes no argument, and the round after the last mark of a link must sleep
// or wait; each link is judged on its own steps.
TEST(StandinScript, LoopRoundsMustWait)
{
    CStandinScript script;
    ASSERT_TRUE(script.Parse("field send 0x1207\nfield loop\nfield sleep 500\nfield send 0x1207\n"))
        << script.error();
    ASSERT_EQ(4u, script.steps().size());
    EXPECT_EQ(kStepLoop, script.steps()[1].kind);
    EXPECT_TRUE(script.Parse("field loop\nfield wait-for T_FC_CONNECT_ALIVE\n")) << script.error();

    EXPECT_FALSE(script.Parse("field loop 5\nfield sleep 10\n"));
    EXPECT_EQ(0u, script.error().find("line 1: ")) << script.error();
    // A round without a wait would spin.
    EXPECT_FALSE(script.Parse("field sleep 10\nfield loop\nfield send 0x1207\n"));
    EXPECT_EQ("line 2: the steps after a loop must hold a sleep or a wait-for", script.error());
    EXPECT_TRUE(script.steps().empty());
    EXPECT_FALSE(script.Parse("field loop\nfield sleep 0\nfield send 0x1207\n"));
    // The wait of another link does not count.
    EXPECT_FALSE(script.Parse("field loop\nim sleep 100\nfield send 0x1207\n"));
    // Nor does a wait before the last mark.
    EXPECT_FALSE(script.Parse("field loop\nfield sleep 100\nfield loop\nfield send 0x1207\n"));
    EXPECT_EQ(0u, script.error().find("line 3: ")) << script.error();
}

// A client end built on the portable codec, with plain POSIX sockets.
class CTestClient
{
public:
    explicit CTestClient(int port) { m_fd = OpenLoopbackLink(port, kStandinWaitMs, &m_connected); }
    ~CTestClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }

    void SendRaw(const std::vector<uint8_t>& bytes) { ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload)
    {
        CSendBuffer buffer{};
        buffer.Encode(payload.data(), int(payload.size()), 1, m_sequence);
        m_sequence = NextSequence(m_sequence);
        return std::vector<uint8_t>(buffer.frame, buffer.frame + buffer.totalLength);
    }
    void SendPacket(const std::vector<uint8_t>& payload) { SendRaw(Frame(payload)); }

    // Reads until a packet arrives or the stream breaks; returns the feed's verdict.
    // Packets that came in the same read wait for the next call.
    FeedResult ReadPacket(ReceivedPacket* packet, int* reads = nullptr)
    {
        int count = 0;
        while (m_sink.packets.empty()) {
            uint8_t bytes[1500];
            const ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
            if (n <= 0)
                return kFeedRefused;
            ++count;
            const FeedResult result = m_state.Feed(bytes, int(n), m_sink);
            if (result != kFeedOk)
                return result;
        }
        *packet = m_sink.packets.front();
        m_sink.packets.erase(m_sink.packets.begin());
        if (reads)
            *reads = count;
        return kFeedOk;
    }
    // True once the server has closed the connection.
    bool ServerClosed()
    {
        uint8_t byte;
        return ::recv(m_fd, &byte, 1, 0) == 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    uint8_t m_sequence = 0x91;
    CReceiveState m_state;
    CPacketCollector m_sink;
};

class StandinServerTest : public ::testing::Test
{
protected:
    void Start(const std::string& script)
    {
        InstallTestKeyTable();
        const std::string dir = ::testing::TempDir();
        // A random tag: several checkouts may run this test at once in one temporary folder.
        m_log = dir + "standin-test-" + std::to_string(std::random_device()()) + ".log";
        std::remove(m_log.c_str());
        StandinOptions options;
        options.ports[kLinkField] = 0;
        options.ports[kLinkIm] = 0;
        options.ports[kLinkPre] = 0;
        options.logPath = m_log;
        // The server reads the same table from a keys file, as every peer does.
        const std::string keys = dir + "standin-test-keys.ini";
        WriteTestKeysFile(keys);
        options.keysPath = keys;
        options.capturePath = m_capture;
        if (!script.empty()) {
            options.scriptPath = dir + "standin-test.script";
            std::ofstream(options.scriptPath) << script;
        }
        ASSERT_TRUE(m_server.Start(options)) << m_server.error();
        m_thread = std::thread([this] { m_server.Run(); });
    }
    void TearDown() override
    {
        if (m_thread.joinable()) {
            m_server.RequestStop();
            m_thread.join();
        }
        if (!m_log.empty())
            std::remove(m_log.c_str());
        if (!m_capture.empty())
            std::remove(m_capture.c_str());
    }
    // Waits until the log holds the text (a generous bound: it ends as soon as it does).
    bool LogHas(const std::string& text, int timeoutMs = kStandinWaitMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            std::ifstream in(m_log);
            std::stringstream all;
            all << in.rdbuf();
            if (all.str().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits until the log holds the text `times` times.
    bool LogHasTimes(const std::string& text, size_t times, int timeoutMs = kStandinWaitMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            std::ifstream in(m_log);
            std::stringstream all;
            all << in.rdbuf();
            const std::string log = all.str();
            size_t count = 0;
            for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++count;
            if (count >= times)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    CStandinServer m_server;
    std::thread m_thread;
    std::string m_log;
    std::string m_capture;   // set before Start to capture
};

TEST_F(StandinServerTest, ScriptedMessagesAndLoggedRequests)
{
    Start("field send T_FC_CONNECT_SYNC_TIME 01020304\n"
          "field wait-for T_FC_CONNECT_ALIVE\n"
          "field packet 0712 0712\n"
          "field split 2 0312aabb\n"
          "field plain 0712\n"
          "field close\n");
    CTestClient client(m_server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    ReceivedPacket packet;
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x06, 0x12, 1, 2, 3, 4 }), packet.payload);
    const uint8_t first = packet.sequence;

    // Nothing more until the client has sent the awaited request; two requests in one
    // packet are split and each is logged by name with its bytes.
    client.SendPacket({ 0x03, 0x12, 0x03, 0x12 });
    EXPECT_TRUE(LogHas("field#1 <- T_FC_CONNECT_ALIVE (0x1203) 0 bytes: 0312"));
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x07, 0x12, 0x07, 0x12 }), packet.payload);
    EXPECT_EQ(NextSequence(first), packet.sequence);
    // The split frame is whole again however its chunks were read (a loaded machine may
    // read both at once); the stand-in wrote it in chunks of two bytes.
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x03, 0x12, 0xAA, 0xBB }), packet.payload);
    EXPECT_TRUE(LogHas(" bytes in chunks of 2"));
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x07, 0x12 }), packet.payload);
    EXPECT_TRUE(client.ServerClosed());
    EXPECT_TRUE(LogHas("field#1 closed: by the script"));
}

// The steps after a loop mark run again and again: here each request of the client is
// answered by the round's message, for as long as the client asks.
TEST_F(StandinServerTest, LoopRunsItsRoundAgain)
{
    Start("field send T_FC_CONNECT_SYNC_TIME 01020304\n"
          "field loop\n"
          "field wait-for T_FC_CONNECT_ALIVE\n"
          "field send 0x1207 aa\n"
          "field sleep 20\n"
          "field send 0x1207 bb\n");
    CTestClient client(m_server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    ReceivedPacket packet;
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x06, 0x12, 1, 2, 3, 4 }), packet.payload);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        client.SendPacket({ 0x03, 0x12 });
        ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
        EXPECT_EQ(std::vector<uint8_t>({ 0x07, 0x12, 0xaa }), packet.payload);
        ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
        EXPECT_EQ(std::vector<uint8_t>({ 0x07, 0x12, 0xbb }), packet.payload);
    }
    // The steps before the mark ran once only.
    EXPECT_TRUE(LogHas("field#1 <- T_FC_CONNECT_ALIVE (0x1203) 0 bytes: 0312"));
    std::ifstream in(m_log);
    std::stringstream all;
    all << in.rdbuf();
    const std::string log = all.str();
    size_t syncs = 0;
    for (size_t at = log.find("-> T_FC_CONNECT_SYNC_TIME"); at != std::string::npos;
         at = log.find("-> T_FC_CONNECT_SYNC_TIME", at + 1))
        ++syncs;
    EXPECT_EQ(1u, syncs);
}

TEST_F(StandinServerTest, BrokenFramesFromTheScript)
{
    Start("im bad-checksum 0516\n"
          "field send 0x1207\n"
          "field bad-sequence 0712\n"
          "pre bad-length\n");
    {
        CTestClient im(m_server.Port(kLinkIm));
        ReceivedPacket packet;
        EXPECT_EQ(kFeedBadChecksum, im.ReadPacket(&packet));
    }
    {
        CTestClient field(m_server.Port(kLinkField));
        ReceivedPacket packet;
        ASSERT_EQ(kFeedOk, field.ReadPacket(&packet));
        const uint8_t first = packet.sequence;
        ASSERT_EQ(kFeedOk, field.ReadPacket(&packet));
        EXPECT_EQ(NextSequence(NextSequence(first)), packet.sequence);
    }
    CTestClient pre(m_server.Port(kLinkPre));
    ReceivedPacket packet;
    EXPECT_EQ(kFeedBadLength, pre.ReadPacket(&packet));
}

TEST_F(StandinServerTest, ClientFaultsCloseTheConnection)
{
    Start("");
    struct Case { const char* name; int kind; const char* logged; };
    const Case cases[] = {
        { "bad checksum", 0, "closed: frame with a bad checksum" },
        { "header length 1497", 1, "closed: frame longer than 1496 bytes" },
        { "wrong sequence", 2, "packet out of sequence" },
        { "message longer than its packet", 3, "does not split into whole messages" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestClient client(m_server.Port(kLinkIm));
        ASSERT_TRUE(client.connected());
        client.SendPacket({ 0x03, 0x16 });   // T_IC_CONNECT_ALIVE starts the sequence
        std::vector<uint8_t> frame;
        switch (c.kind) {
        case 0:
            frame = client.Frame({ 0x03, 0x16 });
            frame[6] ^= 0x40;
            break;
        case 1:
            frame = { 0xD9, 0x05, 0x84, 0x00 };
            break;
        case 2:
            client.Frame({ 0x03, 0x16 });   // a skipped value
            frame = client.Frame({ 0x03, 0x16 });
            break;
        default: {
            std::vector<uint8_t> chat = Message(T_IC_CHAT_ALL, 21, 0x41);
            chat[22] = 40;   // claims 40 text bytes that are not there
            frame = client.Frame(chat);
            break;
        }
        }
        client.SendRaw(frame);
        EXPECT_TRUE(client.ServerClosed());
        EXPECT_TRUE(LogHas(c.logged));
    }
    EXPECT_TRUE(LogHas("im#1 <- T_IC_CONNECT_ALIVE (0x1603) 0 bytes: 0316"));
}

TEST_F(StandinServerTest, ChatLinesAndUnknownRequestsAreLogged)
{
    Start("");
    CTestClient client(m_server.Port(kLinkIm));
    std::vector<uint8_t> chat = Message(T_IC_CHAT_ALL, 21, 0);
    std::memcpy(chat.data() + 2, "Pilot", 5);
    chat[22] = 4;
    chat.insert(chat.end(), { 'a', 'b', 'c', 0 });
    std::vector<uint8_t> packet = chat;
    packet.insert(packet.end(), { 0x34, 0x12, 0x01 });   // a type without a rule
    client.SendPacket(packet);
    EXPECT_TRUE(LogHas("im#1 <- T_IC_CHAT_ALL (0x8100) 25 bytes: 0081"));
    EXPECT_TRUE(LogHas("im#1 <- NO SUCH MESSAGE TYPE (0x1234) 1 bytes (rest of packet): 341201"));
}

TEST_F(StandinServerTest, HeldBackAnswersAndTheCapture)
{
    m_capture = ::testing::TempDir() + "standin-test-" + std::to_string(std::random_device()()) + ".cap";
    // The held type goes out later than the message sent after it; broken frames are not
    // captured.
    Start("field hold 0x1207 400\n"
          "field send 0x1207 aa\n"
          "field send T_FC_CONNECT_SYNC_TIME 01020304\n"
          "im bad-checksum 0516\n"
          "im send 0x1605\n");
    const auto start = std::chrono::steady_clock::now();
    CTestClient field(m_server.Port(kLinkField));
    ASSERT_TRUE(field.connected());
    ReceivedPacket packet;
    ASSERT_EQ(kFeedOk, field.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x06, 0x12, 1, 2, 3, 4 }), packet.payload);
    CTestClient im(m_server.Port(kLinkIm));
    ASSERT_TRUE(im.connected());
    EXPECT_EQ(kFeedBadChecksum, im.ReadPacket(&packet));
    EXPECT_TRUE(LogHas("im#2 -> T_IC_CONNECT_LOGIN_OK (0x1605)"));
    ASSERT_EQ(kFeedOk, field.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x07, 0x12, 0xAA }), packet.payload);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(380));
    EXPECT_TRUE(LogHas("field#1 held back T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN (0x1207) for 400 ms"));
    m_server.RequestStop();
    m_thread.join();

    std::ifstream in(m_capture, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each link's packets in the order sent (the two links interleave as they run).
    std::vector<std::vector<uint8_t>> perLink[kLinkCount];
    size_t at = 0;
    CapturedPacket record;
    while (NextCapturedPacket(bytes.data(), bytes.size(), &at, &record)) {
        ASSERT_LT(record.link, kLinkCount);
        perLink[record.link].emplace_back(record.payload, record.payload + record.length);
    }
    EXPECT_EQ(at, bytes.size()) << "whole records only";
    const std::vector<std::vector<uint8_t>> fieldPackets = { { 0x06, 0x12, 1, 2, 3, 4 }, { 0x07, 0x12, 0xAA } };
    const std::vector<std::vector<uint8_t>> imPackets = { { 0x05, 0x16 } };
    EXPECT_EQ(perLink[kLinkField], fieldPackets);
    EXPECT_EQ(perLink[kLinkIm], imPackets) << "the broken frame is not captured";
    EXPECT_TRUE(perLink[kLinkPre].empty());
}

// A step that waits for a file holds the steps after it until the file is made; the
// requests that arrive meanwhile are still answered and logged.
TEST_F(StandinServerTest, WaitFileHoldsTheScriptUntilTheFileExists)
{
    const std::string go = ::testing::TempDir() + "standin-test-go-" + std::to_string(std::random_device()());
    std::remove(go.c_str());
    Start("field wait-file " + go + "\n"
          "field send T_FC_CONNECT_SYNC_TIME 01020304\n");
    CTestClient client(m_server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    // Two requests: once the second is logged, the server has gone round its loop (and
    // looked for the file) after the first.
    client.SendPacket({ 0x03, 0x12 });
    EXPECT_TRUE(LogHas("field#1 <- T_FC_CONNECT_ALIVE (0x1203)"));
    client.SendPacket({ 0x03, 0x12 });
    EXPECT_TRUE(LogHasTimes("field#1 <- T_FC_CONNECT_ALIVE (0x1203)", 2));
    EXPECT_FALSE(LogHas("is there", 1)) << "the file is not there yet";
    std::ofstream(go) << "go\n";
    ReceivedPacket packet;
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x06, 0x12, 1, 2, 3, 4 }), packet.payload);
    EXPECT_TRUE(LogHas("field#1 script: " + go + " is there"));
    std::remove(go.c_str());
}

TEST(StandinCapture, RecordsCutShortAreNotRead)
{
    const uint8_t bytes[] = { 1, 2, 0, 0x05, 0x16, 0, 3, 0, 0xAA };
    size_t at = 0;
    CapturedPacket record;
    ASSERT_TRUE(NextCapturedPacket(bytes, sizeof bytes, &at, &record));
    EXPECT_EQ(record.link, 1);
    EXPECT_EQ(record.length, 2);
    EXPECT_EQ(record.payload[0], 0x05);
    EXPECT_FALSE(NextCapturedPacket(bytes, sizeof bytes, &at, &record)) << "3 bytes announced, 1 there";
    EXPECT_EQ(at, 5u);
}

TEST(StandinProgram, CommandLine)
{
    const char* binary = std::getenv("YVEX_BINARY_DIR");
    ASSERT_NE(nullptr, binary);
    const std::string exe = std::string(binary) + "/tools/standin/yvex-standin";
    if (access(exe.c_str(), X_OK) != 0)
        FAIL() << "the stand-in is not built: " << exe;
    struct Case { const char* args; int status; };
    const Case cases[] = {
        { "", 2 },
        { "--field-port", 2 },
        { "--field-port 70000", 2 },
        { "--field-port 0 --bogus", 2 },
        { "--field-port 0 --keys /nonexistent/keys.ini", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = exe + " " + c.args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(c.status, WEXITSTATUS(status));
    }
    // A good command line serves and says where.
    const std::string keys = std::string(std::getenv("YVEX_SOURCE_DIR")) + "/data/keys.ini";
    // timeout stops it after 2 s (status 124 once it has stopped), and kills it when it has
    // not stopped 10 s later, so a stand-in that hangs on its way out fails here instead of
    // holding the test until the program's time-out.
    FILE* pipe = ::popen(("timeout -k 10 2 " + exe + " --field-port 0 --im-port 0 --keys " + keys).c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char line[128] = {};
    ASSERT_NE(nullptr, std::fgets(line, sizeof line, pipe));
    int field = 0, im = 0, pre = 0;
    EXPECT_EQ(3, std::sscanf(line, "ready field=%d im=%d pre=%d", &field, &im, &pre));
    EXPECT_GT(field, 0);
    EXPECT_GT(im, 0);
    EXPECT_EQ(-1, pre);
    const int stopped = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(stopped));
    EXPECT_EQ(124, WEXITSTATUS(stopped)) << "the stand-in did not stop on SIGTERM";
}

TEST_F(StandinServerTest, OwnCraftLandingTakeOffAndBodyConditionAnswers)
{
    Start("");
    CTestClient client(m_server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    ReceivedPacket packet;
    // T_FC_MOVE_LANDING: client index 0x0102, point (-12, 307, 3000).
    client.SendPacket({0x06, 0x3B, 0x02, 0x01, 0xF4, 0xFF, 0x33, 0x01, 0xB8, 0x0B});
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({0x07, 0x3B, 0xF4, 0xFF, 0x33, 0x01, 0xB8, 0x0B}), packet.payload);
    client.SendPacket({0x09, 0x3B, 0x02, 0x01, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00});
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({0x0A, 0x3B, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00}), packet.payload);
    // The booster request 0x201 comes back as 0x200 with the client index.
    client.SendPacket({0x1A, 0x32, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(kFeedOk, client.ReadPacket(&packet));
    EXPECT_EQ(std::vector<uint8_t>({0x1A, 0x32, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0, 0, 0}),
              packet.payload);
    EXPECT_TRUE(LogHas("T_FC_MOVE_LANDING (0x3B06)"));
    EXPECT_TRUE(LogHas("T_FC_MOVE_TAKEOFF (0x3B09)"));
}

}  // namespace
