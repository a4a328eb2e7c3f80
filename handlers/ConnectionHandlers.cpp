// The field connection from the first connect to the end of a game: the login, the answers
// that fill the select screen, both game starts with the common game entry, the game end,
// and the reaction to a failed connect or a closed connection.
#include "handlers/ConnectionHandlers.h"

#include <cstdio>
#include <cstring>

#include "core/services/DateTime.h"
#include "handlers/BodyReader.h"
#include "handlers/OwnStatusHandlers.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"

namespace
{
constexpr uint32_t kPinkColour = 0xFFB4FF;
constexpr uint32_t kNoticeColour = 0xFFF6;
// Valid slots are 0 to 2. Results of the slot searches outside that range are treated as "no
// slot".
constexpr int kSlotCount = 3;
// Client indexes below this belong to characters and those from it upwards to monsters: 9999 is
// looked up as a character, 10000 as a monster.
constexpr uint16_t kFirstMonsterIndex = 10000;

// Gives the input back after a request that blocked it, such as the one RequestCharacter sends.
void EndServerWait(IHandlerHost& host)
{
    host.SetInputReady(1);
    host.SetWaitPhase(-4.0f);
}

// Texts of a record from the server keep a terminator inside their fields.
void TerminateRecordTexts(CharacterRecord& record)
{
    // Overwrites the last byte of each field, so a text that fills its field loses its final
    // character. It has to run before the record is passed on or a summary is made from it.
    record.name[sizeof record.name - 1] = '\0';
    record.guildName[sizeof record.guildName - 1] = '\0';
}

void RequestCharacter(IHandlerHost& host, uint32_t character)
{
    // The request carries the stored account number, so the login answer must have set it first.
    // Input is switched off once the request is out.
    MsgFcCharacterGetCharacter request = {host.App().accountNumber, character};
    host.SendField(T_FC_CHARACTER_GET_CHARACTER, &request, sizeof request);
    host.SetInputReady(0);
}

void PrintMembership(IHandlerHost& host)
{
    // A membership of 0 prints nothing, neither the notice nor the expiry.
    const PremiumCardInfo& card = host.App().premiumCard;
    if (card.membership == 0)
        return;
    host.AddMessage("Membership service account.", kNoticeColour, 0);
    CDateTime expiry;
    // The stored expiry is copied byte for byte, so the card's field must have the layout of
    // CDateTime.
    std::memcpy(&expiry, &card.expiry, sizeof expiry);
    char date[32];
    expiry.FormatTo(date, sizeof date, 1);
    // The label takes 18 characters and the date at most 31, so with the terminator 50 of the 64
    // bytes are used at most.
    char text[64];
    std::snprintf(text, sizeof text, "Expiration time : %s", date);
    host.AddMessage(text, kNoticeColour, 0);
}
}  // namespace

namespace Handlers
{
void OnFieldConnectResult(IHandlerHost& host, int code)
{
    // Code 0 is the failed connect; any other value counts as connected.
    if (code == 0) {
        host.FatalClose(kFieldConnectFailedText);
        return;
    }
    HandlerAppState& app = host.App();
    if (app.resumeGameOnConnect != 0) {
        // The flag is cleared before the game start is sent, so it serves one connect only and a
        // later one goes through the normal login again.
        app.resumeGameOnConnect = 0;
        SendConnectGameStart(host);
        return;
    }
    SendConnectLogin(host);
}

// The two login bodies share their first 69 bytes.
template <class Body>
static void FillLoginPart(IHandlerHost& host, Body& body)
{
    // Zeroing the whole body pads short texts with zeros and gives a defined value to fields that
    // are filled only under a condition: the local address when none is found, and the record
    // numbers when there is no record.
    std::memset(&body, 0, sizeof body);
    // Both are 20-byte wire fields read by their width: a text that fills one needs no
    // terminating zero, and the command line holds none longer.
    const char* account = host.LoginText(0);
    const char* second = host.LoginText(1);
    std::memcpy(body.accountName, account, strnlen(account, sizeof body.accountName));
    std::memcpy(body.secondText, second, strnlen(second, sizeof body.secondText));
    char address[16] = {};
    if (host.LocalAddress(address))
        std::memcpy(body.localAddress, address, sizeof body.localAddress);
}

void SendConnectLogin(IHandlerHost& host)
{
    MsgFcConnectLogin login;
    FillLoginPart(host, login);
    host.SendField(T_FC_CONNECT_LOGIN, &login, sizeof login);
}

void SendConnectGameStart(IHandlerHost& host)
{
    MsgFcCharacterConnectGameStart request;
    FillLoginPart(host, request);
    // Names the account and character to resume from the record that is still held. Without a
    // record both numbers stay at the zero FillLoginPart left.
    if (const CharacterRecord* record = host.OwnRecord()) {
        request.recordWord24 = record->accountUniqueNumber;
        request.characterUniqueNumber = record->characterUniqueNumber;
    }
    host.SendField(T_FC_CHARACTER_CONNECT_GAMESTART, &request, sizeof request);
}

void OnFieldSocketClosed(IHandlerHost& host)
{
    // While a map loads, a warp to another field server closes and reopens the socket.
    if (host.GameState() != 6)
        host.FatalClose(kFieldSocketClosedText);
}

void OnConnectLoginOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcConnectLoginOk login;
    if (!CBodyReader(body, length).Read(&login))
        return;
    HandlerAppState& app = host.App();
    // Stored before anything else because RequestCharacter further down reads it back for its
    // request.
    app.accountNumber = login.accountUniqueNumber;
    host.ClearSelectSceneBuilt();
    host.KillEffectObjects();

