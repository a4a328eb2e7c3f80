// The client's dispatch tables against the portable ones, and the CGameApp members as the
// way in: every type a link hands to a handler reaches the member of the handler's name,
// and a member binds the portable handler to the application's real components.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/DispatchTables.h"
#include "handlers/MessageBodies.h"
#include "handlers/UnitBodies.h"
#include "interface/InterfaceRoot.h"
#include "interface/SplashImage.h"
#include "net/MessageTypes.h"
#include "tests/core/FrameStepTestSupport.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

namespace
{
// Every portable entry with a handler (own or IgnoreMessage) has the client entry of the
// same type and name, in the same order; the empty cases are not there.
void ExpectSameHandlers(const DispatchEntry* portable, size_t portableCount,
                        const CGameApp::HandlerEntry* client, size_t clientCount, const char* link)
{
    size_t at = 0;
    for (size_t i = 0; i < portableCount; ++i) {
        const DispatchEntry& entry = portable[i];
        if (entry.kind == kDispatchEmpty)
            continue;
        ASSERT_LT(at, clientCount) << link << " type " << std::hex << entry.type;
        EXPECT_EQ(client[at].type, entry.type) << link << " entry " << at;
        EXPECT_STREQ(client[at].name, entry.handlerName) << link << " type " << std::hex << entry.type;
        EXPECT_NE(client[at].handler, nullptr) << link << " type " << std::hex << entry.type;
        ++at;
    }
    EXPECT_EQ(at, clientCount) << link << ": client entries the portable table lacks";
}
}  // namespace

TEST(ClientHandlerTables, EveryHandledTypeHasTheMemberOfItsHandler)
{
    size_t portableCount = 0;
    size_t clientCount = 0;
    const DispatchEntry* field = FieldDispatchTable(&portableCount);
    const CGameApp::HandlerEntry* client = CGameApp::FieldHandlerTable(&clientCount);
    ExpectSameHandlers(field, portableCount, client, clientCount, "field");
    EXPECT_EQ(clientCount, 265u) << "268 entries less the three empty ones";

    const DispatchEntry* im = ImDispatchTable(&portableCount);
    client = CGameApp::ImHandlerTable(&clientCount);
    ExpectSameHandlers(im, portableCount, client, clientCount, "IM");
    EXPECT_EQ(clientCount, 77u);
}

TEST(ClientHandlerTables, TypesReachTheNamedMembers)
{
    struct Case
    {
        bool field;
        uint16_t type;
        CGameApp::MessageHandler member;
    };
    const Case cases[] = {
        {true, T_FC_CONNECT_LOGIN_OK, &CGameApp::OnConnectLoginOk},
        {true, T_FC_CHARACTER_DELETE_OK, &CGameApp::OnCharacterDeleteOk},
        {true, T_FC_CHARACTER_CHANGE_CURRENTHP, &CGameApp::OnCharacterChangeCurrentHp},
        {true, T_FC_INFO_GET_CURRENT_MAP_INFO_OK, &CGameApp::OnInfoGetCurrentMapInfoOk},
        {true, T_FC_CHARACTER_TUTORIAL_SKIP_OK, &CGameApp::OnCharacterTutorialSkipOk},
        {true, T_FC_BATTLE_ATTACK_EXPLODE_ITEM, &CGameApp::OnBattleAttackExplodeItem},
        {true, T_FC_BATTLE_ATTACK_EXPLODE_ITEM_W_KIND, &CGameApp::OnBattleAttackExplodeItem},
        {true, T_FC_MOVE_OK, &CGameApp::OnMoveOk},
        {true, T_FC_MOVE_LANDING_OK, &CGameApp::OnMoveLandingOk},
        {true, T_FC_STORE_PUT_ITEM, &CGameApp::OnStorePutItem},
        {true, T_FC_BATTLE_REQUEST_PK_OK, &CGameApp::IgnoreMessage},
        {true, T_FC_COUNTDOWN_START, &CGameApp::OnCountdownStart},
        {true, T_ERROR, &CGameApp::OnError},
        {true, T_FC_CHARACTER_REPAIR_OK, nullptr},   // empty: known, reaches nothing
        {true, 0x3B02, nullptr},                     // unknown: the game ends
        {false, T_IC_CONNECT_LOGIN_OK, &CGameApp::OnImConnectLoginOk},
        {false, T_IC_COUNTDOWN_START, &CGameApp::OnCountdownStart},
        {false, T_IC_CHAT_CHANGE_GUILD, &CGameApp::OnChatGetGuildOk},
        {false, T_ERROR, &CGameApp::OnImError},
        {false, 0x8999, nullptr},
    };
    for (const Case& c : cases) {
        const CGameApp::MessageHandler member =
            c.field ? CGameApp::FindFieldHandler(c.type) : CGameApp::FindImHandler(c.type);
        EXPECT_TRUE(member == c.member) << (c.field ? "field " : "IM ") << std::hex << c.type;
    }
}

