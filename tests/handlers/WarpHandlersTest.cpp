// The warp, channel, warp-destination and take-off handlers on a recording host: the
// steps of a warp in order, the reconnect to another field server, the bounded address,
// the list bodies' counts, and the take-off answers.
#include "tests/handlers/FakeHandlerHost.h"

#include "handlers/CityChannelBodies.h"
#include "handlers/ServerHandlers.h"
#include "handlers/WarpBodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace warphandlers {

// Feeds packed message bodies to the handlers and compares what they ask of the host. This host
// turns the calls into lines of one log, in call order, so a test can check a whole sequence with
// a single comparison, while its plain members decide what the handlers are told: the current
// server, night, an open window, a connect that fails. The tests with fixed bodies come first;
// after them random bodies run on fresh hosts, where the Whole... functions work out the expected
// result from the same bytes.
class CWarpFakeHost : public CFakeHandlerHost
{
public:
    // The pointer leads into address, so it holds until the next SetFieldServer changes that
    // string.
    const char* FieldServerAddress() const override { return address.c_str(); }
    uint32_t FieldServerPort() const override { return port; }
    // The text is copied, so it can still be compared after the message body is gone. The
    // parameter hides the member of the same name, hence this->port.
    void SetFieldServer(const char* a, uint32_t port) override
    {
        address = a;
        this->port = port;
        Log("SetFieldServer " + address + " " + std::to_string(port));
    }
    // The attempt is logged before the answer is given, so a failed connect leaves its line too.
    bool ConnectFieldSocket() override
    {
        Log("ConnectFieldSocket");
        return connectWorks;
    }
    // Kept as a value as well as a line: the tests set the value by hand to start in the middle of
    // a warp between servers.
    void SetFieldServerChanged(int flag) override
    {
        fieldServerChanged = flag;
        Log("FieldServerChanged " + std::to_string(flag));
    }
    void StopSound(int sound) override { Log("StopSound " + std::to_string(sound)); }
    void DeleteChannelWindow() override { Log("DeleteChannelWindow"); }
    void CraftWarpToMap(uint16_t map) override { Log("CraftWarpToMap " + std::to_string(map)); }
    void CraftWarpSameMap() override { Log("CraftWarpSameMap"); }
    void CraftLeaveFormationFlight() override { Log("CraftLeaveFormationFlight"); }
    void CraftResetForMap(int flag) override { Log("CraftResetForMap " + std::to_string(flag)); }
    void StartWarpObjectPath(int flag) override { Log("StartWarpObjectPath " + std::to_string(flag)); }
    void SetCraftPreviousMap(uint16_t map) override { Log("PreviousMap " + std::to_string(map)); }
    // The middle value is there for the cut: times 1000 it is about -1.5, which gives -1 when cut
    // towards zero but -2 when rounded down. WarpOnTheSameMap checks the bytes that result.
    void CraftDirection(float (&out)[3]) const override
    {
        out[0] = 0.6f, out[1] = -0.0015f, out[2] = -0.8f;
    }
    void SendOwnBodyCondition(uint32_t low, uint32_t high) override
    {
        Log("SendOwnBodyCondition " + std::to_string(low) + " " + std::to_string(high));
    }
    // The coordinates are cut to whole numbers, which keeps decimals out of the log lines.
    void PlaceAvatar(const float (&p)[3]) override
    {
        Log("PlaceAvatar " + std::to_string(int(p[0])) + " " + std::to_string(int(p[1])) + " " +
            std::to_string(int(p[2])));
    }
    void DeleteOtherCharacters() override { Log("DeleteOtherCharacters"); }
    void ClearSystemMessages() override { Log("ClearSystemMessages"); }
    bool HasEffectRoot() const override { return effectRoot; }
    void TickEffectRoot() override { Log("TickEffectRoot"); }
    void ClearDeferredEffects() override { Log("ClearDeferredEffects"); }
    void DeleteWorldObjects() override { Log("DeleteWorldObjects"); }
    bool SceneIsNight() const override { return night; }
    void RebuildVisibleObjects() override { Log("RebuildVisibleObjects"); }
    void ShowTutorialMissionWindow() override { Log("ShowTutorialMissionWindow"); }
    void MarkQuestAreasOfMap(uint16_t map) override { Log("MarkQuestAreasOfMap " + std::to_string(map)); }
    void ShowOtherWarpEffect(uint16_t index) override { Log("ShowOtherWarpEffect " + std::to_string(index)); }
    void OtherWarpedAway(uint16_t index) override { Log("OtherWarpedAway " + std::to_string(index)); }
    void OpenChannelWindow(uint16_t map, uint32_t value) override
    {
        Log("OpenChannelWindow " + std::to_string(map) + " " + std::to_string(value));
    }
    // Logs the entry's number and load, the two values that Suggestion packs and WholeChannels
    // reads back.
    void AddChannel(const ChannelEntry& e) override
    {
        Log("AddChannel " + std::to_string(e.channelNumber) + " " + std::to_string(e.load));
    }
    void FinishChannelList() override { Log("FinishChannelList"); }
    bool HasWarpWindow() const override { return warpWindow; }
    void ClearWarpDestinations() override { Log("ClearWarpDestinations"); }
    // Building a string from mapName reads up to the first zero, so the handler has to end the
    // name inside its field before it calls here.
    void AddWarpDestination(const WarpDestination& d) override
    {
        Log("AddWarpDestination " + std::to_string(d.mapIndex) + " " + std::string(d.mapName) + " " +
            std::to_string(d.fee));
    }
    void FinishWarpDestinations() override { Log("FinishWarpDestinations"); }
    void DeleteTakeOffObject() override { Log("DeleteTakeOffObject"); }
    // With takeOffStarts false the handler is told that no climb began and has to send the warp
    // request itself.
    bool StartCityTakeOff() override
    {
        Log("StartCityTakeOff");
        return takeOffStarts;
    }
    // In the tests below 2 leads to RequestCityWarp, 3 to RequestShopWarp and 1 to neither.
    int PendingDeparture() const override { return pendingDeparture; }
    void RequestCityWarp() override { Log("RequestCityWarp"); }
    void RequestShopWarp() override { Log("RequestShopWarp"); }