    // The select screen has three slots: a larger count fills those.
    const int count = login.characterCount < kSlotCount ? login.characterCount : kSlotCount;
    if (count >= 1) {
        for (int i = 0; i < count; ++i) {
            // Each name is terminated before its summary goes to the select screen.
            login.summaries[i].name[sizeof login.summaries[i].name - 1] = '\0';
            if (host.HasInterfaceRoot() && host.HasSelectScreen())
                host.SetSlotSummary(i, login.summaries[i]);
        }
        // Only the first character's full record is requested here; the other slots have just
        // their summaries. OnCharacterGetCharacterOk takes the answer.
        RequestCharacter(host, login.summaries[0].characterUniqueNumber);
    }

    VoiceServers voice;
    // Address and port are paired by index, so the first address must stay with the first port.
    CopyFieldText(voice.address[0], login.voiceAddress1);
    voice.port[0] = login.voicePort1;
    CopyFieldText(voice.address[1], login.voiceAddress2);
    voice.port[1] = login.voicePort2;
    host.SetVoiceServers(voice);

    // The splash is released last, after the slots and the voice servers are set.
    if (host.HasSplash())
        host.SetSplashGoOn();
}

void OnCharacterGetCharacterOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterGetCharacterOk answer;
    if (!CBodyReader(body, length).Read(&answer))
        return;
    // The record is terminated here in the local answer, so the select screen receives texts that
    // end inside their fields.
    TerminateRecordTexts(answer.record);
    if (host.HasInterfaceRoot() && host.HasSelectScreen())
        host.SetCharacterInfo(answer.record);
}

void OnCharacterCreateOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterCreateOk answer;
    if (!CBodyReader(body, length).Read(&answer))
        return;
    TerminateRecordTexts(answer.record);
    const int slot = host.FindFreeSlot();
    if (slot >= 0 && slot < kSlotCount) {
        // The slot's summary is built from the record and the gear in the answer, and the full
        // record is then requested as it is after a login.
        host.SetSlotSummary(slot, MakeCharacterSummary(answer.record, answer.gear));
        RequestCharacter(host, answer.record.characterUniqueNumber);
    } else {
        // No free slot: nothing is stored and nothing requested; the wait ends and the
        // select screen comes back.
        EndServerWait(host);
    }
    // These steps run with or without a free slot, so both cases end in state 3, the select
    // screen.
    host.SetSelectSceneMode(3);
    host.ClearSelectSceneBuilt();
    host.ClearCreateRequestPending();
    host.KillEffectObjects();
    host.SetGameState(3);
}

void OnCharacterDeleteOk(IHandlerHost& host, const uint8_t*, int)
{
    // The answer's body is not read: the slot emptied is the one selected when the answer arrives,
    // so the selection must not move between request and answer.
    const int slot = host.GetSelectedSlot();
    if (slot >= 0 && slot < kSlotCount) {
        // The slot first gets an all-zero summary, so nothing of the deleted character stays in
        // it, and is then cleared.
        CharacterSummary empty;
        std::memset(&empty, 0, sizeof empty);
        host.SetSlotSummary(slot, empty);
        host.ClearSlot(slot);
    }
    // Searched only after the deleted slot has been cleared, so that the search does not return
    // the character just removed. If no used slot is left, the selection is not changed.
    const int used = host.FindUsedSlot();
    if (used >= 0 && used < kSlotCount)
        host.SelectSlot(used);
    host.KillEffectObjects();
    host.ClearSelectSceneBuilt();
    EndServerWait(host);
}

void OnCharacterGameStartOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterGameStartOk start;
    if (!CBodyReader(body, length).Read(&start))
        return;
    // The character enters with its decoy off and none of its options applied.
    host.App().decoyBonus = HandlerAppState::DecoyBonus();
    // Any nonzero mode is reduced to 1. It is set before EnterGame, so the mode is already in
    // place when the world and interface are built.
    host.SetCharacterMode(start.characterMode != 0 ? 1 : 0);
    // Only the low byte of the weather word is passed on: 0x0103 becomes 3.
    EnterGame(host, start.position[0], start.position[1], start.position[2],
              uint8_t(start.weather & 0xFF));
    host.MissionWindowOnGameStart();
    if (start.internetCafe != 0 && host.HasStatusBar()) {
        host.StatusShowInternetCafe();
        host.AddMessage("This is affiliated internet cafe.", kPinkColour, 0);
    }
    // Everything below works on the own record, so without one the entry ends here, with the world
    // already entered.
    CharacterRecord* record = host.OwnRecord();
    if (record == nullptr)
        return;
    host.MissionOfferForMap(record->mapIndex);

    // A character that is dead enters shot down.
    uint32_t low = 0, high = 0;
    // The record's 0x8 bit marks the character as dead, while 0x1000 in the current condition
    // shows that the shot-down state is already set. Record 0x8 with a current value of 0 runs the
    // block; with 0x1000 present it is skipped, so the state is not applied twice.
    host.GetBodyCondition(&low, &high);
    if ((record->bodyCondition[0] & 0x8) != 0 && (low & 0x1000) == 0) {
        record->hp = 0.0f;
        host.ClearLockOnTarget();
        host.SetModelBodyBits(0x1000, 0, 1);
        ChangeBodyCondition(host, 0x2000, 0, 0);
        ChangeBodyCondition(host, 0x4000, 0, 0);
        ChangeBodyCondition(host, 0x8000, 0, 1);
        host.OnShotDown();
        if (OwnCraftValues* craft = host.OwnCraft())
            craft->sizeValue = 186.0f;
    }
}

void OnCharacterConnectGameStartOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterConnectGameStartOk start;
    if (!CBodyReader(body, length).Read(&start))
        return;
    // The new client index must be in the record before play goes on: OnCharacterGameEndOk
    // compares it with the incoming index to recognise the own character.
    if (CharacterRecord* record = host.OwnRecord())
        record->clientIndex = start.clientIndex;
    EnterGame(host, start.position[0], start.position[1], start.position[2],
              uint8_t(start.weather & 0xFF));
}

// Common entry of both game starts. Old resources and effects go first, then the craft is placed,
// the world entered and the interface created, and only then are state, fog and weather set for a
// city or an open map. Most steps tolerate a missing record or interface, so those tests need to
// stay.
void EnterGame(IHandlerHost& host, int16_t x, int16_t y, int16_t z, uint8_t weather)
{
    host.EvictManagedResources();
    host.KillEffectObjects();

    const float position[3] = {float(x), float(y), float(z)};
    CharacterRecord* record = host.OwnRecord();
    host.PlaceCraft(position);
    // The same position goes to the craft, the last reported position and the record, so the three
    // agree from the first frame.
    host.SetLastReportedPosition(position);
    if (record != nullptr)
        std::memcpy(record->position, position, sizeof position);
    host.ZeroFrameAccumulators();

    // Asked once and used twice, so releasing the loading screen and creating the in-game
    // interface always happen together.
    const bool withInterface = host.HasInterfaceRoot();
    if (withInterface)
        host.ReleaseLoadingScreen();
    host.EnterWorldObjects();
    host.StartVoiceProgram();

    if (withInterface) {
        host.InvalidateSelectScreen();
        host.CreateInGameInterface();
        OwnCraftValues* craft = host.OwnCraft();
        if (craft != nullptr && record != nullptr) {
            // The displayed gauge values are set to the record's before StatusUpdateAllGauges
            // draws them; in the reverse order the bar would be drawn from the old ones.
            craft->displayed[kGaugeHp] = record->hp;
            craft->displayed[kGaugeDp] = record->dp;
            craft->displayed[kGaugeSp] = float(record->sp);
            craft->displayed[kGaugeEp] = record->ep;
        }
        if (host.HasStatusBar())
            host.StatusUpdateAllGauges();
        host.LoadCharacterEnv();
    }

    const uint16_t map = record != nullptr ? record->mapIndex : 0;
    // A city ignores the weather the server sent and sets 0; an open map uses it. State 9 is the
    // city base and 7 the open field, the same numbers the city handlers test.
    if (host.MapIsCity()) {
        host.SetGameState(9);
        host.ResetCraftForMap();
        host.ApplyMapFog(map, 1);
        host.SetWeather(0, 0);
        host.SetupLights();
        if (record != nullptr)
            host.RequestBuildingList(record->mapIndex, record->channelIndex);
        // The landing report carries the fixed values 2400, 19, 2400 and not the start position
        // received. The craft is then put in state 5, landed.
        const MsgFcMoveLandingDone landing = {{2400, 19, 2400}};
        host.SendField(T_FC_MOVE_LANDING_DONE, &landing, sizeof landing);
        if (OwnCraftValues* craft = host.OwnCraft())
            craft->state = 5;
        host.SetModelBodyBits(4, 0, 1);
    } else {
        host.SetGameState(7);
        host.ResetCraftForMap();
        host.ApplyMapFog(map, 1);
        host.SetWeather(weather, 1);
        // The craft gets its start mode and state 1 only if the start effect was placed; otherwise
        // it keeps what ResetCraftForMap left.
        if (host.PlaceStartEffect()) {
            if (OwnCraftValues* craft = host.OwnCraft()) {
                craft->effectMode = 4;
                craft->state = 1;
            }
        }
    }

    // Asked only for a character with a brigade, its number being nonzero, and only while
    // brigadeLoaded is set. The own game end sets that flag back to 0.
    if (record != nullptr && record->guildUniqueNumber != 0 && host.App().brigadeLoaded != 0) {
        const MsgIcGuildGetGuildInfo request = {record->guildUniqueNumber};
        host.SendIm(T_IC_GUILD_GET_GUILD_INFO, &request, sizeof request);
    }
    host.SendIm(T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING, nullptr, 0);
    host.ShowHelpWindow(1);
    host.SendField(T_FC_INFO_GET_CURRENT_MAP_INFO, nullptr, 0);
    PrintMembership(host);
    host.SetLoadingMapNameFlag();
}

void OnCharacterGameEndOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterGameEndOk end;
    if (!CBodyReader(body, length).Read(&end))
        return;
    const CharacterRecord* record = host.OwnRecord();
    // The index decides between three cases: the own character ends the game, another character is
    // removed, or a monster is removed. The own one must be tested first, since its index could
    // also pass the character range test below.
    if (record != nullptr && end.clientIndex == record->clientIndex) {
        // Read once before the teardown, so that all later branches follow the same choice between
        // leaving the program and returning to the select screen.
        const bool exiting = host.ExitRequested() != 0;
        host.SetCharacterMode(0);
        host.ClearQuestProgress();
        if (host.HasInterfaceRoot()) {
            // The in-game interface is deleted before TearDownWorld removes the craft and avatar.
            host.SetSelectSceneMode(3);
            host.DeleteInGameInterface();
            if (!exiting) {
                host.RestoreSelectScreen();
                host.ReloadAfterGameEnd();
            }
        }
        // The craft and the avatar go here: the record is not touched after this.
        host.TearDownWorld();
        // Returning to the select screen needs a new craft, because the teardown has just removed
        // the old one. When exiting, none is made.
        if (!exiting) {
            host.ClearSelectSceneBuilt();
            host.RecreateCraft();
            host.SetLoadingStage(0);
        }
        host.SendVoiceCommand(kVoiceShutDownCommand, nullptr, 0);
        host.SetVoiceState(0);
        host.ResetChatInput();
        host.App().brigadeLoaded = 0;
        if (exiting) {
            // When exiting, the splash is told to go on and the game state is left as it is;
            // otherwise state 3 brings back the select screen.
            if (host.HasSplash())
                host.SetSplashGoOn();
        } else {
            host.SetGameState(3);
        }
        return;
    }
    if (end.clientIndex < kFirstMonsterIndex) {
        // An index that is not among the known characters is ignored, including its lock and shop
        // checks.
        if (!host.HasOtherCharacter(end.clientIndex))
            return;
        // The lock and the visited private shop both refer to this character by index, so they are
        // ended before it is removed and do not outlive it.
        if (host.LockOnTarget() == end.clientIndex)
            host.ClearLockOnTarget();
        if (host.VisitingBazaarOf(end.clientIndex)) {
            host.CloseBazaar(1);
            host.AddMessage("Private shop has been closed.", kNoticeColour, 0);
        }
        host.RemoveOtherCharacter(end.clientIndex);
        return;
    }
    if (host.HasMonster(end.clientIndex))
        host.RemoveMonster(end.clientIndex);
}
}  // namespace Handlers
