// Login, select-screen answers, both game starts with the game entry, and the game end.
#include <gtest/gtest.h>

#include <cstring>

#include "handlers/ConnectionHandlers.h"
#include "handlers/ServerHandlers.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// Connection messages are played against a fake host to check the path from login through
// character selection into the game and back out. Some tests call the connect result directly,
// while the rest wrap a body in a message and send it through the field dispatcher, so the type
// number must lead to the right handler as well. Results are read from three places: the requests
// the handler sent, the host's state fields and its log. Variants use a fresh host, so that
// leftovers of an earlier message cannot hide a missing effect.
MsgFcConnectLoginOk LoginAnswer(uint8_t count)
{
    MsgFcConnectLoginOk login = {};
    login.accountUniqueNumber = 4242;
    login.characterCount = count;
    // All three summaries are filled whatever the count says, so a handler that ignored the count
    // would show characters that should not appear.
    for (int i = 0; i < 3; ++i) {
        std::snprintf(login.summaries[i].name, sizeof login.summaries[i].name, "Pilot%d", i);
        login.summaries[i].characterUniqueNumber = 100 + i;
    }
    // Copies nine characters without a terminator. The cleared struct supplies the zero behind
    // them.
    std::memcpy(login.voiceAddress1, "127.0.0.1", 9);
    login.voicePort1 = 7001;
    std::memset(login.voiceAddress2, 'V', sizeof login.voiceAddress2);   // no terminator
    login.voicePort2 = 7002;
    return login;
}

// Reads a sent request back as its struct. The size check catches a request of the wrong type or
// length, and copying avoids reading the byte buffer through a pointer of another type.
template <class T>
T SentBody(const SentMessage& sent)
{
    T body;
    EXPECT_EQ(sent.body.size(), sizeof body);
    std::memcpy(&body, sent.body.data(), sizeof body);
    return body;
}
}  // namespace

TEST(Login, RequestCarriesBothTextsAndTheLocalAddress)
{
    CFakeHandlerHost host;
    Handlers::OnFieldConnectResult(host, 1);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, 0x1204);
    const auto login = SentBody<MsgFcConnectLogin>(host.sent[0]);
    EXPECT_STREQ(login.accountName, "pilot");
    EXPECT_STREQ(login.secondText, "sample");
    EXPECT_STREQ(login.localAddress, "10.1.2.3");
    // These bytes go out on the wire, so they must be cleared and not carry leftover memory.
    for (uint8_t zero : login.zero40)
        EXPECT_EQ(zero, 0);

    CFakeHandlerHost noAddress;
    noAddress.localAddress.clear();
    Handlers::OnFieldConnectResult(noAddress, 1);
    const auto bare = SentBody<MsgFcConnectLogin>(noAddress.sent[0]);
    EXPECT_EQ(bare.localAddress[0], 0) << "a failed lookup leaves the field zero";
}

TEST(Login, ResumeSendsTheGameStartRequestOnce)
{
    CFakeHandlerHost host;
    // With this flag set, the connect result skips the login and asks for the game start directly:
    // type 0x3208 goes out instead of 0x1204. The handler resets the flag, so a later connection
    // logs in normally.
    host.app.resumeGameOnConnect = 1;
    // Differs from the other numbers in the request, so the check below shows which record field
    // is copied.
    host.record.accountUniqueNumber = 99;
    Handlers::OnFieldConnectResult(host, 1);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, 0x3208);
    const auto resume = SentBody<MsgFcCharacterConnectGameStart>(host.sent[0]);
    EXPECT_STREQ(resume.accountName, "pilot");
    EXPECT_EQ(resume.recordWord24, 99u);
    EXPECT_EQ(resume.characterUniqueNumber, 501u);
    EXPECT_EQ(host.app.resumeGameOnConnect, 0);
}

TEST(LoginAnswer, TwoCharactersFillTwoSlotsAndRequestTheFirst)
{
    CFakeHandlerHost host;
    // Lets the test see that the login answer also moves the splash on.
    host.hasSplash = true;
    DispatchField(host, MakeMessage(0x1205, LoginAnswer(2)));
    EXPECT_EQ(host.app.accountNumber, 4242u);
    // The answer holds three filled summaries but a count of 2, so Pilot2 must not get a slot. The
    // request that follows is for the first character, number 100.
    EXPECT_EQ(host.LogStartingWith("SetSlotSummary"),
              (std::vector<std::string>{"SetSlotSummary 0 Pilot0 100", "SetSlotSummary 1 Pilot1 101"}));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, 0x3204);
    const auto request = SentBody<MsgFcCharacterGetCharacter>(host.sent[0]);
    EXPECT_EQ(request.accountUniqueNumber, 4242u);
    EXPECT_EQ(request.characterUniqueNumber, 100u);
    // Input is blocked while the character request waits for its answer.
    EXPECT_EQ(host.inputReady, 0);
    EXPECT_STREQ(host.app.voiceServers.address[0], "127.0.0.1");
    EXPECT_EQ(host.app.voiceServers.port[0], 7001);
    EXPECT_EQ(std::strlen(host.app.voiceServers.address[1]), 15u) << "terminated inside the field";
    EXPECT_EQ(host.app.voiceServers.port[1], 7002);
    EXPECT_TRUE(host.Logged("SplashGoOn"));
}