    // The server the host is on at the start. A warp body naming this address and this port keeps
    // the connection; a difference in either one reconnects.
    std::string address = "127.0.0.1";
    uint32_t port = 6003;
    // The defaults from here on describe the plain case: the connect works, it is day, the warp
    // window exists and a take-off starts. A test changes just the one it is about.
    bool connectWorks = true;
    int fieldServerChanged = 0;
    bool effectRoot = true;
    bool night = false;
    bool warpWindow = true;
    bool takeOffStarts = true;
    int pendingDeparture = 0;
};

// Copies the object's bytes as they lie in memory, padding included, so T must be trivially
// copyable. The callers start from a zeroed or fully listed struct, which gives the fields they
// leave out a known value.
template <class T>
std::vector<uint8_t> Bytes(const T& body)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&body);
    return std::vector<uint8_t>(b, b + sizeof body);
}

// Each test gets a new fixture, standing on map 3001, channel 2, as client 77 in game state 7. The
// warps go to map 1001, so the old and the new index can be told apart in the log. The unary plus
// in front of record fields in the checks makes a temporary for EXPECT_EQ to refer to, which also
// works where a packed field could not be bound to a reference.
struct WarpHandlers : ::testing::Test {
    WarpHandlers()
    {
        host.record.mapIndex = 3001;
        host.record.channelIndex = 2;
        host.record.clientIndex = 77;
        host.gameState = 7;
    }
    CWarpFakeHost host;
};

// The full log of a warp from map 3001 to 1001 in formation flight with an effect root. As the
// whole vector is compared, a missing, added or moved call fails the test, and so does losing the
// second StopSound 361. PreviousMap carries 3001, so the old index has to survive until that step
// although the record ends up holding 1001. The loader is started before the game state changes to
// 6.
const std::vector<std::string> kBeginWarpSteps = {
    "StopSound 364", "StopSound 361", "StopSound 362", "StopSound 361", "DeleteChannelWindow",
    "CraftWarpToMap 1001", "EvictManagedResources", "DeleteOtherCharacters", "ClearSystemMessages",
    "KillEffectObjects", "TickEffectRoot", "ClearDeferredEffects", "DeleteWorldObjects", "PreviousMap 3001",
    "LeaveFormationFlight", "InitLoadingScreen", "StartMapLoader 1001", "GameState 6",
};

TEST_F(WarpHandlers, BeginWarpRunsItsStepsInOrder)
{
    host.formationFlight = true;
    // Set to 0 so that the 4 checked below can only come from BeginWarp.
    host.craft.effectMode = 0;
    Handlers::BeginWarp(host, 1001, 4);
    EXPECT_EQ(host.log, kBeginWarpSteps);
    EXPECT_EQ(host.craft.effectMode, 4);
    EXPECT_EQ(+host.record.mapIndex, 1001);
    EXPECT_EQ(+host.record.channelIndex, 4);
}

// KillEffectObjects and TickEffectRoot go together and both need the effect root, while
// ClearDeferredEffects runs without it. The formation flag stays at its default here, and no leave
// may be logged.
TEST_F(WarpHandlers, BeginWarpWithoutEffectRootOrFormation)
{
    host.effectRoot = false;
    Handlers::BeginWarp(host, 1001, 0);
    EXPECT_FALSE(host.Logged("KillEffectObjects"));
    EXPECT_FALSE(host.Logged("TickEffectRoot"));
    EXPECT_FALSE(host.Logged("LeaveFormationFlight"));
    EXPECT_TRUE(host.Logged("ClearDeferredEffects"));
    EXPECT_TRUE(host.Logged("GameState 6"));
}

// Starts from a zeroed struct, so a short address is followed by zeros and the fields not named
// here are 0. The map is always 1001 and the channel 1; the callers vary just the server.
MsgFcEventWarp WarpBody(const char* address, uint32_t port)
{
    MsgFcEventWarp w = {};
    w.mapIndex = 1001;
    w.channelIndex = 1;
    // The field is read by its width: an address that fills it needs no zero.
    std::memcpy(w.serverAddress, address, strnlen(address, sizeof w.serverAddress));
    w.serverPort = port;
    return w;
}

