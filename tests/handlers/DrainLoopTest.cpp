// Both links' notifications on a fake queue: arrival order, the stops of the field loop,
// one message per IM notification, the unknown-type ends and the connect results.
#include <gtest/gtest.h>

#include "handlers/MessageDispatch.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// Packs a notification value with the kind in the low 16 bits and the code in the high 16:
// Notify(2, 1) gives 0x00010002. In these tests kind 2 is a connect result, 4 announces queued
// messages and 5 a closed link.
uint32_t Notify(int kind, int code = 0)
{
    return uint32_t(kind) | (uint32_t(code) << 16);
}

std::vector<uint8_t> ImText(const char* text)
{
    // Zeroed first so the bytes after the text are defined; snprintf then cuts an overlong text
    // and still terminates it.
    MsgIcString128 line = {};
    std::snprintf(line.text, sizeof line.text, "%s", text);
    return MakeMessage(0x8401, line);
}

// Builds a level change whose handling shows up in the host's log as "MarkBuildings" plus the
// level, so distinct levels reveal which messages ran and in what order.
std::vector<uint8_t> FieldLevel(uint16_t index, uint8_t level)
{
    MsgFcCharacterChangeLevel change = {index, level, 0};
    return MakeMessage(0x3227, change);
}
}  // namespace

TEST(FieldDrainLoop, HandlesEveryQueuedMessageInArrivalOrder)
{
    CFakeHandlerHost host;
    host.fieldQueue.Push(FieldLevel(7, 4));
    host.fieldQueue.Push(FieldLevel(7, 5));
    host.fieldQueue.Push(FieldLevel(7, 6));
    // One notification has to empty the whole queue, unlike the IM link, which takes one message
    // each time.
    EXPECT_EQ(OnFieldSocketNotify(host, Notify(4)), 0);
    EXPECT_TRUE(host.fieldQueue.messages.empty());
    EXPECT_EQ(host.LogStartingWith("MarkBuildings"),
              (std::vector<std::string>{"MarkBuildings 4", "MarkBuildings 5", "MarkBuildings 6"}));
}

TEST(FieldDrainLoop, EmptyQueueAndOtherKindsDoNothing)
{
    CFakeHandlerHost host;
    EXPECT_EQ(OnFieldSocketNotify(host, Notify(4)), 0);
    host.fieldQueue.Push(FieldLevel(7, 4));
    // Kinds 3 and 9 must not touch the queue, so the message pushed above is still there at the
    // end.
    EXPECT_EQ(OnFieldSocketNotify(host, Notify(3)), 0);
    EXPECT_EQ(OnFieldSocketNotify(host, Notify(9)), 0);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.fieldQueue.messages.size(), 1u);
}

TEST(FieldDrainLoop, UnknownTypeBetweenTwoMessagesStopsTheLoop)
{
    CFakeHandlerHost host;
    host.fieldQueue.Push(FieldLevel(7, 4));
    // 0x3B02 has no row in the field table. Level 9 behind it must never be handled, which the
    // single log entry for level 4 proves.
    host.fieldQueue.Push(MakeMessage(0x3B02, "\x01\x02", 2));
    host.fieldQueue.Push(FieldLevel(7, 9));
    OnFieldSocketNotify(host, Notify(4));
    EXPECT_EQ(host.LogStartingWith("MarkBuildings"), (std::vector<std::string>{"MarkBuildings 4"}));
    EXPECT_TRUE(host.Logged("CloseFieldSocket"));
    EXPECT_EQ(host.fatalText, "Terminating inexistant message type client TYPE[0x3b02] : FUnknown");
}

TEST(FieldDrainLoop, DisconnectedOrMissingSocketLeavesTheRestQueued)
{
    CFakeHandlerHost host;
    host.fieldQueue.Push(FieldLevel(7, 4));
    host.fieldQueue.Push(FieldLevel(7, 5));
    host.fieldQueue.connected = false;
    OnFieldSocketNotify(host, Notify(4));
    EXPECT_TRUE(host.LogStartingWith("MarkBuildings").empty());
    // The message is taken off before the connection is checked: two were queued, none is handled
    // and one remains.
    EXPECT_EQ(host.fieldQueue.messages.size(), 1u) << "the popped one is freed, the rest stays";

    CFakeHandlerHost gone;
    gone.fieldSocketPresent = false;
    EXPECT_EQ(OnFieldSocketNotify(gone, Notify(4)), 0);
}

