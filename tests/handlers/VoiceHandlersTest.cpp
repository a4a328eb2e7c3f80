// The IM server's voice messages through the dispatcher into the bridge: bodies of the
// exact size reach it, short ones and a host without a bridge are skipped.
#include <gtest/gtest.h>

#include <cstring>

#include "handlers/ServerHandlers.h"
#include "handlers/VoiceBodies.h"
#include "tests/handlers/FakeHandlerHost.h"
#include "tests/handlers/VoiceTestSupport.h"

using namespace voicetest;

namespace
{
// Runs the voice messages against a real CVoiceBridge that writes into a recording transport. A
// test packs a body, sends it through DispatchIm or straight into a handler, then reads the
// outcome from the bridge's state and the transport's lists. The lists keep growing during a test,
// so Clear comes before a check that counts from the front.
class CVoiceHandlerHost : public CFakeHandlerHost
{
public:
    // The members are built by now, so the bridge can take a status. It must leave no command,
    // message or line behind: ShortBodiesAndNoBridgeAreSkipped expects empty lists without a
    // Clear.
    CVoiceHandlerHost()
    {
        transport.facts.characterNumber = 0x55;
        std::strcpy(transport.facts.name, "Own");
        bridge.OnStatus(Status(2, 0), 0x10);
    }
    CVoiceBridge* VoiceBridge() override { return withBridge ? &bridge : nullptr; }

    VoiceChatState state;
    CFakeVoiceTransport transport;
    // Declared after state and transport, since members are built in that order and the bridge is
    // given both.
    CVoiceBridge bridge{state, transport};
    bool withBridge = true;
};

std::vector<uint8_t> Raw(uint16_t type, const Bytes& body)
{
    return MakeMessage(type, body.data(), body.size());
}
}  // namespace

TEST(VoiceHandlers, CallSignallingReachesTheBridge)
{
    CVoiceHandlerHost host;
    ASSERT_TRUE(host.bridge.RequestCall("Wingman"));
    // Drops what the request sent, so that at(0) below is the answer to 0xD001.
    host.transport.Clear();
    DispatchIm(host, Raw(0xD001, Le(3104, 4)));
    EXPECT_EQ(host.state.callWord, 3104u);
    EXPECT_EQ(host.transport.commands.at(0).type, 400u);
    EXPECT_EQ(host.transport.commands.at(0).data, Cat({Le(0x55, 4), Field("Own", 20)}));
    // The second number, 0x1234, is the one that goes out with command 401.
    DispatchIm(host, Raw(0xD011, Cat({Le(0, 4), Le(0x1234, 4)})));
    EXPECT_EQ(host.state.state, kVoiceTalking);
    EXPECT_EQ(host.transport.commands.back(), (VoiceSent{401, Le(0x1234, 4)}));
    DispatchIm(host, Raw(0xD012, Le(0, 4)));
    EXPECT_EQ(host.transport.commands.back(), (VoiceSent{129, {}}));
    EXPECT_EQ(host.state.state, kVoiceIdle);
    EXPECT_TRUE(host.sent.empty()) << "the bridge sends through its transport";
}

TEST(VoiceHandlers, IncomingCallNameIsTakenInsideItsField)
{
    CVoiceHandlerHost host;
    // The name field's 20 bytes hold no zero, so 19 letters come out and the terminator has its
    // place.
    DispatchIm(host, Raw(0xD010, Cat({Le(3104, 4), Le(0, 4), Bytes(20, 'W')})));
    EXPECT_EQ(std::string(host.state.partnerName), std::string(19, 'W'));
    EXPECT_EQ(host.state.callWord, 3104u);
    EXPECT_EQ(host.state.state, kVoiceLinking);
    // Busy now: the next caller hears 4099 with its own number.
    host.transport.Clear();
    DispatchIm(host, Raw(0xD010, Cat({Le(77, 4), Le(0, 4), Field("Other", 20)})));
    EXPECT_EQ(host.transport.ims, (std::vector<VoiceSent>{{0xD0FF, Cat({Le(4099, 4), Le(77, 4)})}}));
}

TEST(VoiceHandlers, GroupMessagesAndErrors)
{
    CVoiceHandlerHost host;
    host.state.groupCallSetting = 50;
    DispatchIm(host, Raw(0xD081, Le(1, 1)));
    EXPECT_EQ(host.transport.commands.back().type, 672u);
    EXPECT_EQ(host.transport.formationFlag, 1);
    DispatchIm(host, Raw(0xD085, Le(2, 1)));
    EXPECT_EQ(host.transport.Texts().back(), "Brigade call has been closed.");
    EXPECT_EQ(host.transport.formationFlag, 0);
    DispatchIm(host, Raw(0xD084, Le(1, 1)));
    EXPECT_EQ(host.transport.boxes.back().kind, 52);
    DispatchIm(host, Raw(0xD0FF, Cat({Le(4097, 4), Le(9, 4)})));
    EXPECT_EQ(host.transport.Texts().back(), "Wrong character name.");
}

TEST(VoiceHandlers, ShortBodiesAndNoBridgeAreSkipped)
{
    CVoiceHandlerHost host;
    // Each length is one byte short: 27 against 4 + 4 + 20, and 7 against 4 + 4. The temporary
    // vector lives until the call returns.
    Handlers::OnVoiceCallIncoming(host, Bytes(27, 1).data(), 27);
    Handlers::OnVoiceCallConnected(host, Bytes(7, 1).data(), 7);
    Handlers::OnVoiceError(host, Bytes(7, 1).data(), 7);
    Handlers::OnVoiceGroupCallStart(host, nullptr, 0);
    EXPECT_TRUE(host.transport.commands.empty());
    EXPECT_TRUE(host.transport.ims.empty());
    EXPECT_TRUE(host.transport.lines.empty());
    EXPECT_EQ(host.state.state, kVoiceIdle);

    // These bodies are whole, so the absent bridge alone stops them.
    host.withBridge = false;
    DispatchIm(host, Raw(0xD011, Cat({Le(0, 4), Le(0x1234, 4)})));
    DispatchIm(host, Raw(0xD085, Le(1, 1)));
    EXPECT_TRUE(host.transport.commands.empty());
    EXPECT_EQ(host.state.state, kVoiceIdle);
}
