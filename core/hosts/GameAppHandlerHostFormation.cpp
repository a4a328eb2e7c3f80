// The formation in the live client: the handler host's way to the own craft's formation
// manager and to the formation page, the formation window's hooks over the own craft, the
// scene, the sockets, the message boxes and the voice-chat bridge, the main interface's
// member list and invitation pick, and the box answers and facts of the formation boxes.
#include "core/hosts/AppFormationHost.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppFormation.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "gamedata/FormationManager.h"
#include "handlers/VoiceBridge.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatSubmission.h"
#include "windows/community/FormationWindow.h"
#include "world/Scene.h"

#include <cmath>
#include <cstring>

namespace
{
// Connects the formation window, the main interface and the message boxes to the own craft's
// formation manager, which may be null and is looked up anew at each use. BindFormationWindow
// installs binders that fill the hooks once a window or main interface is handed to them, so it
// has to run before that happens. Clicks on the page leave through Send to one of two sockets. Box
// answers come back the other way: FillFormationFacts supplies the state they are judged by, and
// PerformFormationCall turns the chosen answer into a call on the page.
CFormationManager* OwnFormation(const CGameApp& app)
{
    return app.ship != nullptr ? app.ship->formation : nullptr;
}

std::vector<FormationCandidate> SceneCharacters(const CGameApp& app)
{
    std::vector<FormationCandidate> out;
    if (app.scene == nullptr)
        return out;
    for (const auto& entry : app.scene->characters) {
        const COtherCharacter* character = entry.second;
        if (character == nullptr)
            continue;
        FormationCandidate candidate;
        // The length is capped at the array size, so a name that fills the whole array without a
        // terminating zero is still copied correctly and nothing behind it is read.
        candidate.name.assign(character->info.name, strnlen(character->info.name, sizeof character->info.name));
        candidate.formationId = character->formationLink;
        candidate.onScreen = character->onScreen ? 1 : 0;
        candidate.screenX = float(character->screenX);
        candidate.screenY = float(character->screenY);
        out.push_back(candidate);
    }
    return out;
}

float DistanceTo(const CGameApp& app, const FormationMember& member)
{
    // A distance cannot be negative, so -1 marks a member whose unit, or the own craft, does not
    // exist; callers must test for it before comparing ranges.
    if (app.ship == nullptr || member.unit == nullptr)
        return -1.0f;
    // The refresh has to come before the position is read, so that the distance uses what the
    // formation's host has just brought up to date. Offsets of 3, 4 and 12 then give the root of
    // 169, which is 13.
    if (app.ship->formation != nullptr)
        app.ship->formation->Host().RefreshUnit(*member.unit);
    const FormationVector& at = member.unit->position;
    const float dx = at.x - app.ship->position[0], dy = at.y - app.ship->position[1],
                dz = at.z - app.ship->position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Send(const CGameApp& app, bool im, uint16_t type, const void* body, int length)
{
    CInterfaceRoot* root = app.interfaceRoot;
    // A negative length is refused here because the conversion to size_t below would turn -1 into
    // the largest possible size.
    if (root == nullptr || length < 0)
        return false;
    // The writer itself is tested before it is called, so a socket without one reports false just
    // as a failed write does.
    if (im)
        return root->writeImMessage && root->writeImMessage(type, body, size_t(length)) != 0;
    return root->writeFieldMessage && root->writeFieldMessage(type, body, size_t(length)) != 0;
}

void BindWindow(CGameApp& app, CFormationWindow& window)
{
    CFormationWindow::Host& h = window.host;
    h.canvas = [] { return MainHudCanvas(); };
    h.formation = [&app] { return OwnFormation(app); };
    h.panelTop = [] { return g_pMainInterface != nullptr ? g_pMainInterface->left.y : 0; };
    h.mousePoint = [](intptr_t lParam, int* x, int* y) { CMainInterface::MousePoint(lParam, x, y); };
    h.ownName = [&app] {
        return app.ship != nullptr ? std::string(app.ship->character.name,
                                                 strnlen(app.ship->character.name, sizeof app.ship->character.name))
                                   : std::string();
    };
    h.ownNumber = [&app] { return app.ship != nullptr ? app.ship->character.characterUniqueNumber : 0u; };
    h.isBoxOpen = [](int kind) { return g_pMessageBoxManager != nullptr && g_pMessageBoxManager->IsBoxOpen(kind) != 0; };
    h.closeBox = [](int kind) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->CloseBox(kind);
    };
    h.addBox = [](const char* text, int kind, const char* name) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->AddBox(text, kind, 0, 0, 0, 0, 0, name != nullptr ? name : "");
    };
    h.sendField = [&app](uint16_t type, const void* body, int length) { return Send(app, false, type, body, length); };
    h.sendIm = [&app](uint16_t type, const void* body, int length) { return Send(app, true, type, body, length); };
    h.sceneCharacters = [&app] { return SceneCharacters(app); };
    // The invitation question and its answer stay with the application's formation host,
    // which keeps the invitation number.
    h.askJoin = [&app](const char* inviter, uint32_t low, uint32_t high) {
        if (CFormationManager* formation = OwnFormation(app))
            formation->Host().AskJoinFormation(inviter, low, high);
    };
    h.answerInvitation = [&app](int answer) {
        CFormationManager* formation = OwnFormation(app);
        // Only CAppFormationHost has AnswerInvitation, so the host's real type is checked at run
        // time; with no formation or another kind of host the pointer is null and the answer is
        // dropped.
        if (auto* kept = formation != nullptr ? dynamic_cast<CAppFormationHost*>(&formation->Host()) : nullptr)
            kept->AnswerInvitation(answer != 0);
    };
    h.distanceTo = [&app](const FormationMember& member) { return DistanceTo(app, member); };
    h.startFormationFlight = [&app] {
        // Leftover steering input and stop flags are cleared before the flight starts, so none of
        // them carries over into it. The panels close even when there is no own craft.
        if (app.ship != nullptr) {
            app.ship->manualStop = 0;
            app.ship->stopRelease = 0;
            app.ship->mouseSteerOff = 0;
            app.ship->turnRate = 0.0f;
            app.ship->yawInput = 0.0f;
        }
        if (g_pMainInterface != nullptr)
            g_pMainInterface->CloseAllPanels();
    };
    h.voiceBusy = [&app] { return app.voiceChat.state != kVoiceIdle ? 1 : 0; };
    h.voiceGroupMode = [&app] { return int(app.voiceChat.groupMode); };
    h.askFormationCall = [&app] { app.VoiceBridge().AskFormationCall(nullptr); };
    CheckHooksBound(h.canvas, h.formation, h.panelTop, h.mousePoint, h.ownName, h.ownNumber, h.isBoxOpen,
                    h.closeBox, h.addBox, h.sendField, h.sendIm, h.sceneCharacters, h.askJoin, h.answerInvitation,
                    h.distanceTo, h.startFormationFlight, h.voiceBusy, h.voiceGroupMode, h.askFormationCall);
}

