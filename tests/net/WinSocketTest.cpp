// CWinSocket, CFieldWinSocket and CIMWinSocket over real WinSock with window-message
// notification, against a server on 127.0.0.1 inside the test that speaks the frame
// through the same portable codec and checks the exact bytes.
#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/FieldWinSocket.h"
#include "core/services/KeySettings.h"
#include "net/IMWinSocket.h"
#include "net/PacketKey.h"
#include "net/MessageTypes.h"
#include "net/PacketSequence.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"

namespace {

struct Notification
{
    UINT message;
    int kind;
    int code;
    LPARAM lParam;
};

CWinSocket* g_socket = nullptr;     // receives the events of its own event message
CWinSocket* g_imSocket = nullptr;   // when set, takes the IM event message instead
std::vector<Notification> g_notes;
// When set, answers each notification as a dispatcher would (after it was recorded).
std::function<void(const Notification&)> g_dispatch;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IMSOCKET_EVENT && g_imSocket)
        return g_imSocket->OnAsyncSelect(lParam);
    if ((message == WM_FIELDSOCKET_EVENT || message == WM_IMSOCKET_EVENT) && g_socket)
        return g_socket->OnAsyncSelect(lParam);
    if (message == WM_FIELDSOCKET_NOTIFY || message == WM_IMSOCKET_NOTIFY) {
        g_notes.push_back({ message, LOWORD(wParam), HIWORD(wParam), lParam });
        if (g_dispatch)
            g_dispatch(g_notes.back());
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TestWindow()
{
    static HWND window = nullptr;
    if (!window) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"YvexSocketTestWindow";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"YvexSocketTestWindow", L"socket test", WS_OVERLAPPED, 0, 0,
                                 10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    return window;
}

// Runs the message loop until the condition holds or the time is up.
bool Pump(const std::function<bool()>& done, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(1);
    }
}

void PumpFor(DWORD ms)
{
    Pump([] { return false; }, ms);
}

int CountNotes(int kind)
{
    int count = 0;
    for (const Notification& note : g_notes)
        count += note.kind == kind ? 1 : 0;
    return count;
}

// The server end: one listening socket, one accepted connection, the frame codec.
class CLoopbackServer
{
public:
    CLoopbackServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 4);
        int size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~CLoopbackServer()
    {
        CloseClient();
        closesocket(m_listener);
    }
    int port() const { return m_port; }

    bool Accept()
    {
        m_client = accept(m_listener, nullptr, nullptr);
        if (m_client == INVALID_SOCKET)
            return false;
        BOOL yes = TRUE;
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
        DWORD timeout = 3000;
        setsockopt(m_client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        return true;
    }
    void CloseClient()
    {
        if (m_client != INVALID_SOCKET)
            closesocket(m_client);
        m_client = INVALID_SOCKET;
    }

    void SendRaw(const std::vector<uint8_t>& bytes)
    {
        send(m_client, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 0);
    }
    // A conforming scrambled frame with the server's next sequence value.
    std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload)
    {
        CSendBuffer buffer{};
        buffer.Encode(payload.data(), int(payload.size()), 1, m_sequence);
        m_sequence = NextSequence(m_sequence);
        return std::vector<uint8_t>(buffer.frame, buffer.frame + buffer.totalLength);
    }
    void SendPacket(const std::vector<uint8_t>& payload) { SendRaw(Frame(payload)); }
    void SkipSequence() { m_sequence = NextSequence(m_sequence); }

    // Reads until one whole frame has arrived; its raw bytes and decoded packet.
    bool ReadFrame(std::vector<uint8_t>* raw, ReceivedPacket* packet)
    {
        raw->clear();
        CReceiveState state;
        CPacketCollector sink;
        while (sink.packets.empty()) {
            uint8_t byte;
            // One byte at a time, so the frame's own bytes are all that is consumed.
            const int n = recv(m_client, reinterpret_cast<char*>(&byte), 1, 0);
            if (n != 1)
                return false;
            raw->push_back(byte);
            if (state.Feed(&byte, 1, sink) != kFeedOk)
                return false;
        }
        *packet = sink.packets[0];
        return true;
    }
    // True when the client has closed its end (read returns 0 or fails).
    bool PeerClosed()
    {
        char byte;
        const int n = recv(m_client, &byte, 1, 0);
        return n <= 0 && !(n < 0 && WSAGetLastError() == WSAETIMEDOUT);
    }
    SOCKET client() const { return m_client; }

private:
    SOCKET m_listener = INVALID_SOCKET;
    SOCKET m_client = INVALID_SOCKET;
    int m_port = 0;
    uint8_t m_sequence = 0x3C;
};

