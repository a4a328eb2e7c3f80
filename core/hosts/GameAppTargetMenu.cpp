// The target menu in the live client: what it asks of the own craft (formation lead,
// rights), the scene (the target's screen point, the characters of a name), the field link,
// the application's words (restricted map, position-report countdown) and the voice chat.
#include "core/hosts/GameAppTargetMenu.h"

#include "core/app/GameApp.h"
#include "gamedata/FormationManager.h"
#include "net/FieldWinSocket.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/FormationWindow.h"
#include "windows/community/TargetMenu.h"
#include "world/Scene.h"

#include <cstring>

namespace
{
constexpr int kFormationLeader = 1;
constexpr uint32_t kAdministratorRights = 0x180;

bool SameName(const COtherCharacter& other, const char* name)
{
    return std::strncmp(other.info.name, name, sizeof other.info.name) == 0;
}
}  // namespace

void BindTargetMenuHooks(CGameApp& app)
{
    g_bindTargetMenu = [&app](CTargetMenu* menu) {
        CTargetMenu::Host& h = menu->host;
        h.targetScreenPoint = [&app](const char* name, int* x, int* y) {
            if (app.scene == nullptr)
                return false;
            for (const auto& entry : app.scene->characters) {
                const COtherCharacter* other = entry.second;
                if (other != nullptr && SameName(*other, name) && other->onScreen > 0) {
                    *x = int(other->screenX);
                    *y = int(other->screenY);
                    return true;
                }
            }
            return false;
        };
        // The player commands a brigade when the brigade page holds its record and the
        // record's commander is the own character.
        h.commandsBrigade = [&app] {
            const BrigadeRecord* record = g_pBrigadeWindow != nullptr ? g_pBrigadeWindow->Record() : nullptr;
            return record != nullptr && app.ship != nullptr &&
                   record->commanderNumber == app.ship->character.characterUniqueNumber;
        };
        // The formation entry names the invitee on the formation page, which sends the
        // invitation to a character of that name outside any formation.
        h.inviteToFormation = [](const char* name) {
            if (g_pFormationWindow == nullptr)
                return;
            g_pFormationWindow->SetInviteeName(name);
            g_pFormationWindow->SendInvite();
        };
        h.leadsFormation = [&app] {
            return app.ship != nullptr && app.ship->formation != nullptr && app.ship->formation->role == kFormationLeader;
        };
        h.restrictedMap = [&app] { return app.restrictedMap != 0; };
        h.sendField = [&app](uint16_t type, const void* body, size_t length) {
            if (app.fieldSocket != nullptr)
                app.fieldSocket->WriteMessage(type, body, int(length));
        };
        h.charactersNamed = [&app](const char* name, int mode) {
            std::vector<uint16_t> indices;
            if (app.scene == nullptr)
                return indices;
            for (const auto& entry : app.scene->characters) {
                const COtherCharacter* other = entry.second;
                if (other != nullptr && SameName(*other, name) && (other->characterMode != 0) == (mode != 0))
                    indices.push_back(other->clientIndex);
            }
            return indices;
        };
        h.raiseMoveCountdown = [](float seconds) {
            if (g_moveSendCountdown < seconds)
                g_moveSendCountdown = seconds;
        };
        // Administrators and game masters do not trade.
        h.tradeWord = [&app] { return app.ship != nullptr && (app.ship->rights & kAdministratorRights) == 0 ? 1 : 0; };
        h.voiceState = [&app] { return int(app.voiceChat.state); };
        h.startVoiceCall = [&app](int initiator, int state, const char* partner) {
            app.voiceChat.initiator = initiator;
            app.voiceChat.state = state;
            std::memset(app.voiceChat.partnerName, 0, sizeof app.voiceChat.partnerName);
            std::strncpy(app.voiceChat.partnerName, partner, sizeof app.voiceChat.partnerName - 1);
        };
        // The main interface bound the rest before it called this binding: the menu's
        // whole host is bound here.
        CheckHooksBound(h.canvas, h.mirrorPoint, h.targetScreenPoint, h.close, h.ownName, h.commandsBrigade,
                        h.leadsFormation, h.characterMode, h.restrictedMap, h.addMessage, h.sendIm, h.sendField,
                        h.charactersNamed, h.raiseMoveCountdown, h.inviteToFormation, h.tradeWord,
                        h.sendTradeRequest, h.showCharacter, h.voiceState, h.startVoiceCall, h.setOpenWhisperFlag,
                        h.routeWhisper);
    };
}
