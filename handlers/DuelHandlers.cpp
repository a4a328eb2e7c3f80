// The field server's duel and group-battle request messages: the question boxes, the
// automatic refusals (fights refused in the chat window, a rejected name, a question of
// the same kind already open, a recorded brigade war), the duellists' enemy marks and the
// result lines.
#include "handlers/BodyReader.h"
#include "handlers/CharacterRecords.h"
#include "handlers/DuelBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint16_t kRejectDuelRequest = 0x3111;     // T_FC_BATTLE_REJECT_REQUEST_P2P_PK
constexpr uint16_t kRejectGroupRequest = 0x3F04;    // T_FC_REQUEST_REJECT_REQUEST
// A box kind ties a question to its later handling: IsBoxOpen and CloseBoxesOfKind find a box by
// the number it was opened with, so these values must agree in every call.
constexpr int kDuelBox = 33, kSurrenderBox = 35, kFormationFightBox = 37, kBrigadeBattleBox = 45;
constexpr uint8_t kFormationFight = 5, kBrigadeBattle = 6;
constexpr uint32_t kNotice = 0xFFB4FF, kDuelLine = 0xA6B843, kCommenced = 0x82FF85;
constexpr float kDuelReportSeconds = 20.0f;

// On false the handlers leave before using their message, which is declared without initial
// values.
template <class T>
bool Read(const uint8_t* body, int length, T* out)
{
    CBodyReader reader(body, length);
    return reader.Read(out);
}

// format must hold exactly one %s, which name fills. A longer result is cut at 159 characters.
void Print(IHandlerHost& host, const char* format, const char* name, uint32_t colour)
{
    char line[160];
    std::snprintf(line, sizeof line, format, name);
    host.AddMessage(line, colour, 0);
}

void SendRejectDuel(IHandlerHost& host, uint16_t index)
{
    host.SendField(kRejectDuelRequest, &index, sizeof index);
}

// The refusal uses the 24-byte layout of MsgFcGroupBattleRequest: the index in bytes 0 and 1, the
// kind in byte 22. The zero fill leaves the brigade name and the last byte at 0.
void SendRejectGroup(IHandlerHost& host, uint16_t index, uint8_t kind)
{
    uint8_t body[24] = {};
    std::memcpy(body, &index, sizeof index);
    body[22] = kind;
    host.SendField(kRejectGroupRequest, body, sizeof body);
}

// The group message's brigade name, terminated.
void BrigadeName(const MsgFcGroupBattleRequest& message, char (&name)[21])
{
    // The 20 name bytes can fill their field without a terminator. The 21st byte, cleared here and
    // not overwritten by the copy, ends the string.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, message.brigadeName, sizeof message.brigadeName);
}
}  // namespace

namespace Handlers
{

// A request from a character the host cannot name is dropped without an answer, since both the
// rejected-name test and the question need the name.
void OnBattleRequestP2pPkOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleRequestP2pPkOk message;
    char name[21];
    if (!Read(body, length, &message) || !host.OtherCharacterName(message.clientIndex, name))
        return;
    // Either reason refuses at once on the player's behalf and opens no box. Only the value 1
    // counts as accepting fights.
    if (host.ChatAcceptsFight() != 1 || host.IsRejectedName(name)) {
        SendRejectDuel(host, message.clientIndex);
        Print(host, "\\yfight refusal state \\y refused fight with %s.", name, kNotice);
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "Do you want to duel with %s?", name);
    // The box keeps the asking character's index, which CloseBoxesOfKind hands back when the
    // request is withdrawn.
    host.AddIndexedBox(text, kDuelBox, message.clientIndex, name);
    host.RaiseMoveCountdown(kDuelReportSeconds);
    host.ShowCharacterInfo(name, 1);
}

void OnBattleAcceptRequestP2pPkOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleAcceptRequestP2pPkOk message;
    if (!Read(body, length, &message))
        return;
    char name[21];
    // The name is not shown; the lookup only proves that the opponent is known here. Without one,
    // no mark is set and no duel begins.
    if (!host.OtherCharacterName(message.clientIndex, name)) {
        host.AddMessage("Did not find fight opponent.", kCommenced, 0);
        return;
    }
    host.SetDuelMark(message.clientIndex, 1);
    host.SetOwnDuelMark(1);
    host.App().duelOpponent = message.clientIndex;
    host.BeginDuel(message.clientIndex);
    host.AddMessage("The duel has commenced.", kCommenced, 0);
}

void OnBattleRejectRequestP2pPkOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleRejectRequestP2pPkOk message;
    if (!Read(body, length, &message))
        return;
    host.AddMessage("Your opponent cancelled the duel.", kDuelLine, 0);
    // Each closed box yields the index it was opened with, and each of those characters is sent a
    // refusal. The indexes began as 16-bit client indexes, so the narrowing loses nothing.
    for (uint32_t index : host.CloseBoxesOfKind(kDuelBox))
        SendRejectDuel(host, uint16_t(index));
}