template <class Base>
class CTestSocket : public Base
{
public:
    CTestSocket(UINT eventMessage, UINT notifyMessage) : Base(TestWindow(), eventMessage, notifyMessage) {}
    uint8_t SendSequence() const { return this->m_sendSequence; }
};
using CTestField = CTestSocket<CFieldWinSocket>;
using CTestIm = CTestSocket<CIMWinSocket>;

class WinSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, SocketStartup());
        InstallTestKeyTable();
        ASSERT_NE(nullptr, TestWindow());
        g_notes.clear();
    }
    void TearDown() override
    {
        g_socket = nullptr;
        g_imSocket = nullptr;
        g_dispatch = nullptr;
        PumpFor(20);   // leftovers must not reach the next test's socket
        g_notes.clear();
    }

    // Connects the socket to the server and waits for WS_CONNECTED.
    void ConnectTo(CWinSocket& socket, CLoopbackServer& server)
    {
        g_socket = &socket;
        ASSERT_EQ(1, socket.Connect("127.0.0.1", server.port()));
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(Pump([] { return CountNotes(WS_CONNECTED) > 0; }));
        ASSERT_EQ(1, g_notes.back().code);
        ASSERT_EQ(reinterpret_cast<LPARAM>(&socket), g_notes.back().lParam);
        ASSERT_EQ(1, socket.IsConnected());
    }
};

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(WinSocketTest, TypedMessagesArriveAsExactFrames)
{
    CLoopbackServer server;
    CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ConnectTo(socket, server);
    EXPECT_EQ(WM_FIELDSOCKET_NOTIFY, g_notes.back().message);
    EXPECT_EQ(&socket, g_pFieldSocket);

    std::vector<uint8_t> body(12);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(0xC0 + i);
    struct Sent { std::vector<uint8_t> payload; uint8_t sequence; };
    std::vector<Sent> sent;
    sent.push_back({ Concat({ { 0x05, 0x40 }, body }), socket.SendSequence() });
    ASSERT_EQ(1, socket.WriteMessage(T_FC_SHOP_BUY_ITEM, body.data(), 12));
    sent.push_back({ { 0x03, 0x12 }, socket.SendSequence() });
    ASSERT_EQ(1, socket.WriteType(T_FC_CONNECT_ALIVE));
    const std::vector<uint8_t> two = Concat({ Message(T_FC_CONNECT_ALIVE, 0), Message(T_FC_MOVE, 6) });
    sent.push_back({ two, socket.SendSequence() });
    ASSERT_EQ(1, socket.Write(two.data(), int(two.size())));

    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> raw;
        ReceivedPacket packet;
        ASSERT_TRUE(server.ReadFrame(&raw, &packet));
        EXPECT_EQ(sent[i].payload, packet.payload);
        EXPECT_EQ(sent[i].sequence, packet.sequence);
        if (i > 0) {
            EXPECT_EQ(NextSequence(sent[i - 1].sequence), packet.sequence);
        }
        // Byte for byte what the format defines, at the offset the frame names.
        ASSERT_TRUE(raw[2] & 0x80);
        EXPECT_EQ(ReferenceFrame(sent[i].payload, sent[i].sequence, raw[2] & 0x7F), raw);
    }
}

TEST_F(WinSocketTest, RefusedWritesSendNothingAndKeepTheSequence)
{
    CLoopbackServer server;
    CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    const uint8_t byte = 1;
    EXPECT_EQ(0, socket.Write(&byte, 1));        // not connected
    EXPECT_EQ(0, socket.WriteType(T_FC_CONNECT_ALIVE));
    ConnectTo(socket, server);

    const uint8_t before = socket.SendSequence();
    EXPECT_EQ(0, socket.Connect("127.0.0.1", server.port()));   // a live connection stays
    EXPECT_EQ(1, socket.IsConnected());
    std::vector<uint8_t> big(1493, 7);
    EXPECT_EQ(0, socket.Write(big.data(), 0));
    EXPECT_EQ(0, socket.Write(big.data(), 1493));
    EXPECT_EQ(0, socket.Write(nullptr, 4));
    EXPECT_EQ(0, socket.WriteMessage(T_FC_MOVE, big.data(), 1491));
    EXPECT_EQ(0, socket.WriteMessage(T_FC_MOVE, nullptr, 3));
    EXPECT_EQ(before, socket.SendSequence());

    // The next packet carries the same value, so the peer keeps the connection.
    ASSERT_EQ(1, socket.WriteMessage(T_FC_MOVE, big.data(), 1490));
    std::vector<uint8_t> raw;
    ReceivedPacket packet;
    ASSERT_TRUE(server.ReadFrame(&raw, &packet));
    EXPECT_EQ(before, packet.sequence);
    EXPECT_EQ(1492u, packet.payload.size());
    EXPECT_EQ(1497u + (before & 3), raw.size());
}