TEST(LoginAnswer, CountEdgeCases)
{
    // With no characters there is nothing to request, and input must stay open, or the player
    // could not go on to create one.
    CFakeHandlerHost none;
    DispatchField(none, MakeMessage(0x1205, LoginAnswer(0)));
    EXPECT_TRUE(none.sent.empty());
    EXPECT_EQ(none.inputReady, 1) << "no request, the wait flag unchanged";

    CFakeHandlerHost many;
    // The count comes from the message and can exceed the three summaries in it. It has to be
    // limited before it is used as a loop bound.
    DispatchField(many, MakeMessage(0x1205, LoginAnswer(200)));
    EXPECT_EQ(many.LogStartingWith("SetSlotSummary").size(), 3u) << "three slots at most";
    EXPECT_EQ(many.sent.size(), 1u);

    CFakeHandlerHost noScreen;
    // Without a select screen the slots cannot be filled, but the first character is still
    // requested.
    noScreen.hasSelectScreen = false;
    DispatchField(noScreen, MakeMessage(0x1205, LoginAnswer(1)));
    EXPECT_TRUE(noScreen.LogStartingWith("SetSlotSummary").empty());
    EXPECT_EQ(noScreen.sent.size(), 1u);
}

TEST(SelectAnswers, CreateStoresTheSummaryAndReturnsToSelection)
{
    CFakeHandlerHost host;
    host.gameState = 4;
    host.freeSlot = 2;
    MsgFcCharacterCreateOk created = {};
    std::memset(created.record.name, 'N', sizeof created.record.name);   // unterminated
    created.record.characterUniqueNumber = 777;
    DispatchField(host, MakeMessage(0x3201, created));
    EXPECT_TRUE(host.Logged("SetSlotSummary 2 NNNNNNNNNNNNNNNNNNN 777"));
    ASSERT_EQ(host.sent.size(), 1u);
    // The new character's full record is requested straight away, by the number the server gave
    // it.
    EXPECT_EQ(SentBody<MsgFcCharacterGetCharacter>(host.sent[0]).characterUniqueNumber, 777u);
    EXPECT_EQ(host.gameState, 3);
    EXPECT_TRUE(host.Logged("SelectSceneMode 3"));
    EXPECT_TRUE(host.Logged("ClearCreateRequestPending"));
}

TEST(SelectAnswers, CreateWithoutAFreeSlotStoresNothing)
{
    CFakeHandlerHost host;
    host.gameState = 4;
    host.freeSlot = -1;
    // Starts at 0 so that the change to 1 can be seen. No request follows in this case, so the
    // handler has to release the input itself, and the screen still returns to selection.
    host.inputReady = 0;
    DispatchField(host, MakeMessage(0x3201, MsgFcCharacterCreateOk{}));
    EXPECT_TRUE(host.LogStartingWith("SetSlotSummary").empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.inputReady, 1);
    EXPECT_EQ(host.waitPhase, -4.0f);
    EXPECT_EQ(host.gameState, 3);
}

TEST(SelectAnswers, DeleteClearsTheSelectedSlotAndSelectsAnother)
{
    CFakeHandlerHost host;
    // The delete answer has no body, so the slot to clear comes from the host's current selection.
    // Slot 1 is emptied and the used slot 0 is selected in its place.
    host.selectedSlot = 1;
    host.usedSlot = 0;
    host.inputReady = 0;
    DispatchField(host, MakeMessage(0x3203, nullptr, 0));
    // The two spaces are right: the summary's name is empty and its number is 0.
    EXPECT_TRUE(host.Logged("SetSlotSummary 1  0"));
    EXPECT_TRUE(host.Logged("ClearSlot 1"));
    EXPECT_TRUE(host.Logged("SelectSlot 0"));
    EXPECT_EQ(host.inputReady, 1);

    CFakeHandlerHost last;
    // No used slot is left, so nothing may be selected.
    last.usedSlot = -1;
    DispatchField(last, MakeMessage(0x3203, nullptr, 0));
    EXPECT_TRUE(last.LogStartingWith("SelectSlot").empty());
}

