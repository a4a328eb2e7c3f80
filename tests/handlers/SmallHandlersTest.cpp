// Current map, premium card, city occupation, account number, tutorial, the support
// item's answer, and the IM server's connection, statistics, text lines and countdown.
#include <gtest/gtest.h>

#include <cstring>

#include "handlers/FieldMiscBodies.h"
#include "tests/handlers/FakeHandlerHost.h"

// The three numbers of the body are not alike: the second comes back in the WarMode line and the
// third lands in the craft's cityWar.
TEST(MapInfo, WarModeAndCityWarByte)
{
    CFakeHandlerHost host;
    DispatchField(host, MakeMessage(0x3811, MsgFcInfoGetCurrentMapInfoOk{0, 0, 2}));
    EXPECT_TRUE(host.Logged("WarMode 0"));
    EXPECT_EQ(host.craft.cityWar, 2);
    // Sending a zero after the 2 shows that cityWar is overwritten, so a finished war is cleared
    // as well.
    DispatchField(host, MakeMessage(0x3811, MsgFcInfoGetCurrentMapInfoOk{0, 1, 0}));
    EXPECT_TRUE(host.Logged("WarMode 1"));
    EXPECT_EQ(host.craft.cityWar, 0);
    CFakeHandlerHost noCountdown;
    noCountdown.warModeAvailable = false;
    // Both values are nonzero here, so an empty log shows that the war mode is not passed on when
    // the host has none available.
    DispatchField(noCountdown, MakeMessage(0x3811, MsgFcInfoGetCurrentMapInfoOk{0, 1, 2}));
    EXPECT_TRUE(noCountdown.log.empty());
}

TEST(PremiumCard, StoredOnlyWithACraftButTheWaitEndsAlways)
{
    MsgFcCharacterCashPremiumCardInfo card = {};
    card.card.membership = 1;
    card.card.expiry.year = 2027;
    CFakeHandlerHost selecting;
    selecting.hasCraft = false;
    // Starts at 0 so that the 1 expected below can only come from the handler, even though no
    // craft exists to take the card.
    selecting.inputReady = 0;
    DispatchField(selecting, MakeMessage(0x3241, card));
    EXPECT_EQ(selecting.inputReady, 1);
    EXPECT_EQ(selecting.app.premiumCard.membership, 0u);
    CFakeHandlerHost playing;
    DispatchField(playing, MakeMessage(0x3241, card));
    EXPECT_EQ(playing.app.premiumCard.membership, 1u);
    EXPECT_EQ(playing.app.premiumCard.expiry.year, 2027);
}

TEST(CityOccupation, NoticeTextsAndTheOwnMap)
{
    CFakeHandlerHost host;
    host.mapNames[3001] = "Arcadia";
    MsgFcCityWarMonsterDead notice = {};
    notice.mapIndex = 3001;
    // The guild number is still zero from the initialiser, and that selects the "NPC" wording; the
    // next send uses guild 9 and selects the brigade wording.
    DispatchField(host, MakeMessage(0x4903, notice));
    notice.guildUniqueNumber = 9;
    // Every byte is filled, so no zero ends the name. The expected text holds 31 letters, which
    // shows the name is cut at a fixed length and not read on into the next bytes.
    std::memset(notice.guildName, 'G', sizeof notice.guildName);   // unterminated name
    DispatchField(host, MakeMessage(0x4903, notice));
    EXPECT_EQ(host.Messages(),
              (std::vector<std::string>{"\"NPC\" has presently occupied \"Arcadia\".",
                                        "\"" + std::string(31, 'G') + "\" brigade has presently occupied \"Arcadia\"."}));
    EXPECT_EQ(host.craft.cityWar, 2);
    EXPECT_TRUE(host.Logged("CityWarFlag 2"));

    CFakeHandlerHost unknown;
    // Map 4000 has no entry in mapNames. The rest of the notice still names guild 9, so the
    // unknown map alone keeps the log empty.
    notice.mapIndex = 4000;
    DispatchField(unknown, MakeMessage(0x4903, notice));
    EXPECT_TRUE(unknown.log.empty());
}