// The main interface's member list, the enabled flag the boxes read and box 7's pick.
void BindMainInterface(CGameApp& app, CMainInterface& hud)
{
    hud.host.renderFormationMembers = [&app] {
        const CFormationManager* formation = OwnFormation(app);
        if (g_pFormationWindow != nullptr && formation != nullptr && formation->formationId != 0)
            g_pFormationWindow->RenderMemberList();
    };
    // Without a formation window the flag reads 1, so the missing page does not count as switched
    // off.
    hud.host.formationWindowShown = [] { return g_pFormationWindow != nullptr ? g_pFormationWindow->Enabled() : 1; };
    hud.host.pickInvitee = [](std::string& text, int x, int y) {
        return g_pFormationWindow != nullptr && g_pFormationWindow->PickInviteeFromScreen(text, x, y);
    };
}

void FillFormationFacts(const CGameApp& app, AnswerFacts& facts)
{
    facts.kind0BoxOpen = g_pMessageBoxManager != nullptr && g_pMessageBoxManager->IsBoxOpen(0) != 0 ? 1 : 0;
    facts.kind1BoxOpen = g_pMessageBoxManager != nullptr && g_pMessageBoxManager->IsBoxOpen(1) != 0 ? 1 : 0;
    const CFormationManager* formation = OwnFormation(app);
    // With no formation manager the three facts below keep the values the caller passed in; the
    // two box facts are already written by then.
    if (formation == nullptr)
        return;
    facts.formationId = formation->formationId;
    // Role 1 sets both flags, role 0 clears both, and another value such as 2 means in the
    // formation without leading it.
    facts.leadsFormation = formation->role == 1 ? 1 : 0;
    facts.inFormation = formation->role != 0 ? 1 : 0;
}