TEST_F(WinSocketTest, FieldSocketPostsOneNotificationPerBatch)
{
    CLoopbackServer server;
    CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ConnectTo(socket, server);
    g_notes.clear();

    const std::vector<uint8_t> a = Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0);
    const std::vector<uint8_t> b = Message(T_FC_EVENT_OTHER_WARPED, 4, 0x11);
    std::vector<uint8_t> c = Message(T_FC_CHAT_MAP, 21, 0x22);
    c[22] = 0;   // text length byte 0: 23 bytes
    server.SendPacket(Concat({ a, b, c }));
    ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 3; }));
    server.SendPacket(Concat({ a, b }));
    ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 5; }));
    PumpFor(100);
    EXPECT_EQ(1, CountNotes(WS_RECEIVED));
    EXPECT_EQ(0, g_notes[0].lParam);

    std::vector<std::vector<uint8_t>> popped;
    QueuedMessage* message = nullptr;
    while (socket.PopMessage(&message)) {
        popped.push_back(std::vector<uint8_t>(message->Data(), message->Data() + message->length));
        QueuedMessage::Release(message);
    }
    EXPECT_EQ(nullptr, message);
    ASSERT_EQ(5u, popped.size());
    EXPECT_EQ(a, popped[0]);
    EXPECT_EQ(b, popped[1]);
    EXPECT_EQ(c, popped[2]);
    EXPECT_EQ(b, popped[4]);

    // The queue was emptied: the next packet is notified again.
    server.SendPacket(a);
    ASSERT_TRUE(Pump([] { return CountNotes(WS_RECEIVED) == 2; }));

    // An unknown type is notified at once even while a notification is pending.
    server.SendPacket(Concat({ a, Message(0x3708, 5) }));
    ASSERT_TRUE(Pump([] { return CountNotes(WS_RECEIVED) == 3; }));
    EXPECT_EQ(3, socket.QueuedMessageCount());
}

std::vector<uint8_t> BytesOf(const QueuedMessage* message)
{
    return std::vector<uint8_t>(message->Data(), message->Data() + message->length);
}

// One WS_RECEIVED waits at a time; the IM dispatcher takes one message per notification,
// so each take that leaves messages waiting posts the next: three messages, three
// notifications, never more than one in the window's queue.
TEST_F(WinSocketTest, ImSocketKeepsOneNotificationWaitingAndPostsTheNextAfterEachTake)
{
    CLoopbackServer server;
    CTestIm socket(WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    ConnectTo(socket, server);
    EXPECT_EQ(&socket, g_pImSocket);
    g_notes.clear();
    const std::vector<uint8_t> a = Message(T_IC_CONNECT_LOGIN_OK, 0);
    const std::vector<uint8_t> b = Message(T_IC_GUILD_LOADING_GUILD_DONE, 4);
    server.SendPacket(Concat({ a, b, a }));
    ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 3; }));
    server.SendPacket(b);   // a second packet before the dispatcher ran adds no notification
    ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 4; }));
    PumpFor(50);
    EXPECT_EQ(1, CountNotes(WS_RECEIVED));

    const std::vector<std::vector<uint8_t>> expected = { a, b, a, b };
    for (size_t taken = 0; taken < expected.size(); ++taken) {
        SCOPED_TRACE(taken);
        QueuedMessage* message = nullptr;
        ASSERT_EQ(1, socket.PopMessage(&message));
        EXPECT_EQ(expected[taken], BytesOf(message));
        QueuedMessage::Release(message);
        PumpFor(30);
        // The last take leaves nothing waiting and posts nothing.
        EXPECT_EQ(int(taken) + (taken + 1 < expected.size() ? 2 : 1), CountNotes(WS_RECEIVED));
    }
    for (const Notification& note : g_notes) {
        EXPECT_EQ(WM_IMSOCKET_NOTIFY, note.message);
        EXPECT_EQ(0, note.lParam);
    }

    // An unknown type becomes the rest of the packet and waits behind the known message.
    server.SendPacket(Concat({ a, Message(0x1234, 5) }));
    ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 2; }));
    PumpFor(30);
    EXPECT_EQ(5, CountNotes(WS_RECEIVED));
}

// A socket whose notifications the window's queue refuses a number of times (a queue
// full of other messages, as a flood would leave it).
template <class Base>
class CRefusingSocket : public CTestSocket<Base>
{
public:
    using CTestSocket<Base>::CTestSocket;
    int refusals = 0;

protected:
    bool PostReceived() override
    {
        if (refusals > 0) {
            --refusals;
            return false;
        }
        return Base::PostReceived();
    }
};

