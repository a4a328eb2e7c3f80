// The voice chat window in the live client: the shared editor for the partner name, the
// application's voice-chat state, the scene's characters, the own craft's nation and
// formation, and the brigade page.
#include "core/hosts/GameAppVoiceWindow.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "core/services/ImeState.h"
#include "gamedata/FormationManager.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/VoiceChatWindow.h"
#include "world/Scene.h"

#include <cstring>
#include <string>

namespace
{
// The name field's limits: a composition of 8 bytes is committed, a text of 20 bytes
// loses its last character, so the name keeps at most 19 bytes and its terminator.
constexpr size_t kNameCommitBytes = 8;
constexpr size_t kNameTakeBackBytes = 20;
constexpr int kImeTextSize = 256;

// The compare ends after 20 bytes, so a name that fills its whole field without a terminator is
// not read past its end.
bool SameNameIgnoringCase(const char (&name)[20], const char* wanted)
{
    return _strnicmp(name, wanted, sizeof name) == 0;
}
}  // namespace

// Stores a binding that runs later, for each window handed to it. The hooks hold a reference to
// the application, so it must outlive the stored binding and the windows bound through it.
void BindVoiceChatWindowHooks(CGameApp& app)
{
    g_bindVoiceChatWindow = [&app](CVoiceChatWindow* window) {
        CVoiceChatWindow::Host& h = window->host;
        // Passes one message to the shared editor and answers with the text after it. The limits
        // act once the editor has taken the message and before the strings are read, so the answer
        // already reflects a forced commit or a character taken back.
        h.editName = [&app](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            app.chatEdit.OnMessage(app.mainWindow, message, wParam, lParam);
            g_imeState.EnforceEditLimits(app.mainWindow, kNameCommitBytes, kNameTakeBackBytes);
            app.chatEdit.UpdateText(app.chatEdit.mode);
            char committed[kImeTextSize] = {};
            char composition[kImeTextSize] = {};
            const int committedLength = g_imeState.GetResultString(committed, sizeof committed);
            const int compositionLength = g_imeState.GetCompositionString(composition, sizeof composition);
            // A length of zero or below counts as no text. With "AB" committed and "C" still being
            // composed, the window gets "ABC".
            std::string text(committed, size_t(committedLength > 0 ? committedLength : 0));
            text.append(composition, size_t(compositionLength > 0 ? compositionLength : 0));
            return text;
        };
        h.setEditCaret = [&app](int caret) { app.chatEdit.length = caret; };
        h.voiceState = [&app] { return int(app.voiceChat.state); };
        h.groupMode = [&app] { return int(app.voiceChat.groupMode); };
        // Initiator and state are set in either case; a null partner leaves the earlier partner
        // name in place.
        h.startVoiceCall = [&app](int initiator, int state, const char* partner) {
            app.voiceChat.initiator = initiator;
            app.voiceChat.state = state;
            if (partner == nullptr)
                return;
            // Clearing the field and copying at most one byte less than its size keeps a
            // terminator even when the name is cut.
            std::memset(app.voiceChat.partnerName, 0, sizeof app.voiceChat.partnerName);
            std::strncpy(app.voiceChat.partnerName, partner, sizeof app.voiceChat.partnerName - 1);
        };
        h.setGroupCallSetting = [&app](int setting) { app.voiceChat.groupCallSetting = setting; };
        // Searches the scene's characters one by one. The influence is written only on a match, so
        // a caller must not read it after false.
        h.findCharacter = [&app](const char* name, uint32_t* influence) {
            if (app.scene == nullptr)
                return false;
            for (const auto& entry : app.scene->characters) {
                const COtherCharacter* other = entry.second;
                if (other != nullptr && SameNameIgnoringCase(other->info.name, name)) {
                    *influence = other->info.influence;
                    return true;
                }
            }
            return false;
        };
        h.sameNation = [&app](uint32_t influence) {
            return app.ship != nullptr && InfluenceMatches(app.ship->influence, influence, 1);
        };
        // 0 also stands for no own craft or no formation, so a caller cannot tell these cases from
        // a stored role of 0.
        h.formationRole = [&app] {
            return app.ship != nullptr && app.ship->formation != nullptr ? app.ship->formation->role : 0;
        };
        h.formationVoice = [&app] {
            return app.ship != nullptr && app.ship->formation != nullptr ? app.ship->formation->formationVoiceOpen : 0;
        };
        // The brigade page is looked up at each call, not when the window is bound, so it may
        // appear or go afterwards; without it this hook and the next three answer false or 0.
        h.hasBrigadeRecord = [] { return g_pBrigadeWindow != nullptr && g_pBrigadeWindow->HasBrigade(); };
        h.brigadeDisbanding = [] { return g_pBrigadeWindow != nullptr && g_pBrigadeWindow->Disbanding(); };
        h.brigadeMaster = [] { return g_pBrigadeWindow != nullptr && g_pBrigadeWindow->IsCommander() ? 1 : 0; };
        h.brigadeVoice = [] { return g_pBrigadeWindow != nullptr ? g_pBrigadeWindow->brigadeVoice : 0; };
        // The main interface bound the rest before it called this binding: the window's
        // whole host is bound here.
        CheckHooksBound(h.canvas, h.mirrorPoint, h.frontWindow, h.bringToFront, h.close, h.setTextInputActive,
                        h.resetChatInput, h.editName, h.setEditCaret, h.playSound, h.addMessage, h.addBox,
                        h.voiceState, h.groupMode, h.startVoiceCall, h.setGroupCallSetting, h.sendIm,
                        h.findCharacter, h.sameNation, h.formationRole, h.formationVoice, h.hasBrigadeRecord,
                        h.brigadeDisbanding, h.brigadeMaster, h.brigadeVoice);
    };
}