TEST(SelectAnswers, CharacterRecordGoesToTheSelectScreen)
{
    CFakeHandlerHost host;
    MsgFcCharacterGetCharacterOk answer = {};
    std::strcpy(answer.record.name, "Vela");
    answer.record.characterUniqueNumber = 9;
    DispatchField(host, MakeMessage(0x3205, answer));
    EXPECT_TRUE(host.Logged("SetCharacterInfo Vela 9"));
    CFakeHandlerHost noRoot;
    // Without the interface there is no place for the record, and the handler must leave the log
    // empty.
    noRoot.hasInterfaceRoot = false;
    DispatchField(noRoot, MakeMessage(0x3205, answer));
    EXPECT_TRUE(noRoot.log.empty());
}

TEST(GameStart, CityEntrySetsState9AndSendsTheLanding)
{
    CFakeHandlerHost host;
    host.mapIsCity = true;
    host.record.guildUniqueNumber = 55;
    host.app.brigadeLoaded = 1;
    MsgFcCharacterGameStartOk start = {};
    // The craft is first placed where the answer says. The landing request below reports the city
    // base at 2400, 19, 2400 instead.
    start.position[0] = 100;
    start.position[1] = -20;
    start.position[2] = 300;
    // A weather code is sent on purpose, because a city entry must ignore it and set 0 0.
    start.weather = 0x0103;
    DispatchField(host, MakeMessage(0x3207, start));
    EXPECT_EQ(host.gameState, 9);
    EXPECT_TRUE(host.Logged("PlaceCraft 100 -20 300"));
    EXPECT_TRUE(host.Logged("Weather 0 0"));
    EXPECT_TRUE(host.Logged("RequestBuildingList 3001 1"));
    EXPECT_EQ(host.craft.state, 5);
    std::vector<uint16_t> types;
    for (const SentMessage& sent : host.sent)
        types.push_back(sent.type);
    // The order is part of the check: the landing comes first, then the guild information for
    // guild 55, then two requests without a body.
    EXPECT_EQ(types, (std::vector<uint16_t>{0x3B08, 0x8202, 0x8112, 0x3810}));
    const auto landing = SentBody<MsgFcMoveLandingDone>(host.sent[0]);
    EXPECT_EQ(landing.values[0], 2400);
    EXPECT_EQ(landing.values[1], 19);
    EXPECT_EQ(landing.values[2], 2400);
    EXPECT_EQ(SentBody<MsgIcGuildGetGuildInfo>(host.sent[1]).guildUniqueNumber, 55u);
    EXPECT_TRUE(host.sent[2].body.empty());
    EXPECT_TRUE(host.sent[3].body.empty());
    EXPECT_TRUE(host.Logged("StartVoiceProgram"));
    EXPECT_TRUE(host.Logged("LoadingMapNameFlag"));
}

TEST(GameStart, ACityEntryOnFootStandsAtTheCityBaseLikeAnyOther)
{
    // Walking is for the open maps: a character that left the game on foot in a city
    // comes back to the city base, its avatar placed, and reports the landing.
    CFakeHandlerHost host;
    host.mapIsCity = true;
    // Asks for the start effect, which the city entry must still leave out.
    host.placeStartEffect = true;
    MsgFcCharacterGameStartOk start = {};
    start.position[0] = 2400;
    start.position[1] = 19;
    start.position[2] = 2400;
    start.weather = 1;
    start.characterMode = 1;
    DispatchField(host, MakeMessage(0x3207, start));
    EXPECT_EQ(host.characterMode, 1);
    EXPECT_EQ(host.gameState, 9);
    EXPECT_FALSE(host.Logged("PlaceStartEffect")) << "no entry sweep at the city base";
    // Searches all the requests, so this test does not depend on where the landing stands among
    // them. The order is checked in the test above.
    bool landed = false;
    for (const SentMessage& sent : host.sent)
        landed = landed || sent.type == 0x3B08;
    EXPECT_TRUE(landed) << "the landing is reported";
}

TEST(GameStart, OpenFieldEntrySetsState7WithoutLanding)
{
    CFakeHandlerHost host;
    host.placeStartEffect = true;
    MsgFcCharacterGameStartOk start = {};
    // The low byte, 3, is the weather that gets set. The high byte must not leak into it.
    start.weather = 0x0203;
    start.characterMode = 1;
    start.internetCafe = 1;
    DispatchField(host, MakeMessage(0x3207, start));
    EXPECT_EQ(host.gameState, 7);
    EXPECT_EQ(host.characterMode, 1);
    EXPECT_TRUE(host.Logged("Weather 3 1")) << "the weather code's low byte";
    EXPECT_EQ(host.craft.effectMode, 4);
    EXPECT_EQ(host.craft.state, 1);
    // An entry outside a city does not land, so no request may be of the landing type.
    for (const SentMessage& sent : host.sent)
        EXPECT_NE(sent.type, 0x3B08);
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"This is affiliated internet cafe."}));
}

