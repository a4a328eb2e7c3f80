// The handler host's chat operations over the application: the banned-word filter, the
// chat sink with its whisper names, the own whisper ring, region lines, the
// administrators' texts and the battle countdowns; and the host through which the chat
// window's submission reaches the sockets and the other windows.
#include "core/hosts/GameAppHandlerHost.h"

#include "core/services/WindowsHeaders.h"

#include <cstdio>
#include <cstring>

#include "core/app/GameApp.h"
#include "gamedata/FormationManager.h"
#include "interface/BattleCountdown.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "net/IMWinSocket.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/ChatSubmission.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"

namespace
{
// A duel request holds the position report back this long at least.
constexpr float kDuelMoveCountdown = 20.0f;
constexpr int kChatSentSound = 45;

// Every chat line the IM socket sends plays the chat sound at the own craft.
CGameAppHandlerHost* g_chatSoundHost = nullptr;

// The socket's hook is given a plain function without an object, so the host is found through the
// global pointer. Once that is null the function does nothing.
void PlayChatSentSound()
{
    if (g_chatSoundHost != nullptr)
        g_chatSoundHost->PlaySound(kChatSentSound, 1);
}
}  // namespace

// Both counts are set to zero before the application's filter runs, so the caller can read them
// even if the filter leaves them alone. Neither pointer may be null.
int CGameAppHandlerHost::FilterChatText(char* text, int* matches, int* maskedBytes)
{
    *matches = *maskedBytes = 0;
    return m_app.FilterChatText(text, matches, maskedBytes);
}

void CGameAppHandlerHost::AddWhisperLine(const char* text, uint32_t colour, int lineKind, const char* addressee,
                                         const char* sender)
{
    if (m_app.messageSink != nullptr)
        m_app.messageSink->AddMessage(text, colour, lineKind, addressee, sender);
}

// The ring does not copy the names. It points into the craft's own fields, so moving an index
// through it moves the craft's index, and it must not be kept longer than the craft.
WhisperRing CGameAppHandlerHost::OwnWhisperRing()
{
    // Without a craft the ring goes back as constructed, so the user has to test its pointers.
    WhisperRing ring;
    if (CPlayerShip* ship = m_app.ship) {
        ring.names = ship->whisperPartners;
        ring.current = &ship->whisperIndex;
        ring.write = &ship->whisperWriteIndex;
    }
    return ring;
}

void CGameAppHandlerHost::SetAdminInfoText(const char* text)
{
    // The text is passed as an argument and not as the format, so a percent sign in it is plain
    // text. Text longer than the field is cut, and the end mark always fits.
    std::snprintf(m_app.adminNotice, sizeof m_app.adminNotice, "%s", text);
}

void CGameAppHandlerHost::SetFieldStatText(const char* text)
{
    std::snprintf(m_app.fieldServerStat, sizeof m_app.fieldServerStat, "%s", text);
}

// The own comment is the chat window's; another character's is its unit's. Both are
// cleared before the copy, so a shorter comment leaves nothing of the longer one.
void CGameAppHandlerHost::SetOwnComment(const char* comment)
{
    // Without a chat window there is nowhere to keep the own comment, and it is dropped.
    if (g_pChatWindow != nullptr)
        std::snprintf(g_pChatWindow->ownComment, sizeof g_pChatWindow->ownComment, "%s", comment);
}

void CGameAppHandlerHost::SetUnitComment(uint16_t index, const char* comment)
{
    if (m_app.scene == nullptr)
        return;
    // Uses find and not the index operator, which would add an empty entry for a character the
    // scene does not hold.
    const auto found = m_app.scene->characters.find(index);
    if (found == m_app.scene->characters.end())
        return;
    COtherCharacter* unit = found->second;
    std::snprintf(unit->comment, sizeof unit->comment, "%s", comment);
}

void CGameAppHandlerHost::AddBattleCountdown(int kind, float seconds, int colour)
{
    if (g_pMainInterface != nullptr && g_pMainInterface->battleCountdown)
        g_pMainInterface->battleCountdown->Add(kind, seconds, colour);
}