// The members bind the portable handlers to the application: the login answer through
// CGameApp::OnConnectLoginOk reaches the voice-chat state, the splash and the next request.
TEST(ClientHandlerTables, TheLoginAnswerMemberReachesTheApplication)
{
    AppHarness harness;
    CGameApp& app = harness.app;
    app.ship = new CPlayerShip;
    app.interfaceRoot = new CInterfaceRoot;
    app.splash = new CSplashImage(2, 2.0f, 0);
    app.gameState = 2;

    MsgFcConnectLoginOk answer = {};
    answer.accountUniqueNumber = 4711;
    answer.characterCount = 0;
    std::memcpy(answer.voiceAddress1, "127.0.0.1", 9);
    answer.voicePort1 = 7000;
    std::memset(answer.voiceAddress2, 'x', sizeof answer.voiceAddress2);   // unterminated
    app.OnConnectLoginOk(reinterpret_cast<const uint8_t*>(&answer), sizeof answer);

    EXPECT_EQ(app.HandlerHost().App().accountNumber, 4711u);
    EXPECT_STREQ(app.voiceChat.servers.address[0], "127.0.0.1");
    EXPECT_EQ(app.voiceChat.servers.port[0], 7000);
    EXPECT_EQ(std::strlen(app.voiceChat.servers.address[1]), 15u) << "terminated inside its field";
    EXPECT_EQ(app.splash->applicationWord, 1);

    // A body too short for its struct is not read.
    app.OnConnectLoginOk(reinterpret_cast<const uint8_t*>(&answer), sizeof answer - 1);
    EXPECT_EQ(app.HandlerHost().App().accountNumber, 4711u);
}

// The unit family's members hand their messages to the scene's unit world: a monster
// appears once, a second creation changes nothing, a hide answer hides it.
TEST(ClientHandlerTables, UnitMembersReachTheScene)
{
    AppHarness harness;
    CGameApp& app = harness.app;
    app.ship = new CPlayerShip;
    app.scene = new CScene;
    app.gameState = 7;

    MsgFcMonsterCreated created = {};
    created.clientIndex = 10005;
    created.hp = 300;
    created.monsterNumber = 2000100;
    app.OnMonsterCreated(reinterpret_cast<const uint8_t*>(&created), sizeof created);
    ASSERT_EQ(app.scene->monsters.count(10005), 1u);
    CMonsterUnit* monster = app.scene->monsters[10005];

    created.hp = 5;
    app.OnMonsterCreated(reinterpret_cast<const uint8_t*>(&created), sizeof created);
    EXPECT_EQ(app.scene->monsters[10005], monster) << "a known monster is not made again";

    const MsgFcMonsterHide hide = {10005};
    monster->shown = 1;
    app.OnMonsterHide(reinterpret_cast<const uint8_t*>(&hide), sizeof hide);
    EXPECT_EQ(monster->shown, 0);
}

// The operations beside the handlers: the error choosers over a T_ERROR body and the
// premium card's store, each read through the checked reader.
TEST(ClientHandlerTables, ErrorChoosersAndThePremiumCard)
{
    AppHarness harness;
    CGameApp& app = harness.app;
    struct Case
    {
        const char* name;
        uint16_t code;
        int length;
        int byCode;
    };
    const Case cases[] = {
        {"a code with a text", 0x2008, 20, 1},
        {"a silent code", 0x200A, 20, 1},
        {"a code the table lacks", 0x7777, 20, 0},
        {"a body short of the record", 0x2008, 19, 0},
    };
    for (const Case& c : cases) {
        ErrorMessageBody error = {};
        error.failedType = T_FC_SHOP_BUY_ITEM;
        error.errorCode = c.code;
        const uint8_t* body = reinterpret_cast<const uint8_t*>(&error);
        EXPECT_EQ(app.ShowFieldErrorByCode(body, c.length), c.byCode) << c.name;
        EXPECT_EQ(app.ShowImErrorByRequest(body, c.length), 0) << c.name;
        app.ShowFieldErrorByRequest(body, c.length);   // shows at most a text
    }

    MsgFcCharacterCashPremiumCardInfo card = {};
    card.card.membership = 1;
    card.card.kept20[15] = 0x5A;
    app.StorePremiumCardInfo(reinterpret_cast<const uint8_t*>(&card), sizeof card);
    EXPECT_EQ(app.HandlerHost().App().premiumCard.membership, 1u);
    EXPECT_EQ(app.HandlerHost().App().premiumCard.kept20[15], 0x5A);
    card.card.membership = 7;
    app.StorePremiumCardInfo(reinterpret_cast<const uint8_t*>(&card), sizeof card - 1);
    EXPECT_EQ(app.HandlerHost().App().premiumCard.membership, 1u) << "a short record is not stored";
}