TEST(Account, NumberGoesToTheVoiceProgram)
{
    CFakeHandlerHost host;
    MsgFcCharacterGetAccountUniqueNumberOk account = {};
    account.accountUniqueNumber = 123456;
    DispatchField(host, MakeMessage(0x322B, account));
    EXPECT_EQ(host.log, (std::vector<std::string>{"VoiceCommand 401 123456"}));
}

TEST(Tutorial, MonsterDeathAndSkip)
{
    CFakeHandlerHost host;
    DispatchField(host, MakeMessage(0x3A0A, MsgFcMonsterTutorialMonsterDeadNotify{10042}));
    EXPECT_TRUE(host.Logged("TutorialMonsterDead 10042"));
    host.inputReady = 0;
    // A value other than zero makes a reset visible, and 0.5 is exact in binary, so the equality
    // check below is reliable.
    host.waitPhase = 0.5f;
    MsgFcCharacterTutorialSkipOk skip = {};
    skip.mapIndex = 2002;
    DispatchField(host, MakeMessage(0x3243, skip));
    EXPECT_EQ(host.inputReady, 1);
    EXPECT_EQ(host.waitPhase, 0.5f) << "the phase is not reset";
    EXPECT_EQ(int(host.record.mapIndex), 2002);
    EXPECT_TRUE(host.Logged("InitLoadingScreen"));
    EXPECT_TRUE(host.Logged("StartMapLoader 2002"));
    EXPECT_EQ(host.gameState, 6);
}

TEST(SupportItem, TheAnswerShowsTheUsedItemsEffect)
{
    CFakeHandlerHost host;
    // The four 9s must not show up in the log; only the item number is passed on.
    DispatchField(host, MakeMessage(0x3937, MsgFcItemUseSkillSupportItemOk{7004840, {9, 9, 9, 9}}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"SupportItemEffect 7004840"}));
}

TEST(ImSmall, LoginCloseAndStatistics)
{
    CFakeHandlerHost host;
    // This message is a bare type with no body, so the handler has to work with a length of zero.
    DispatchIm(host, MakeMessage(0x1605, nullptr, 0));
    EXPECT_TRUE(host.Logged("LoadingStage 2"));
    DispatchIm(host, MakeMessage(0x8003, MsgIcAdminGetServerStatOk{321}));
    EXPECT_TRUE(host.Logged("AdminStat ALL USER [ 321 ]"));
    DispatchIm(host, MakeMessage(0x1602, MsgIcConnectClose{7}));
    EXPECT_EQ(host.fatalText,
              "Chatting server closed. Game will be terminated. Terminated at [7] T_IC_CONNECT_CLOSE");
}

TEST(ImSmall, TextLinesOfEachLength)
{
    struct Case
    {
        uint16_t type;
        size_t field;
    };
    for (const Case& c : {Case{0x8401, 128}, Case{0x8402, 256}, Case{0x8403, 512}}) {
        CFakeHandlerHost host;
        // The body is the kind byte plus a field full of letters without a terminator. For 0x8401
        // that is 129 bytes, and the expected text has 127 letters because the last byte of the
        // field gives way to the terminator.
        std::vector<uint8_t> body(1 + c.field, 'x');
        body[0] = 1;   // the kind byte is not read
        DispatchIm(host, MakeMessage(c.type, body.data(), body.size()));
        // An assertion that stops the test, because the next lines index the first message and the
        // first log line.
        ASSERT_EQ(host.Messages().size(), 1u);
        EXPECT_EQ(host.Messages()[0], std::string(c.field - 1, 'x')) << "terminated inside the field";
        EXPECT_EQ(host.log[0].substr(0, 21), "AddMessage 0xffb4ff 0");
    }
}

TEST(ImSmall, CountdownFromEitherLink)
{
    CFakeHandlerHost host;
    // Seconds come first in the message and kind second, while the log prints the kind first: {10,
    // 2} becomes "2 10". The 255 is not taken from the message.
    MsgCountdownStart start = {10, 2, {0, 0, 0}};
    DispatchIm(host, MakeMessage(0x8500, start));
    start.kind = 0;
    start.seconds = 5;
    DispatchField(host, MakeMessage(0x4600, start));
    EXPECT_EQ(host.log, (std::vector<std::string>{"BattleCountdown 2 10 255", "BattleCountdown 0 5 255"}));
}