// Address and port both equal the host's defaults. The first line is already the craft's leave, so
// no server call comes before the warp, and the warp still goes on to game state 6.
TEST_F(WarpHandlers, WarpOnTheSameServerKeepsTheConnection)
{
    const auto body = Bytes(WarpBody("127.0.0.1", 6003));
    Handlers::OnEventWarp(host, body.data(), int(body.size()));
    EXPECT_FALSE(host.Logged("CloseFieldSocket"));
    EXPECT_EQ(host.fieldServerChanged, 0);
    // Stops the test here if the log is empty, since the next line reads its first entry.
    ASSERT_GE(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], "CraftLeaveFormationFlight");
    EXPECT_TRUE(host.Logged("GameState 6"));
}

TEST_F(WarpHandlers, WarpToAnotherServerReconnects)
{
    const auto body = Bytes(WarpBody("127.0.0.2", 6005));
    Handlers::OnEventWarp(host, body.data(), int(body.size()));
    // The first five lines hold the whole reconnect: the new server is set before the old socket
    // is closed, the flag goes up after the connect has worked, and the warp itself starts last.
    // The rest of the log belongs to BeginWarp.
    const std::vector<std::string> head(host.log.begin(), host.log.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"SetFieldServer 127.0.0.2 6005", "CloseFieldSocket",
                                              "ConnectFieldSocket", "FieldServerChanged 1",
                                              "CraftLeaveFormationFlight"}));
    EXPECT_EQ(host.fieldServerChanged, 1);
    EXPECT_EQ(+host.record.mapIndex, 1001);
}

// The address is the one the host already has and only the port differs, 6005 against 6003. A
// comparison of addresses alone would miss this and keep the old connection.
TEST_F(WarpHandlers, AnotherPortOnTheSameHostIsAnotherServer)
{
    const auto body = Bytes(WarpBody("127.0.0.1", 6005));
    Handlers::OnEventWarp(host, body.data(), int(body.size()));
    ASSERT_GE(host.log.size(), 4u);
    EXPECT_EQ(host.log[0], "SetFieldServer 127.0.0.1 6005");
    EXPECT_EQ(host.log[1], "CloseFieldSocket");
    EXPECT_EQ(host.fieldServerChanged, 1);
}

// When the connect fails the handler stops with the fatal text. The flag must not go up, as no
// connect answer would come to lower it, and the map must not start to load.
TEST_F(WarpHandlers, FailedReconnectEndsTheGame)
{
    host.connectWorks = false;
    const auto body = Bytes(WarpBody("10.0.0.9", 6005));
    Handlers::OnEventWarp(host, body.data(), int(body.size()));
    EXPECT_EQ(host.fatalText, "IP cannot connect to another server while warping");
    EXPECT_FALSE(host.Logged("FieldServerChanged 1"));
    EXPECT_FALSE(host.Logged("GameState 6"));
}

TEST_F(WarpHandlers, UnterminatedAddressIsCutInsideItsField)
{
    MsgFcEventWarp w = WarpBody("", 6005);
    // Fills all 16 bytes of the field, leaving no zero. The handler keeps 15 characters, which
    // leaves room for the terminator, and must not run on into the port behind the field.
    std::memset(w.serverAddress, '7', sizeof w.serverAddress);
    const auto body = Bytes(w);
    Handlers::OnEventWarp(host, body.data(), int(body.size()));
    EXPECT_EQ(host.address, std::string(15, '7'));
}

TEST_F(WarpHandlers, WarpOnTheSameFieldServerAsCraftAndAsAvatar)
{
    MsgFcEventWarpSameFieldServer w = {};
    w.mapIndex = 1001;
    w.weather = 3;
    // Three different values, so swapped axes would show in the log and in the record.
    w.position[0] = 2400, w.position[1] = 19, w.position[2] = 2300;
    auto body = Bytes(w);
    Handlers::OnEventWarpSameFieldServer(host, body.data(), int(body.size()));
    // The expected log is put together from the shared warp steps: placing, fog and weather go in
    // front, and the craft's leave, the mode, the tutorial window and the quest areas follow. Fog
    // carries 1 here because night is false.
    std::vector<std::string> expected = {"PlaceCraft 2400 19 2300", "MapFog 1001 1", "Weather 3 1"};
    expected.insert(expected.end(), kBeginWarpSteps.begin(), kBeginWarpSteps.end());
    // Not in formation flight: the manager's leave is skipped.
    expected.erase(std::find(expected.begin(), expected.end(), "LeaveFormationFlight"));
    expected.insert(expected.end(), {"CraftLeaveFormationFlight", "CharacterMode 0", "ShowTutorialMissionWindow",
                                     "MarkQuestAreasOfMap 1001"});
    // The mode is 0 from the zeroed struct, so the craft is placed and no PlaceAvatar line may
    // appear anywhere in the log.
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.craft.landed, 1);
    EXPECT_EQ(+host.record.position[2], 2300.0f);

    // Second pass on the same host, whose record already names map 1001. Night turns the fog's
    // second value to 0, and mode 1 places the avatar as well.
    host.log.clear();
    host.night = true;
    w.characterMode = 1;
    body = Bytes(w);
    Handlers::OnEventWarpSameFieldServer(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.Logged("MapFog 1001 0"));
    EXPECT_TRUE(host.Logged("CharacterMode 1"));
    EXPECT_TRUE(host.Logged("PlaceAvatar 2400 19 2300"));
}