// What the submission reads of the own character, its formation, its brigade (the brigade
// page's rank, record and voice flag, the craft's brigade war) and the scene.
void CGameAppHandlerHost::BindChatSubmission()
{
    // The pointer is set before the hook, so the first sound the hook asks for already has its
    // host.
    g_chatSoundHost = this;
    CIMWinSocket::SetChatSentHook(PlayChatSentSound);
    ChatSubmitHost& host = g_chatSubmitHost;
    // This hook and several below capture the host itself. UnbindChatSubmission has to run before
    // the host is destroyed, or the global hooks would call into a dead object.
    host.fillContext = [this](ChatSubmitContext* context) {
        CPlayerShip* ship = m_app.ship;
        // Without an own craft nothing is filled in, not even the scene's characters. The context
        // keeps the values the caller gave it.
        if (ship == nullptr)
            return;
        const CharacterRecord& record = ship->character;
        context->race = record.race;
        context->ownCharacterNumber = record.characterUniqueNumber;
        context->brigadeNumber = record.guildUniqueNumber;
        context->map = record.mapIndex;
        context->channel = record.channelIndex;
        for (int i = 0; i < 3; ++i)
            context->position[i] = ship->position[i];
        // Role and voice flag are written only inside a formation. Outside one the context's
        // starting values stand.
        if (ship->formation) {
            context->formationRole = ship->formation->role;
            context->formationVoice = ship->formation->formationVoiceOpen;
        }
        if (const CBrigadeWindow* page = g_pBrigadeWindow) {
            context->brigadeRank = page->ownRank;
            // The record may be missing although the page exists, so the commander's number is
            // read only behind the test and is otherwise 0.
            context->brigadeRecord = page->Record() != nullptr;
            context->brigadeCommander = page->Record() != nullptr ? page->Record()->commanderNumber : 0;
        }
        // Stands outside the page test because BrigadeVoiceRunning gives 0 by itself when there is
        // no page.
        context->brigadeVoice = BrigadeVoiceRunning();
        context->brigadeWar = BrigadeWarRecorded() ? 1 : 0;
        if (g_pScene != nullptr) {
            for (const auto& [index, character] : g_pScene->characters) {
                if (character == nullptr)
                    continue;
                ChatSceneCharacter seen;
                // The length is bounded by the array, so a name that fills it without an end mark
                // is still read correctly and not past its end.
                seen.name.assign(character->info.name, strnlen(character->info.name, sizeof character->info.name));
                seen.clientIndex = uint16_t(index);
                seen.characterNumber = character->info.characterNumber;
                // The characters are appended, so the caller passes a context with an empty list.
                // Filling the same one twice would list everybody twice.
                context->characters.push_back(seen);
            }
        }
        context->ring = OwnWhisperRing();
    };
    host.sendChat = [](uint16_t type, const char* addressee, const char* text) {
        // An empty addressee is turned into null, so the socket sees one form only for a line that
        // has no addressee.
        if (g_pImSocket != nullptr)
            g_pImSocket->SendChat(type, addressee != nullptr && addressee[0] != '\0' ? addressee : nullptr, text);
    };
    // SendField takes an int length and answers with a bool, so the hook narrows the length and
    // turns the answer into 1 or 0.
    host.sendField = [this](uint16_t type, const void* body, size_t length) {
        return SendField(type, body, int(length)) ? 1 : 0;
    };
    host.sendIm = [this](uint16_t type, const void* body, size_t length) {
        return SendIm(type, body, int(length)) ? 1 : 0;
    };
    host.print = [this](const char* text, uint32_t colour, int lineKind) { AddMessage(text, colour, lineKind); };
    // The hook takes the kind before the text while AddBox takes the text first. The timeout goes
    // in as its fifth argument.
    host.openBox = [](int kind, const char* text, int timeoutSeconds) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->AddBox(text, kind, 0, 0, timeoutSeconds, 0, 0, "");
    };
    host.setBoxCloseWindowMode = [](int mode) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->closeWindowMode = mode;
    };
    host.raiseMoveCountdown = [] {
        // Only ever lengthens the wait: 5 seconds left become 20, while 35 seconds left stay 35.
        if (g_moveSendCountdown < kDuelMoveCountdown)
            g_moveSendCountdown = kDuelMoveCountdown;
    };
    host.requestPartyWarp = [this](const char* map) {
        // The request goes out only from inside a formation. Without one it is dropped and the
        // player is told nothing here.
        if (m_app.ship != nullptr && m_app.ship->formation)
            m_app.ship->formation->RequestPartyWarpWithMapName(map);
    };
}

void CGameAppHandlerHost::CheckChatHooksBound() const
{
    // The hooks hideFormationWindow, listSignBoard and showCharacter are not set by
    // BindChatSubmission, so this check belongs after they have been bound as well.
    const ChatSubmitHost& submit = g_chatSubmitHost;
    CheckHooksBound(submit.fillContext, submit.sendChat, submit.sendField, submit.sendIm, submit.print,
                    submit.openBox, submit.setBoxCloseWindowMode, submit.raiseMoveCountdown, submit.requestPartyWarp,
                    submit.hideFormationWindow, submit.listSignBoard, submit.showCharacter);
    // The chat window's own hooks can be checked only once the interface has made the window.
    // Before that, only the submission's hooks are covered.
    const CMainInterface* hud = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->mainInterface : nullptr;
    if (hud == nullptr || !hud->chatWindow)
        return;
    const CChatWindow::Host& h = hud->chatWindow->host;
    CheckHooksBound(h.elapsed, h.gameState, h.characterMode, h.mapIndex, h.interfaceShown, h.showInterface,
                    h.windowInputSuspended, h.mousePoint, h.cursorPoint, h.textInputActive, h.setTextInputActive,
                    h.resetEditor, h.editMessage, h.setEditText, h.imeMode, h.resetImeMode, h.imeOwner,
                    h.setImeOwner, h.drawImeCandidates, h.ownName, h.whisperPartner, h.writeImMessage, h.playSound,
                    h.optionWord, h.setOptionWord, h.saveOptions, h.isLanded, h.shipBusy, h.tradePartnerSet,
                    h.shortcutHidden, h.bringToFront, h.voiceState, h.privateShopOpen, h.toggleVoiceWindow,
                    h.setVoiceWindowShown, h.toggleFaqWindow, h.setWindowOpen, h.isRejected,
                    h.takeOpenWhisperFlag, h.setCursor, h.requestBuildingList, h.openFacility);
}

void CGameAppHandlerHost::UnbindChatSubmission()
{
    // Only the host that installed the sound hook takes it away, so a host unbound late does not
    // silence a newer one.
    if (g_chatSoundHost == this) {
        CIMWinSocket::SetChatSentHook(nullptr);
        g_chatSoundHost = nullptr;
    }
    // A fresh value drops every submission hook together with the host pointers they captured.
    // This happens whichever host calls.
    g_chatSubmitHost = ChatSubmitHost{};
}