void OnBattleSurrenderP2pPkOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleSurrenderP2pPkOk message;
    if (!Read(body, length, &message))
        return;
    host.AddMessage("Your opponent has requested a surrender.", kDuelLine, 0);
    char name[21];
    // The line above appears even for an unknown opponent; only the question needs the name.
    if (!host.OtherCharacterName(message.clientIndex, name))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Will you accept %s's surrender?", name);
    host.AddIndexedBox(text, kSurrenderBox, message.clientIndex, name);
}

void OnBattleRejectSurrenderP2pPkOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleRejectSurrenderP2pPkOk message;
    if (Read(body, length, &message))
        host.AddMessage("Your opponent has refused the surrender.", kDuelLine, 0);
}

void OnBattleEndP2pPk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcBattleEndP2pPk message;
    if (!Read(body, length, &message))
        return;
    static const char* const kResults[] = {"[Win]You've won the duel.", "[Lose]You've lost the duel.",
                                           "[Draw]Duel has resulted with a draw.", "[Fight over]The duel is over."};
    // The test keeps result inside the four texts. A value of 4 or more prints no line, yet the
    // duel is still ended below.
    if (message.result < 4)
        host.AddMessage(kResults[message.result], kDuelLine, 0);
    // The own mark is cleared before the lookup, so it goes even when the opponent is no longer
    // known.
    host.SetOwnDuelMark(0);
    char name[21];
    if (host.OtherCharacterName(message.clientIndex, name)) {
        host.SetDuelMark(message.clientIndex, 0);
        host.ReleaseDuelLockOn(message.clientIndex);
    }
}

// A brigade request takes its name from the message and needs no known character, while a
// formation request looks up the sender. Other kinds are ignored.
void OnRequestRequestOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcRequestRequestOk message;
    if (!Read(body, length, &message))
        return;
    if (message.requestKind == kBrigadeBattle) {
        // The refusal goes out without a line for the player, and a question already on screen
        // stays as it is.
        if (host.IsBoxOpen(kBrigadeBattleBox) || host.BrigadeWarRecorded()) {
            SendRejectGroup(host, message.clientIndex, kBrigadeBattle);
            return;
        }
        char brigade[21];
        BrigadeName(message, brigade);
        char text[120];
        std::snprintf(text, sizeof text, "Do you want to initiate a brigade battle with %s's brigade?", brigade);
        host.AddIndexedBox(text, kBrigadeBattleBox, message.clientIndex, nullptr);
    } else if (message.requestKind == kFormationFight) {
        char name[21];
        if (!host.OtherCharacterName(message.clientIndex, name))
            return;
        if (host.IsBoxOpen(kFormationFightBox)) {
            SendRejectGroup(host, message.clientIndex, kFormationFight);
            return;
        }
        // Hidden while the question is open; a refusal or cancellation message shows the window
        // again.
        host.SetFormationWindowShown(0);
        char text[120];
        std::snprintf(text, sizeof text, "Do you want to participate in a formation fight with %s's form?", name);
        host.AddIndexedBox(text, kFormationFightBox, message.clientIndex, nullptr);
    }
}

void OnRequestAcceptRequestOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcRequestAcceptRequestOk message;
    if (!Read(body, length, &message))
        return;
    // The two kinds name the other side differently: by the character's name, which must be known,
    // or by the brigade name carried in the message.
    if (message.requestKind == kFormationFight) {
        char name[21];
        if (host.OtherCharacterName(message.clientIndex, name))
            Print(host, "%s has accepted the formation fight.", name, kNotice);
    } else if (message.requestKind == kBrigadeBattle) {
        char brigade[21];
        BrigadeName(message, brigade);
        Print(host, "%s has accepted the brigade battle.", brigade, kNotice);
    }
}

void OnRequestRejectRequestOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcRequestRejectRequestOk message;
    if (!Read(body, length, &message))
        return;
    if (message.requestKind == kFormationFight) {
        host.AddMessage("Formation fight request has been turned down.", kNotice, 0);
        host.SetFormationWindowShown(1);
    } else if (message.requestKind == kBrigadeBattle) {
        host.AddMessage("The brigade battle has been refused.", kNotice, 0);
    }
}

void OnRequestCancelRequest(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcRequestCancelRequest message;
    if (!Read(body, length, &message))
        return;
    if (message.requestKind == kFormationFight) {
        host.AddMessage("Formation fight request has been cancelled.", kCommenced, 0);
        // The returned indexes are dropped on purpose of the protocol step: the asking side has
        // withdrawn, so no refusal is sent, unlike after a withdrawn duel.
        host.CloseBoxesOfKind(kFormationFightBox);
        host.SetFormationWindowShown(1);
    } else if (message.requestKind == kBrigadeBattle) {
        host.AddMessage("The brigade battle request has been cancelled.", kNotice, 0);
    }
}

// The points and the two duel counters land where the character window reads them: the
// points in the fame word, the counters as its "Duels:" wins and losses.
void OnCharacterChangePkPoint(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangePkpoint change;
    if (!Read(body, length, &change))
        return;
    CharacterRecord* record = host.OwnRecord();
    // Only the own record is updated, so a change that names another character is dropped.
    if (record == nullptr || record->clientIndex != change.clientIndex)
        return;
    record->fame = int32_t(change.pkPoints);
    record->pkWins = change.pkCounters[0];
    record->pkLosses = change.pkCounters[1];
}

}  // namespace Handlers