TEST_F(WarpHandlers, WarpOnTheSameMap)
{
    MsgFcEventWarpSameMap w = {};
    w.position[0] = 100, w.position[1] = -5, w.position[2] = 300;
    const auto body = Bytes(w);
    // A value other than 0, so the reset to 0 checked further down is visible.
    host.craft.state = 3;
    Handlers::OnEventWarpSameMap(host, body.data(), int(body.size()));
    // This path loads no map: there is no StartMapLoader and no GameState 6, and the state is set
    // to 7 directly. The craft is placed first, the position is sent after the reset, and 0x3602
    // follows once the body condition is out.
    EXPECT_EQ(host.log, (std::vector<std::string>{
                            "PlaceCraft 100 -5 300", "GameState 7", "CraftLeaveFormationFlight", "CraftWarpSameMap",
                            "CharacterMode 0", "CraftResetForMap 1", "SendField 0x3250", "SendOwnBodyCondition 1 0",
                            "SendField 0x3602", "RebuildVisibleObjects", "ClearCraftEffects",
                            "StartWarpObjectPath 1"}));
    EXPECT_EQ(host.craft.state, 0);
    ASSERT_EQ(host.sent.size(), 2u);
    // Mode, unset byte, the position, the direction times 1000 cut towards zero.
    EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{0, 0, 100, 0, 0xFB, 0xFF, 0x2C, 0x01, 0x58, 0x02, 0xFF, 0xFF,
                                                       0xE0, 0xFC}));
    EXPECT_TRUE(host.sent[1].body.empty());
}

// With mode 1 the avatar is placed and the craft's reset is left out, yet 0x3250 is still the
// first message sent. Its first byte then carries the mode, 1.
TEST_F(WarpHandlers, WarpOnTheSameMapAsAvatar)
{
    MsgFcEventWarpSameMap w = {};
    w.characterMode = 1;
    const auto body = Bytes(w);
    Handlers::OnEventWarpSameMap(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.Logged("PlaceAvatar 0 0 0"));
    EXPECT_FALSE(host.Logged("CraftResetForMap 1"));
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent[0].type, 0x3250);
    EXPECT_EQ(host.sent[0].body[0], 1);
}

// Goes through the cases on one host, changing one thing at a time and clearing the log wherever
// the step before has written to it. Unit 60 and monster 10005 are in the scene, and the own map
// is 3001.
TEST_F(WarpHandlers, OtherWarped)
{
    host.otherUnitKinds[60] = 1;
    host.monsters.push_back(10005);
    MsgFcEventOtherWarped w = {60, 3001};    // to the own map: only the effect
    auto body = Bytes(w);
    Handlers::OnEventOtherWarped(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ShowOtherWarpEffect 60"}));
    host.log.clear();
    // Another map than the own one: the effect is shown first, then the unit is taken away.
    w.mapIndex = 1001;
    body = Bytes(w);
    Handlers::OnEventOtherWarped(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ShowOtherWarpEffect 60", "OtherWarpedAway 60"}));
    host.log.clear();
    w.clientIndex = 61;    // not in the scene
    body = Bytes(w);
    Handlers::OnEventOtherWarped(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.log.empty());
    // A monster is removed without the warp effect. The target map is still 1001 from the step
    // above.
    w.clientIndex = 10005;
    body = Bytes(w);
    Handlers::OnEventOtherWarped(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"RemoveMonster 10005"}));
    host.log.clear();
    host.gameState = 9;    // nothing in the city
    w.clientIndex = 60;
    body = Bytes(w);
    Handlers::OnEventOtherWarped(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.log.empty());
}

// Puts the host where a reconnecting warp leaves it, flag up and game state 6, and then hands it
// the new server's answer. The fog line uses the map index from the record, since the answer
// brings the client index, position and weather.
TEST_F(WarpHandlers, ConnectAnswerEndsTheCrossServerWarp)
{
    host.fieldServerChanged = 1;
    host.gameState = 6;
    host.record.mapIndex = 1001;
    MsgFcEventWarpConnectOk ok = {};
    ok.clientIndex = 91;
    ok.position[0] = 10, ok.position[1] = 20, ok.position[2] = 30;
    ok.weather = 2;
    auto body = Bytes(ok);
    Handlers::OnEventWarpConnectOk(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"PlaceCraft 10 20 30", "FieldServerChanged 0", "GameState 7",
                                                  "ReleaseLoadingScreen", "MapFog 1001 1", "Weather 2 1"}));
    // The new server gives its own client index: 91 replaces the fixture's 77.
    EXPECT_EQ(+host.record.clientIndex, 91);
    host.log.clear();
    // The same answer on a city map ends in state 9 instead of 7.
    host.mapIsCity = true;
    Handlers::OnEventWarpConnectOk(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.Logged("GameState 9"));
}