// A refused notification is never lost: the next receive posts it, and a dispatcher
// that answers notifications as its link's rule says then takes every message.
TEST_F(WinSocketTest, ARefusedNotificationIsPostedAgainAtTheNextReceive)
{
    for (bool im : { false, true }) {
        SCOPED_TRACE(im ? "im" : "field");
        CLoopbackServer server;
        CRefusingSocket<CFieldWinSocket> field(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
        CRefusingSocket<CIMWinSocket> imSocket(WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
        CWinSocket& socket = im ? static_cast<CWinSocket&>(imSocket) : field;
        ConnectTo(socket, server);
        g_notes.clear();
        (im ? imSocket.refusals : field.refusals) = 1;

        const std::vector<uint8_t> a = im ? Message(T_IC_CONNECT_LOGIN_OK, 0)
                                          : Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0);
        const std::vector<uint8_t> b = im ? Message(T_IC_GUILD_LOADING_GUILD_DONE, 4, 0x40)
                                          : Message(T_FC_EVENT_OTHER_WARPED, 4, 0x40);
        server.SendPacket(Concat({ a, b }));
        ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 2; }));
        PumpFor(50);
        EXPECT_EQ(0, CountNotes(WS_RECEIVED));   // refused: the messages wait

        std::vector<std::vector<uint8_t>> handled;
        g_dispatch = [&](const Notification& note) {
            if (note.kind != WS_RECEIVED)
                return;
            QueuedMessage* message = nullptr;
            // The field dispatcher empties the queue; the IM one takes one message.
            while (socket.PopMessage(&message)) {
                handled.push_back(BytesOf(message));
                QueuedMessage::Release(message);
                if (im)
                    break;
            }
        };
        server.SendPacket(a);
        ASSERT_TRUE(Pump([&] { return handled.size() == 3; }));
        PumpFor(50);
        EXPECT_EQ((std::vector<std::vector<uint8_t>>{ a, b, a }), handled);
        EXPECT_EQ(0, socket.QueuedMessageCount());
        EXPECT_EQ(im ? 3 : 1, CountNotes(WS_RECEIVED));
        g_dispatch = nullptr;
        g_socket = nullptr;
    }
}

TEST_F(WinSocketTest, FramesSplitAcrossReadsAndBatchedInOneRead)
{
    CLoopbackServer server;
    CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ConnectTo(socket, server);

    std::vector<std::vector<uint8_t>> expected;
    // Header cut after 1, 2 and 3 bytes, and a body cut in the middle.
    for (size_t cut : { 1u, 2u, 3u, 9u }) {
        const std::vector<uint8_t> message = Message(T_FC_EVENT_OTHER_WARPED, 4, uint8_t(cut));
        expected.push_back(message);
        const std::vector<uint8_t> frame = server.Frame(message);
        server.SendRaw(std::vector<uint8_t>(frame.begin(), frame.begin() + long(cut)));
        PumpFor(40);
        server.SendRaw(std::vector<uint8_t>(frame.begin() + long(cut), frame.end()));
    }
    // Three frames in one send.
    std::vector<uint8_t> batch;
    for (uint8_t i = 0; i < 3; ++i) {
        const std::vector<uint8_t> message = Message(T_FC_EVENT_OTHER_WARPED, 4, uint8_t(0x70 + i));
        expected.push_back(message);
        const std::vector<uint8_t> frame = server.Frame(message);
        batch.insert(batch.end(), frame.begin(), frame.end());
    }
    server.SendRaw(batch);
    ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == int(expected.size()); }));
    EXPECT_EQ(1, socket.IsConnected());
    for (const std::vector<uint8_t>& want : expected) {
        QueuedMessage* message = nullptr;
        ASSERT_EQ(1, socket.PopMessage(&message));
        EXPECT_EQ(want, std::vector<uint8_t>(message->Data(), message->Data() + message->length));
        QueuedMessage::Release(message);
    }
}