TEST(FieldDrainLoop, EmptyCasesAreFreedWithoutEndingTheGame)
{
    CFakeHandlerHost host;
    // One type from the empty list and one from the ignored list. Neither may stop the loop, so
    // the level change behind them still runs.
    host.fieldQueue.Push(MakeMessage(0x320D, "12345678", 8));
    host.fieldQueue.Push(MakeMessage(0x3910, "ab", 2));   // ignored
    host.fieldQueue.Push(FieldLevel(7, 8));
    OnFieldSocketNotify(host, Notify(4));
    EXPECT_EQ(host.fatalCount, 0);
    EXPECT_TRUE(host.Logged("MarkBuildings 8"));
}

TEST(FieldNotify, ConnectResultAndClosedLink)
{
    CFakeHandlerHost failed;
    OnFieldSocketNotify(failed, Notify(2, 0));
    EXPECT_EQ(failed.fatalText, "Game will be terminated due to failure in connectin to the field server.");

    CFakeHandlerHost connected;
    // Code 1 means connected, and the answer is a single 0x1204 message; code 0 above ends the
    // game.
    OnFieldSocketNotify(connected, Notify(2, 1));
    ASSERT_EQ(connected.sent.size(), 1u);
    EXPECT_EQ(connected.sent[0].type, 0x1204);

    struct Case
    {
        int state;
        bool fatal;
    };
    // Of these states only 6 lets the link close without a fatal text. Each case gets a fresh
    // host, so no text carries over.
    for (const Case& c : {Case{3, true}, Case{6, false}, Case{7, true}, Case{9, true}}) {
        CFakeHandlerHost host;
        host.gameState = c.state;
        OnFieldSocketNotify(host, Notify(5));
        EXPECT_EQ(host.fatalText.empty(), !c.fatal) << c.state;
        if (c.fatal) {
            EXPECT_EQ(host.fatalText,
                      "Connection to the server has been closed. Client will be terminated. (FieldWinSocket WS_CLOSED)");
        }
    }
}

TEST(ImDrainLoop, OneMessagePerNotificationInOrder)
{
    CFakeHandlerHost host;
    host.imQueue.Push(ImText("first"));
    host.imQueue.Push(ImText("second"));
    host.imQueue.Push(ImText("third"));
    OnImSocketNotify(host, Notify(4));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"first"}));
    OnImSocketNotify(host, Notify(4));
    OnImSocketNotify(host, Notify(4));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"first", "second", "third"}));
    // A fourth notification finds nothing and must not repeat the last message.
    OnImSocketNotify(host, Notify(4));   // empty queue
    EXPECT_EQ(host.Messages().size(), 3u);
}

TEST(ImDrainLoop, ConnectResultClosedAndUnknown)
{
    CFakeHandlerHost host;
    // On this link a successful connect, a close and kind 3 all leave the log empty; only the
    // failed connect below is fatal.
    OnImSocketNotify(host, Notify(2, 1));
    OnImSocketNotify(host, Notify(5));
    OnImSocketNotify(host, Notify(3));
    EXPECT_TRUE(host.log.empty());
    OnImSocketNotify(host, Notify(2, 0));
    EXPECT_EQ(host.fatalText, "Game will be terminated due to failure in IM server connection.");

    CFakeHandlerHost unknown;
    unknown.imQueue.Push(MakeMessage(0x8999, "xy", 2));
    OnImSocketNotify(unknown, Notify(4));
    EXPECT_TRUE(unknown.Logged("CloseImSocket"));
    // The ending IUnknown tells this link's text from the field link's FUnknown.
    EXPECT_EQ(unknown.fatalText, "Terminating inexistant message type client TYPE[0x8999] : IUnknown");
}

TEST(ImDrainLoop, TypesThatChangeNothing)
{
    // All six are in the IM table, so they must be accepted quietly and not treated as unknown.
    for (uint16_t type : {0x8221, 0x8107, 0x8108, 0x810A, 0x8311, 0x8315}) {
        CFakeHandlerHost host;
        host.gameState = 7;
        // Parentheses make 64 bytes of 0x41; braces would make a vector of two elements. The
        // non-zero filling gives the handlers something to react to.
        std::vector<uint8_t> body(64, 0x41);
        DispatchIm(host, MakeMessage(type, body.data(), body.size()));
        EXPECT_TRUE(host.log.empty()) << type;
    }
}