TEST(GameStart, DeadCharacterEntersShotDown)
{
    CFakeHandlerHost host;
    // This bit marks the character as dead at entry. The start must then set the hit points to
    // zero, drop the lock on target 12 and run the shot-down path.
    host.record.bodyCondition[0] = 0x8;
    host.lockOnTarget = 12;
    DispatchField(host, MakeMessage(0x3207, MsgFcCharacterGameStartOk{}));
    EXPECT_EQ(float(host.record.hp), 0.0f);
    EXPECT_EQ(host.lockOnTarget, -1);
    EXPECT_TRUE(host.Logged("OnShotDown"));
    EXPECT_EQ(host.craft.sizeValue, 186.0f);
    // The two bits are tested separately, and other bits of the body condition may be set as well.
    EXPECT_NE(host.bodyLow & 0x1000, 0u);
    EXPECT_NE(host.bodyLow & 0x8000, 0u);
}

TEST(GameStart, MembershipIsPrintedWithItsExpiry)
{
    CFakeHandlerHost host;
    host.app.premiumCard.membership = 1;
    host.app.premiumCard.expiry = {2026, 12, 31, 23, 59, 30, 0};
    // The second kind of game start, used after a resume. Its first value is the client index,
    // which must reach the character's record.
    MsgFcCharacterConnectGameStartOk start = {33, {1, 2, 3}, 0};
    DispatchField(host, MakeMessage(0x3209, start));
    EXPECT_EQ(int(host.record.clientIndex), 33);
    // The expiry is printed without its 30 seconds.
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Membership service account.",
                                                         "Expiration time : 12-31-2026 23:59"}));
}

TEST(GameEnd, OwnGameEndReturnsToSelection)
{
    CFakeHandlerHost host;
    host.gameState = 7;
    host.app.voiceState = 3;
    host.app.brigadeLoaded = 1;
    // Index 7 is the player's own on this host, which selects the full return to selection instead
    // of the removal of another unit.
    DispatchField(host, MakeMessage(0x320B, MsgFcCharacterGameEndOk{7}));
    EXPECT_EQ(host.gameState, 3);
    EXPECT_TRUE(host.Logged("ReloadAfterGameEnd"));
    EXPECT_TRUE(host.Logged("RecreateCraft"));
    EXPECT_TRUE(host.Logged("LoadingStage 0"));
    // A voice state other than 0 is ended with a command before it is reset.
    EXPECT_TRUE(host.Logged("VoiceCommand 384"));
    EXPECT_EQ(host.app.voiceState, 0);
    EXPECT_EQ(host.app.brigadeLoaded, 0);
}

TEST(GameEnd, OwnGameEndWhileQuittingKeepsTheStateAndTheCraft)
{
    CFakeHandlerHost host;
    // While the player is quitting, the same message must not lead back to the selection screen.
    // The splash goes on and the craft is left as it is.
    host.gameState = 11;
    host.exitRequested = 1;
    host.hasSplash = true;
    DispatchField(host, MakeMessage(0x320B, MsgFcCharacterGameEndOk{7}));
    EXPECT_EQ(host.gameState, 11);
    EXPECT_FALSE(host.Logged("RecreateCraft"));
    EXPECT_FALSE(host.Logged("ReloadAfterGameEnd"));
    EXPECT_TRUE(host.Logged("SplashGoOn"));
}

TEST(GameEnd, OtherCharactersAndMonsters)
{
    CFakeHandlerHost host;
    // Unit 40 is at once another character, the lock-on target and the owner of the visited shop,
    // so its leaving must undo all three.
    host.otherUnitKinds[40] = 1;
    host.lockOnTarget = 40;
    host.visitedBazaar = 40;
    host.monsters = {10020};
    DispatchField(host, MakeMessage(0x320B, MsgFcCharacterGameEndOk{40}));
    EXPECT_EQ(host.lockOnTarget, -1);
    EXPECT_TRUE(host.Logged("CloseBazaar 1"));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Private shop has been closed."}));
    EXPECT_TRUE(host.Logged("RemoveOtherCharacter 40"));
    DispatchField(host, MakeMessage(0x320B, MsgFcCharacterGameEndOk{10020}));
    EXPECT_TRUE(host.Logged("RemoveMonster 10020"));
    // Indices 41 and 10021 are not in the scene. Comparing the log's length shows that neither
    // message had a logged effect, whatever was logged before.
    const size_t before = host.log.size();
    DispatchField(host, MakeMessage(0x320B, MsgFcCharacterGameEndOk{41}));
    DispatchField(host, MakeMessage(0x320B, MsgFcCharacterGameEndOk{10021}));
    EXPECT_EQ(host.log.size(), before) << "units not in the scene: nothing";
}