// The formation boxes' answers on the page; false for the calls of other windows.
bool PerformFormationCall(const AnswerCallRecord& call)
{
    CFormationWindow* window = g_pFormationWindow;
    // The result says whether the call belongs to the formation, not whether it was carried out: a
    // formation call returns true even when the window is missing. A new formation answer needs
    // its own case, or it falls to the default and counts as another window's.
    switch (call.call) {
    case AnswerCall::FormationCreate:
        if (window != nullptr)
            window->SendCreateFormation();
        return true;
    case AnswerCall::FormationExpel:
        if (window != nullptr)
            window->Expel();
        return true;
    case AnswerCall::FormationLeave:
        if (window != nullptr)
            window->LeaveFormation();
        return true;
    case AnswerCall::FormationDelegate:
        if (window != nullptr)
            window->Delegate();
        return true;
    case AnswerCall::FormationInvite:
        if (window != nullptr) {
            // The name must be set first, because SendInvite takes no argument and works from what
            // the window holds.
            window->SetInviteeName(call.text);
            window->SendInvite();
        }
        return true;
    case AnswerCall::FormationSetShown:
        if (window != nullptr)
            window->SetEnabled(int(call.a));
        return true;
    default:
        return false;
    }
}
}  // namespace

// ---- The handler host ----

CFormationManager* CGameAppHandlerHost::OwnFormation()
{
    // The leading colons reach the free function above; inside this method the plain name would
    // find the method itself, which takes no argument.
    return ::OwnFormation(m_app);
}

void CGameAppHandlerHost::ShowFormationPage()
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->OnMainMenuButton(2);
}

// ---- Binding ----

void BindFormationWindow(CGameApp& app)
{
    // The previous binder moves into the new lambda and the global is assigned again at once. At
    // binding time the previous one runs first, so where both set the same hook the one from
    // BindWindow stays. The window pointer is dereferenced there and must not be null.
    auto bindWindow = std::move(g_bindFormationWindow);
    g_bindFormationWindow = [&app, bindWindow](CFormationWindow* window) {
        if (bindWindow)
            bindWindow(window);
        BindWindow(app, *window);
    };
    auto bindMainInterface = std::move(g_bindMainInterface);
    g_bindMainInterface = [&app, bindMainInterface](CMainInterface* hud) {
        if (bindMainInterface)
            bindMainInterface(hud);
        BindMainInterface(app, *hud);
    };
    // A formation fight request from the chat line takes the page's commands away until
    // the request is answered.
    g_chatSubmitHost.hideFormationWindow = [] {
        if (g_pFormationWindow != nullptr)
            g_pFormationWindow->SetEnabled(0);
    };
    // Only the two chained box handlers need the interface root; the binders and the chat hook
    // above are already in place when this returns early.
    if (app.interfaceRoot == nullptr)
        return;
    app.interfaceRoot->ChainAnswerFacts([&app](AnswerFacts& f) { FillFormationFacts(app, f); });
    app.interfaceRoot->ChainAnswerCall(PerformFormationCall);
}