TEST_F(WinSocketTest, BrokenFramesCloseWithoutNotification)
{
    struct Case { const char* name; int kind; };
    const Case cases[] = {
        { "bad checksum", 0 },
        { "header length 1497", 1 },
        { "wrong sequence", 2 },
        { "message longer than its packet", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoopbackServer server;
        CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
        ConnectTo(socket, server);
        const std::vector<uint8_t> good = Message(T_FC_EVENT_OTHER_WARPED, 4);
        server.SendPacket(good);   // starts the receive sequence
        ASSERT_TRUE(Pump([&] { return socket.QueuedMessageCount() == 1; }));

        std::vector<uint8_t> frame;
        switch (c.kind) {
        case 0:
            frame = server.Frame(good);
            frame[4 + good.size()] ^= 0x01;
            break;
        case 1:
            frame = { 0xD9, 0x05, 0x84, 0x00 };
            frame.resize(64, 0);
            break;
        case 2:
            server.SkipSequence();
            frame = server.Frame(good);
            break;
        default:
            frame = server.Frame(Concat({ good, { 0x01, 0x34, 0x09, 0x00, 0x00, 0x00 } }));
            break;
        }
        g_notes.clear();
        server.SendRaw(frame);
        ASSERT_TRUE(Pump([&] { return socket.IsConnected() == 0; }));
        PumpFor(50);
        EXPECT_EQ(0, CountNotes(WS_CLOSED));
        EXPECT_EQ(0, socket.QueuedMessageCount());   // the close drops what was queued
        EXPECT_EQ(INVALID_SOCKET, socket.Handle());
        EXPECT_TRUE(server.PeerClosed());
        EXPECT_EQ(0, socket.WriteType(T_FC_CONNECT_ALIVE));
        g_socket = nullptr;
    }
}

TEST_F(WinSocketTest, ServerCloseNotifiesOnce)
{
    CLoopbackServer server;
    CTestIm socket(WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    ConnectTo(socket, server);
    g_notes.clear();
    server.CloseClient();
    ASSERT_TRUE(Pump([] { return CountNotes(WS_CLOSED) > 0; }));
    PumpFor(100);
    EXPECT_EQ(1, CountNotes(WS_CLOSED));
    EXPECT_EQ(reinterpret_cast<LPARAM>(&socket), g_notes.back().lParam);
    EXPECT_EQ(0, socket.IsConnected());

    // A later connect makes a new handle and a new exchange.
    CLoopbackServer second;
    g_notes.clear();
    ConnectTo(socket, second);
    ASSERT_EQ(1, socket.WriteType(T_IC_CONNECT_ALIVE));
    std::vector<uint8_t> raw;
    ReceivedPacket packet;
    ASSERT_TRUE(second.ReadFrame(&raw, &packet));
    EXPECT_EQ(std::vector<uint8_t>({ 0x03, 0x16 }), packet.payload);
}

TEST_F(WinSocketTest, FailedConnectsAreNeverReportedAsConnected)
{
    int freePort = 0;
    {
        CLoopbackServer closed;   // a port nobody listens on once this ends
        freePort = closed.port();
    }
    CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    g_socket = &socket;
    EXPECT_EQ(0, socket.Connect("localhost", freePort));   // no name lookup
    EXPECT_EQ(0, socket.Connect("127.0.0.1", 0));
    EXPECT_EQ(0, socket.Connect(nullptr, freePort));
    const int started = socket.Connect("127.0.0.1", freePort);
    if (started) {
        ASSERT_TRUE(Pump([] { return CountNotes(WS_CONNECTED) > 0; }, 10000));
        EXPECT_EQ(0, g_notes.back().code);
    }
    EXPECT_EQ(0, socket.IsConnected());
    EXPECT_EQ(0, CountNotes(WS_CLOSED));
}

TEST_F(WinSocketTest, QueuedSendsGoOutWholeAndInOrder)
{
    CLoopbackServer server;
    CTestField socket(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ConnectTo(socket, server);
    int small = 4096;
    setsockopt(socket.Handle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);

    // The server does not read: WinSock soon refuses, and packets wait in the queue.
    std::vector<uint8_t> payload(1492);
    int written = 0;
    const uint8_t first = socket.SendSequence();
    while (!socket.HasQueuedSends() && written < 20000) {
        payload[0] = uint8_t(written);
        payload[1] = uint8_t(written >> 8);
        ASSERT_EQ(1, socket.Write(payload.data(), 1492));
        ++written;
    }
    ASSERT_TRUE(socket.HasQueuedSends());
    for (int extra = 0; extra < 3; ++extra, ++written) {
        payload[0] = uint8_t(written);
        payload[1] = uint8_t(written >> 8);
        ASSERT_EQ(1, socket.Write(payload.data(), 1492));
    }

    std::atomic<int> received{ 0 };
    std::atomic<bool> ok{ true };
    std::string failure;
    std::thread reader([&] {
        // Reads in large chunks: a stream of whole frames, checked packet by packet.
        CReceiveState state;
        CPacketCollector sink;
        std::vector<char> chunk(65536);
        while (int(sink.packets.size()) < written) {
            const int n = recv(server.client(), chunk.data(), int(chunk.size()), 0);
            if (n <= 0) {
                failure = "read failed after " + std::to_string(sink.packets.size()) +
                          " packets, error " + std::to_string(WSAGetLastError());
                ok = false;
                return;
            }
            if (state.Feed(reinterpret_cast<uint8_t*>(chunk.data()), n, sink) != kFeedOk) {
                failure = "broken stream after " + std::to_string(sink.packets.size()) + " packets";
                ok = false;
                return;
            }
            received = int(sink.packets.size());
        }
        uint8_t sequence = first;
        for (int i = 0; i < written; ++i) {
            const ReceivedPacket& packet = sink.packets[size_t(i)];
            if (packet.sequence != sequence || packet.payload.size() != 1492 ||
                (packet.payload[0] | (packet.payload[1] << 8)) != (i & 0xFFFF)) {
                failure = "packet " + std::to_string(i) + " out of order or damaged";
                ok = false;
            }
            sequence = NextSequence(sequence);
        }
    });
    const bool drained = Pump([&] { return received == written || !ok; }, 20000);
    reader.join();
    EXPECT_TRUE(drained);
    EXPECT_TRUE(ok) << failure;
    EXPECT_EQ(written, received.load());
    EXPECT_FALSE(socket.HasQueuedSends());
    EXPECT_EQ(1, socket.IsConnected());
}

int g_chatSounds = 0;
void CountChatSound()
{
    ++g_chatSounds;
}

TEST_F(WinSocketTest, ChatLinesAreLaidOutAsTheServerReadsThem)
{
    CLoopbackServer server;
    CTestIm socket(WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    ConnectTo(socket, server);
    uint8_t record[kCharacterRecordSize] = {};
    std::memcpy(record + kCharacterNameOffset, "Pilot", 5);
    socket.SetCharacterRecord(record, sizeof record);
    CIMWinSocket::SetChatSentHook(CountChatSound);
    g_chatSounds = 0;

    socket.SendChat(T_IC_CHAT_ALL, nullptr, "abc");
    std::vector<uint8_t> want = { 0x00, 0x81, 'P', 'i', 'l', 'o', 't' };
    want.resize(22, 0);
    want.push_back(4);
    want.insert(want.end(), { 'a', 'b', 'c', 0 });
    std::vector<uint8_t> raw;
    ReceivedPacket packet;
    ASSERT_TRUE(server.ReadFrame(&raw, &packet));
    EXPECT_EQ(27u, packet.payload.size());
    EXPECT_EQ(want, packet.payload);

    // To one player: a 20-byte target name keeps no terminator; the longest text fits.
    const std::string text99(99, 'x');
    socket.SendChat(T_IC_CHAT_PTOP, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", text99.c_str());
    ASSERT_TRUE(server.ReadFrame(&raw, &packet));
    ASSERT_EQ(143u, packet.payload.size());
    EXPECT_EQ(0x03, packet.payload[0]);
    EXPECT_EQ(0, std::memcmp(packet.payload.data() + 22, "ABCDEFGHIJKLMNOPQRST", 20));
    EXPECT_EQ(100, packet.payload[42]);
    EXPECT_EQ(0, packet.payload[142]);

    // Too long, or not a chat type: nothing is sent and no sound plays.
    const std::string text100(100, 'y');
    socket.SendChat(T_IC_CHAT_GUILD, nullptr, text100.c_str());
    socket.SendChat(T_FC_MOVE, nullptr, "abc");
    socket.SendChat(T_IC_CHAT_INFLUENCE_ALL, nullptr, "");
    ASSERT_TRUE(server.ReadFrame(&raw, &packet));
    ASSERT_EQ(24u, packet.payload.size());   // the empty line is the next frame
    EXPECT_EQ(0x32, packet.payload[0]);
    EXPECT_EQ(1, packet.payload[22]);
    EXPECT_EQ(3, g_chatSounds);
    CIMWinSocket::SetChatSentHook(nullptr);
}

// The same exchange with the project's stand-in server, a native program that Wine
// starts like any other; it reads the key table from the repository's keys file.
class StandinRoundTrip : public WinSocketTest
{
protected:
    static int FreePort()
    {
        CLoopbackServer probe;
        return probe.port();
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool LogHas(const std::string& text, DWORD timeoutMs = 5000)
    {
        return Pump([&] { return ReadText(m_log).find(text) != std::string::npos; }, timeoutMs);
    }
    // Starts the stand-in on two free loopback ports with the repository's keys, playing
    // the script written by `writeScript` into `name`.script and logging to `name`.log;
    // the key table is loaded into this process too. Fails the test on any missing piece.
    void StartStandin(const std::string& name, int lifetimeMs,
                      const std::function<void(std::ostream&)>& writeScript, HANDLE* process)
    {
        const char* exe = std::getenv("YVEX_STANDIN_EXE");
        const char* source = std::getenv("YVEX_SOURCE_DIR");
        const char* binary = std::getenv("YVEX_BINARY_DIR");
        ASSERT_TRUE(source && binary);
        ASSERT_TRUE(exe && GetFileAttributesA(exe) != INVALID_FILE_ATTRIBUTES)
            << "the native stand-in is not built: " << (exe ? exe : "(unset)");
        CKeySettings keys;
        const std::string keysPath = std::string(source) + "/data/keys.ini";
        ASSERT_TRUE(keys.LoadFile(keysPath));
        ASSERT_TRUE(LoadPacketKeyTable(keys));

        m_log = std::string(binary) + "/" + name + ".log";
        const std::string script = std::string(binary) + "/" + name + ".script";
        std::remove(m_log.c_str());
        {
            std::ofstream out(script);
            writeScript(out);
        }
        m_fieldPort = FreePort();
        m_imPort = FreePort();
        // Wine starts a Unix program from its Z: path; its arguments stay Unix paths.
        std::string program = std::string("Z:") + exe;
        for (char& c : program)
            c = c == '/' ? '\\' : c;
        std::string command = program + " --field-port " + std::to_string(m_fieldPort) + " --im-port " +
                              std::to_string(m_imPort) + " --keys " + keysPath + " --log " + m_log +
                              " --script " + script + " --once --lifetime-ms " + std::to_string(lifetimeMs);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &started)) << GetLastError();
        // A Unix program comes back without a process handle and with stack leftovers in
        // the thread handle's field: only a Windows process's thread handle is closed.
        if (started.hProcess != nullptr)
            CloseHandle(started.hThread);
        *process = started.hProcess;
    }
    // Connects, retrying while the stand-in is still starting.
    bool ConnectWhenReady(CWinSocket& socket, int port)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            g_notes.clear();
            if (socket.Connect("127.0.0.1", port) &&
                Pump([] { return CountNotes(WS_CONNECTED) > 0; }) && g_notes.back().code == 1)
                return true;
            Sleep(100);
        }
        return false;
    }
    std::string m_log;
    int m_fieldPort = 0, m_imPort = 0;
};

TEST_F(StandinRoundTrip, FramesRoundTripWithTheStandin)
{
    HANDLE process = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartStandin("net-standin-wine", 30000, [](std::ostream& out) {
        out << "field wait-for T_FC_CONNECT_ALIVE\n"
               "field send T_FC_CONNECT_SYNC_TIME 01020304\n"
               "field packet 0712 05360a0b0c0d 0712\n"
               "field split 3 0712\n"
               "field sleep 300\n"
               "field bad-checksum 0712\n"
               "im wait-for T_IC_CONNECT_ALIVE\n"
               "im send T_IC_CONNECT_LOGIN_OK\n"
               "im sleep 100\n"
               "im close\n";
    }, &process));
    CloseHandle(process);

    CTestField field(WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    CTestIm im(WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    g_socket = &field;
    g_imSocket = &im;
    ASSERT_TRUE(ConnectWhenReady(field, m_fieldPort));
    ASSERT_TRUE(ConnectWhenReady(im, m_imPort));
    g_notes.clear();

    // Requests arrive byte for byte and are logged by name.
    ASSERT_EQ(1, field.WriteType(T_FC_CONNECT_ALIVE));
    const uint8_t move[24] = { 1, 2, 3, 4 };
    ASSERT_EQ(1, field.WriteMessage(T_FC_MOVE, move, 24));
    ASSERT_EQ(1, im.WriteType(T_IC_CONNECT_ALIVE));
    EXPECT_TRUE(LogHas("field#1 <- T_FC_CONNECT_ALIVE (0x1203) 0 bytes: 0312"));
    EXPECT_TRUE(LogHas("field#1 <- T_FC_MOVE (0x3B00) 24 bytes: 003b01020304" + std::string(40, '0')));
    EXPECT_TRUE(LogHas("im#2 <- T_IC_CONNECT_ALIVE (0x1603) 0 bytes: 0316"));

    // Scripted messages: queued in order, one notification for the field batch; the
    // broken frame then closes the field socket without WS_CLOSED.
    std::vector<std::vector<uint8_t>> popped;
    ASSERT_TRUE(Pump([&] {
        QueuedMessage* message = nullptr;
        while (field.PopMessage(&message)) {
            popped.push_back(std::vector<uint8_t>(message->Data(), message->Data() + message->length));
            QueuedMessage::Release(message);
        }
        return field.IsConnected() == 0;
    }, 8000));
    const std::vector<std::vector<uint8_t>> expected = {
        { 0x06, 0x12, 1, 2, 3, 4 }, { 0x07, 0x12 }, { 0x05, 0x36, 0x0A, 0x0B, 0x0C, 0x0D },
        { 0x07, 0x12 }, { 0x07, 0x12 },
    };
    EXPECT_EQ(expected, popped);
    EXPECT_TRUE(LogHas("field#1 closed: by the client"));

    // The IM link: one message, one notification, then the server's close.
    ASSERT_TRUE(Pump([] { return CountNotes(WS_CLOSED) > 0; }, 8000));
    int imReceived = 0, fieldReceived = 0, closed = 0;
    for (const Notification& note : g_notes) {
        imReceived += note.message == WM_IMSOCKET_NOTIFY && note.kind == WS_RECEIVED;
        fieldReceived += note.message == WM_FIELDSOCKET_NOTIFY && note.kind == WS_RECEIVED;
        closed += note.kind == WS_CLOSED;
    }
    EXPECT_EQ(1, imReceived);
    EXPECT_EQ(1, closed);
    EXPECT_GE(fieldReceived, 1);
    QueuedMessage* message = nullptr;
    EXPECT_EQ(0, im.PopMessage(&message));   // the close dropped it as well
    EXPECT_TRUE(LogHas("stopped"));
}

// A flood on the IM link: many packets of many messages each, written as fast as the
// stand-in can. A dispatcher that takes one message per notification, as the client's
// IM dispatcher does, gets every message once and in order; at no time does a second
// notification of the socket wait in the window's queue.
TEST_F(StandinRoundTrip, AnImFloodReachesTheDispatcherWholeWithOneNotificationWaiting)
{
    // 120 packets of 248 six-byte messages (1488 bytes each), every body a running number.
    constexpr int kPackets = 120;
    constexpr int kPerPacket = 248;
    HANDLE process = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartStandin("net-standin-flood", 60000, [&](std::ostream& out) {
        out << "im wait-for T_IC_CONNECT_ALIVE\n";
        char hex[16];
        for (int packet = 0, number = 0; packet < kPackets; ++packet) {
            out << "im packet";
            for (int i = 0; i < kPerPacket; ++i, ++number) {
                std::snprintf(hex, sizeof hex, " 0380%02x%02x%02x%02x", number & 0xFF, (number >> 8) & 0xFF,
                              (number >> 16) & 0xFF, (number >> 24) & 0xFF);
                out << hex;
            }
            out << "\n";
        }
    }, &process));

    CTestIm im(WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    g_imSocket = &im;
    const bool connected = ConnectWhenReady(im, m_imPort);
    std::vector<uint32_t> numbers;
    int notifications = 0;
    int crowded = 0;   // notifications that found another one of the socket waiting
    bool wrongMessage = false;
    g_dispatch = [&](const Notification& note) {
        if (note.message != WM_IMSOCKET_NOTIFY || note.kind != WS_RECEIVED)
            return;
        ++notifications;
        MSG waiting;
        if (PeekMessageW(&waiting, TestWindow(), WM_IMSOCKET_NOTIFY, WM_IMSOCKET_NOTIFY, PM_NOREMOVE))
            ++crowded;
        QueuedMessage* message = nullptr;
        if (!im.PopMessage(&message))
            return;
        uint32_t number = 0;
        if (message->length == 6 && message->Type() == T_IC_ADMIN_GET_SERVER_STAT_OK)
            std::memcpy(&number, message->Data() + 2, 4);
        else
            wrongMessage = true;
        numbers.push_back(number);
        QueuedMessage::Release(message);
    };
    if (connected)
        im.WriteType(T_IC_CONNECT_ALIVE);
    const bool all = connected && Pump([&] { return numbers.size() >= size_t(kPackets * kPerPacket); }, 60000);
    PumpFor(100);
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    ASSERT_TRUE(connected);
    EXPECT_TRUE(all) << numbers.size() << " messages handled, " << im.QueuedMessageCount() << " still queued";

    EXPECT_FALSE(wrongMessage);
    ASSERT_EQ(size_t(kPackets * kPerPacket), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(uint32_t(i), numbers[i]) << "message " << i << " out of order";
    EXPECT_EQ(0, im.QueuedMessageCount());
    EXPECT_EQ(kPackets * kPerPacket, notifications);
    EXPECT_EQ(0, crowded);
    EXPECT_EQ(1, im.IsConnected());
}

}  // namespace