TEST_F(WarpHandlers, ConnectAnswerWaitsForTheMapLoader)
{
    host.fieldServerChanged = 1;
    host.gameState = 6;
    host.record.mapIndex = 3001;
    host.record.clientIndex = 12;
    // With the loader running the handler may only hold the answer. The client index 12 and the
    // raised flag are checked afterwards to show that nothing was applied early.
    host.mapLoaderRunning = true;
    MsgFcEventWarpConnectOk ok = {};
    ok.clientIndex = 50;
    ok.position[0] = 2400, ok.position[1] = 300, ok.position[2] = 2400;
    ok.weather = 1;
    auto body = Bytes(ok);
    // While the loader builds the world nothing of the answer is acted on.
    Handlers::OnEventWarpConnectOk(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"HoldWarpConnect"}));
    EXPECT_EQ(+host.record.clientIndex, 12);
    EXPECT_EQ(host.fieldServerChanged, 1);
    host.log.clear();
    Handlers::ResumeHeldWarpConnect(host);   // still loading: still held
    EXPECT_TRUE(host.log.empty());
    // The loader has finished: the held answer ends the warp, once.
    host.mapLoaderRunning = false;
    Handlers::ResumeHeldWarpConnect(host);
    EXPECT_EQ(host.log, (std::vector<std::string>{"PlaceCraft 2400 300 2400", "FieldServerChanged 0", "GameState 7",
                                                  "ReleaseLoadingScreen", "MapFog 3001 1", "Weather 1 1"}));
    EXPECT_EQ(+host.record.clientIndex, 50);
    host.log.clear();
    // The held answer is used up by the resume before. If it stayed, a further resume would place
    // the craft again and put the client index back.
    Handlers::ResumeHeldWarpConnect(host);
    EXPECT_TRUE(host.log.empty());
}

// The length is checked before the answer is held. Otherwise ten bytes would be stored and read as
// a whole record at the resume, so the log has to stay empty both while the loader runs and after
// it ends.
TEST_F(WarpHandlers, ShortConnectAnswerIsNotHeld)
{
    host.mapLoaderRunning = true;
    const std::vector<uint8_t> body(10, 0);
    Handlers::OnEventWarpConnectOk(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.log.empty());
    host.mapLoaderRunning = false;
    Handlers::ResumeHeldWarpConnect(host);
    EXPECT_TRUE(host.log.empty());
}

// Builds a channel list by hand: a 12-byte header with the map at 0, the value at 4 and the count
// at 8, then records of 8 bytes with the channel at 0 and the load at 4. The count is passed apart
// from the records so that a test can make the two disagree.
std::vector<uint8_t> Suggestion(int32_t count, std::vector<std::pair<uint16_t, int32_t>> channels)
{
    std::vector<uint8_t> b(12, 0);
    b[0] = 0xB9, b[1] = 0x0B;                       // map 3001
    // Low byte first this is 0x04030201, the 67305985 that the window is opened with.
    b[4] = 1, b[5] = 2, b[6] = 3, b[7] = 4;         // the value
    std::memcpy(&b[8], &count, 4);
    for (auto [channel, load] : channels) {
        uint8_t r[8] = {};
        std::memcpy(r, &channel, 2);
        std::memcpy(r + 4, &load, 4);
        b.insert(b.end(), r, r + 8);
    }
    return b;
}

TEST_F(WarpHandlers, ChannelSuggestionOpensTheWindowInState17)
{
    const auto body = Suggestion(2, {{1, 10}, {2, 70}});
    // The state changes to 17 before the window opens, and the entries come in body order between
    // the opening and the finish.
    Handlers::OnEventSuggestChannels(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"GameState 17", "OpenChannelWindow 3001 67305985",
                                                  "AddChannel 1 10", "AddChannel 2 70", "FinishChannelList"}));
}

// Three bodies with a wrong count or length. Five claimed with one present gives one entry; -3
// gives none but still finishes the list; 11 bytes, one less than the header, do nothing at all.
TEST_F(WarpHandlers, ChannelCountsAreBoundedByTheBody)
{
    auto body = Suggestion(5, {{1, 10}});           // claims more than it holds
    Handlers::OnEventSuggestChannels(host, body.data(), int(body.size()));
    EXPECT_EQ(host.LogStartingWith("AddChannel").size(), 1u);
    host.log.clear();
    // The sign matters: read as unsigned, -3 would be a huge count and the one record present
    // would be listed.
    body = Suggestion(-3, {{1, 10}});               // a negative count names none
    Handlers::OnEventSuggestChannels(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.LogStartingWith("AddChannel").empty());
    EXPECT_TRUE(host.Logged("FinishChannelList"));
    host.log.clear();
    Handlers::OnEventSuggestChannels(host, body.data(), 11);    // short header
    EXPECT_TRUE(host.log.empty());
}

// Packs a 4-byte count and then the given number of records, again independent of each other. Maps
// run from 2000 and fees from 100 in steps of 100, so a record read at a wrong offset shows up.
std::vector<uint8_t> Destinations(int32_t count, int records)
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &count, 4);
    for (int i = 0; i < records; ++i) {
        WarpDestination d = {};
        d.mapIndex = uint16_t(2000 + i);
        d.targetIndex = uint32_t(i);
        std::memset(d.mapName, 'N', sizeof d.mapName);    // no terminator
        d.fee = 100 * (i + 1);
        const auto r = Bytes(d);
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

TEST_F(WarpHandlers, WarpDestinationsFillTheWarpWindow)
{
    const auto body = Destinations(2, 2);
    Handlers::OnEventGetShopWarpTargetMapListOk(host, body.data(), int(body.size()));
    // The field is 40 bytes wide and full of N, so 39 are left once the terminator has its place.
    const std::string name(39, 'N');
    EXPECT_EQ(host.log, (std::vector<std::string>{"ClearWarpDestinations", "AddWarpDestination 2000 " + name + " 100",
                                                  "AddWarpDestination 2001 " + name + " 200",
                                                  "FinishWarpDestinations"}));
}

TEST_F(WarpHandlers, WarpDestinationsWithoutWindowOrWithBadCounts)
{
    // The body is a good one, so only the absent window keeps the log empty; not even the clear is
    // called.
    host.warpWindow = false;
    auto body = Destinations(2, 2);
    Handlers::OnEventGetShopWarpTargetMapListOk(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.log.empty());
    host.warpWindow = true;
    // Nine claimed, one held: the body's size decides. With -1 the list stays empty although a
    // record follows.
    body = Destinations(9, 1);
    Handlers::OnEventGetShopWarpTargetMapListOk(host, body.data(), int(body.size()));
    EXPECT_EQ(host.LogStartingWith("AddWarpDestination").size(), 1u);
    host.log.clear();
    body = Destinations(-1, 1);
    Handlers::OnEventGetShopWarpTargetMapListOk(host, body.data(), int(body.size()));
    EXPECT_TRUE(host.LogStartingWith("AddWarpDestination").empty());
}

// The answer code as two bytes, low one first: 0x2469 becomes 69 24.
std::vector<uint8_t> Result(uint16_t code) { return {uint8_t(code & 0xFF), uint8_t(code >> 8)}; }

// Once the climb has started no warp request is sent at this point, although a departure of 3 is
// pending. The take-off object goes first.
TEST_F(WarpHandlers, TakeOffPermissionInTheCityStartsTheClimb)
{
    host.gameState = 9;
    host.pendingDeparture = 3;
    const auto body = Result(0);
    Handlers::OnCityCheckWarpStateOk(host, body.data(), 2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTakeOffObject", "StartCityTakeOff"}));
}

TEST_F(WarpHandlers, TakeOffPermissionOutsideTheCitySendsTheWarpAtOnce)
{
    // State 8 is not the city's 9, so no climb is tried and departure 3 turns into the shop
    // request straight away.
    host.gameState = 8;
    host.pendingDeparture = 3;
    auto body = Result(0);
    Handlers::OnCityCheckWarpStateOk(host, body.data(), 2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTakeOffObject", "RequestShopWarp"}));
    host.log.clear();
    host.gameState = 9;
    // Back in the city, but the climb does not start. The handler then falls through to the
    // request, here the city's for departure 2.
    host.takeOffStarts = false;
    host.pendingDeparture = 2;
    Handlers::OnCityCheckWarpStateOk(host, body.data(), 2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTakeOffObject", "StartCityTakeOff", "RequestCityWarp"}));
    host.log.clear();
    // Departure 1 has no request, so the failed climb is the last line.
    host.pendingDeparture = 1;
    Handlers::OnCityCheckWarpStateOk(host, body.data(), 2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTakeOffObject", "StartCityTakeOff"}));
}

// Code 0x2469 is answered with a message, whose colour and line kind are checked in the log line.
// A code without a text of its own, such as 0x2000, leaves no trace, and the take-off object
// stays.
TEST_F(WarpHandlers, TakeOffRefusals)
{
    auto body = Result(0x2469);
    Handlers::OnCityCheckWarpStateOk(host, body.data(), 2);
    EXPECT_EQ(host.Messages(),
              std::vector<std::string>{"Taking off is not available as a formation fight is still in progress."});
    EXPECT_TRUE(host.Logged("AddMessage 0x82ff85 0 Taking off is not available as a formation fight is still in progress."));
    host.log.clear();
    body = Result(0x2000);
    Handlers::OnCityCheckWarpStateOk(host, body.data(), 2);
    EXPECT_TRUE(host.log.empty());
}

// Copies the record out with memcpy because a position in a byte vector need not be aligned for T.
// The caller must make sure that at + sizeof(T) lies within the body.
template <class T>
T RecordAt(const std::vector<uint8_t>& body, size_t at)
{
    T record;
    std::memcpy(&record, body.data() + at, sizeof record);
    return record;
}

// Has to match the host's PlaceCraft line letter for letter, as the checks compare whole strings.
std::string PlaceLine(const int16_t (&p)[3])
{
    return "PlaceCraft " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

// The records a list body holds after its header, whose last four bytes are the count: as
// many as it claims, but no more than its bytes hold whole; a negative count names none.
size_t ListedRecords(const std::vector<uint8_t>& body, size_t header, size_t record)
{
    // The body must hold the whole header, or the subtraction in the next line would wrap round.
    const int32_t count = RecordAt<int32_t>(body, header - 4);
    // The sign is tested before the cast, since a negative count would become a huge size_t.
    // Example: 30 bytes with a header of 12 and records of 8 leave 18, so 2 whole records; a claim
    // of 5 gives 2, a claim of 1 gives 1.
    return count <= 0 ? 0 : std::min(size_t(count), (body.size() - header) / record);
}

// What a whole body of each handler does, whatever its bytes, on a host in the open field
// that holds no other unit.
void WholeWarp(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    const auto warp = RecordAt<MsgFcEventWarp>(body, 0);
    // strnlen stops at the field's width, as random bytes may hold no zero. The expected address
    // below drops the last character of a full field and leaves a shorter one as it is.
    const std::string field(warp.serverAddress, strnlen(warp.serverAddress, sizeof warp.serverAddress));
    EXPECT_EQ(host.address, field.substr(0, sizeof warp.serverAddress - 1)) << "the address ends inside its field";
    EXPECT_TRUE(host.fatalText.empty());
    EXPECT_TRUE(host.Logged("GameState 6")) << "the warp begins";
    EXPECT_EQ(+host.record.mapIndex, warp.mapIndex);
    EXPECT_TRUE(host.Logged("StartMapLoader " + std::to_string(warp.mapIndex)));
}

// The craft is placed first in either mode, and any mode other than 0 counts as 1. ASSERT leaves
// just this function, so the loop that calls it looks at HasFailure itself.
void WholeWarpSameMap(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    const auto warp = RecordAt<MsgFcEventWarpSameMap>(body, 0);
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log[0], PlaceLine(warp.position));
    EXPECT_EQ(host.LogStartingWith("SendField 0x3602").size(), 1u) << "the warp's end is reported once";
    EXPECT_EQ(host.characterMode, warp.characterMode == 0 ? 0 : 1);
    EXPECT_EQ(host.gameState, 7);
}

// Unlike the warp on the same map this one goes through BeginWarp, so the state ends at 6 and the
// record takes the body's map.
void WholeWarpSameServer(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    const auto warp = RecordAt<MsgFcEventWarpSameFieldServer>(body, 0);
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log[0], PlaceLine(warp.position));
    EXPECT_EQ(+host.record.mapIndex, warp.mapIndex);
    EXPECT_EQ(host.gameState, 6) << "the map loads";
    EXPECT_EQ(host.characterMode, warp.characterMode == 0 ? 0 : 1);
}

// The body's bytes do not matter: a fresh host has no units or monsters, so any client index is
// unknown to it.
void WholeOtherWarped(const CWarpFakeHost& host, const std::vector<uint8_t>&)
{
    EXPECT_TRUE(host.log.empty()) << "a unit the scene does not hold is left alone";
}

// The fresh host's loader is not running, so the answer is acted on at once instead of being held.
// Its map is no city, which gives state 7.
void WholeConnect(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    const auto connect = RecordAt<MsgFcEventWarpConnectOk>(body, 0);
    EXPECT_EQ(+host.record.clientIndex, connect.clientIndex);
    EXPECT_TRUE(host.Logged(PlaceLine(connect.position)));
    EXPECT_EQ(host.gameState, 7);
    EXPECT_TRUE(host.Logged("ReleaseLoadingScreen"));
}

void WholeChannels(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    const size_t header = sizeof(MsgFcEventSuggestChannels);
    const size_t listed = ListedRecords(body, header, sizeof(ChannelEntry));
    const std::vector<std::string> lines = host.LogStartingWith("AddChannel");
    // The sizes must agree before the loop, which uses the index for the log lines and the body
    // alike.
    ASSERT_EQ(lines.size(), listed);
    for (size_t i = 0; i < listed; ++i) {
        const auto entry = RecordAt<ChannelEntry>(body, header + i * sizeof(ChannelEntry));
        EXPECT_EQ(lines[i], "AddChannel " + std::to_string(entry.channelNumber) + " " + std::to_string(entry.load));
    }
    // The finish comes last even when no record was listed, and the state is 17 in that case too.
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), "FinishChannelList");
    EXPECT_EQ(host.gameState, 17);
}

void WholeDestinations(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    const size_t header = sizeof(MsgFcEventGetShopWarpTargetMapListOk);
    const size_t listed = ListedRecords(body, header, sizeof(WarpDestination));
    const std::vector<std::string> lines = host.LogStartingWith("AddWarpDestination");
    ASSERT_EQ(lines.size(), listed);
    for (size_t i = 0; i < listed; ++i) {
        const auto d = RecordAt<WarpDestination>(body, header + i * sizeof(WarpDestination));
        // Looks at one byte less than the field holds, so a name without a zero is expected at 39
        // characters, the same cut the handler has to make.
        const std::string name(d.mapName, strnlen(d.mapName, sizeof d.mapName - 1));
        EXPECT_EQ(lines[i], "AddWarpDestination " + std::to_string(d.mapIndex) + " " + name + " " +
                                std::to_string(d.fee))
            << "the name ends inside its field";
    }
    ASSERT_FALSE(host.log.empty());
    // An empty or negative count still clears the old list and finishes the new one.
    EXPECT_EQ(host.log.front(), "ClearWarpDestinations");
    EXPECT_EQ(host.log.back(), "FinishWarpDestinations");
}

void WholeTakeOff(const CWarpFakeHost& host, const std::vector<uint8_t>& body)
{
    // Three outcomes: the one code with a text, other refusals that do nothing, and 0 for
    // permission. The fresh host is in state 7 with no pending departure, so permission only
    // deletes the take-off object.
    const uint16_t result = RecordAt<uint16_t>(body, 0);
    if (result == 0x2469)
        EXPECT_EQ(host.Messages().size(), 1u);
    else if (result != 0)
        EXPECT_TRUE(host.log.empty());
    else
        EXPECT_EQ(host.log, (std::vector<std::string>{"DeleteTakeOffObject"}));
}

// Random bodies of every length through each handler, each on a fresh host: a body shorter
// than its record changes nothing, and a whole one does what its bytes say, its texts ended
// inside their fields and its lists cut to the records the body holds. (The native build
// runs under ASan and UBSan: a read past a body fails the run.)
TEST_F(WarpHandlers, RandomBodiesAreReadWithinTheirRecords)
{
    using Handler = void (*)(IHandlerHost&, const uint8_t*, int);
    using WholeCheck = void (*)(const CWarpFakeHost&, const std::vector<uint8_t>&);
    // record is the smallest length the handler accepts. For the two list messages that is the
    // header alone, since their entries are bounded by the count and the remaining bytes.
    struct Case {
        const char* name;
        Handler handler;
        size_t record;
        WholeCheck whole;
    };
    const Case cases[] = {
        {"warp", Handlers::OnEventWarp, sizeof(MsgFcEventWarp), WholeWarp},
        {"warp on the map", Handlers::OnEventWarpSameMap, sizeof(MsgFcEventWarpSameMap), WholeWarpSameMap},
        {"warp on the server", Handlers::OnEventWarpSameFieldServer, sizeof(MsgFcEventWarpSameFieldServer),
         WholeWarpSameServer},
        {"other warped", Handlers::OnEventOtherWarped, sizeof(MsgFcEventOtherWarped), WholeOtherWarped},
        {"connect", Handlers::OnEventWarpConnectOk, sizeof(MsgFcEventWarpConnectOk), WholeConnect},
        {"channels", Handlers::OnEventSuggestChannels, sizeof(MsgFcEventSuggestChannels), WholeChannels},
        {"destinations", Handlers::OnEventGetShopWarpTargetMapListOk, sizeof(MsgFcEventGetShopWarpTargetMapListOk),
         WholeDestinations},
        {"take-off", Handlers::OnCityCheckWarpStateOk, sizeof(uint16_t), WholeTakeOff},
    };
    // A fixed seed: mt19937 then gives the same bodies in each run, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round) {
        // Every length below 64 once (every record's short bodies), then any up to 300.
        const size_t length = round < 64 ? size_t(round) : random() % 300;
        // Sized to the length exactly, so that a read beyond the body leaves the vector's storage
        // and the sanitizer can see it.
        std::vector<uint8_t> body(length);
        for (uint8_t& b : body)
            b = uint8_t(random());
        for (const Case& c : cases) {
            // The checks sit in shared functions, so the trace tells which handler, length and
            // round a failure belongs to.
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes, round " +
                         std::to_string(round));
            // A new host for each handler, so no log line, held answer or state passes from one to
            // the next. The record and game state are copied from the fixture, whose own host is
            // never handed to a handler and serves as the unchanged original below.
            CWarpFakeHost fresh;
            fresh.record = host.record;
            fresh.gameState = host.gameState;
            // An empty body goes in as a null pointer, so a handler has to look at the length
            // before it touches the data.
            c.handler(fresh, body.empty() ? nullptr : body.data(), int(length));
            if (length < c.record) {
                // The text after << is evaluated only when the check fails, so front() is not
                // called on an empty log.
                EXPECT_TRUE(fresh.log.empty()) << fresh.log.front();
                EXPECT_TRUE(fresh.sent.empty());
                // Compares the record's raw bytes, which also covers fields that no other check
                // here names.
                EXPECT_EQ(0, std::memcmp(&fresh.record, &host.record, sizeof host.record));
                EXPECT_EQ(fresh.gameState, host.gameState);
            } else {
                c.whole(fresh, body);
            }
            // Ends at the first handler that fails; going on would repeat the same fault over the
            // remaining rounds and bury the first message.
            if (HasFailure())
                return;
        }
    }
}

} // namespace warphandlers
