// The own craft's part of the front end's hooks: the loading screen's city and field
// arrival (the track placed ahead dropped, the landing path attached, the approach or the
// landing at once, the effect objects cleared), the system menu's leave flight and the
// select screen's own name text. The host answers the craft's game-end and effect calls
// and keeps its select-slot summary.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "frontend/CharacterSelectScreen.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SystemMenu.h"
#include "interface/MainInterface.h"
#include "interface/TextBalloon.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"

void BindOwnCraftLoadingHooks(CGameApp& app, CLoadingScreen& screen)
{
    CLoadingScreen::Host& host = screen.host;
    CGameApp* a = &app;
    host.dropPlacedEffect = [a] {
        if (a->ship != nullptr)
            a->ship->DropPlacedEffect();
    };
    host.attachLandingEffect = [a] { return a->ship != nullptr ? a->ship->AttachLandingEffect() : 0; };
    host.startLandingApproach = [a] {
        if (a->ship != nullptr)
            a->ship->StartLandingApproach();
    };
    host.landAtOnce = [a] {
        if (a->ship != nullptr)
            a->ship->LandAtOnce();
    };
    host.clearEffectObjects = [a] {
        if (a->ship != nullptr)
            a->ship->ClearEffectObjects();
    };
    // The field arrival carries the craft from the warp object it stands on.
    host.startWarpObjectPath = [a] {
        if (a->ship != nullptr)
            a->ship->StartWarpObjectPath(1);
    };
}

void BindOwnCraftMenuHooks(CGameApp& app, CSystemMenu& menu)
{
    CSystemMenu::Host& host = menu.host;
    CGameApp* a = &app;
    host.placeLeaveTrack = [a] {
        if (a->ship == nullptr)
            return 0;
        // Placed now; the flight begins when the menu starts it.
        return a->ship->PlaceEffectAhead(8000008);
    };
    host.startLeaveFlight = [a] {
        a->StartScreenFade(0, 1.0f, 0);
        if (a->ship != nullptr)
            a->ship->FollowLeaveTrack();
    };
}

void CGameAppOwnCraftHost::SendGameEnd()
{
    if (g_pMainInterface != nullptr && g_pMainInterface->systemMenu != nullptr)
        g_pMainInterface->systemMenu->SendGameEnd();
}

// The select screen lives for the whole run: the summary goes to its selected slot, which
// shows it when the game end brings the screen back.
void CGameAppOwnCraftHost::SetSelectSlotSummary(const CharacterSummary& summary)
{
    CCharacterSelectScreen* screen = g_pCharacterSelectScreen;
    if (screen != nullptr)
        screen->SetSlotSummary(screen->GetSelectedSlot(), summary);
}

void CGameAppOwnCraftHost::AddEffectAt(int number, const Vec3& at)
{
    if (m_app.effectRoot == nullptr)
        return;
    CEffectObject* made = new CEffectObject(number, at.x, at.y, at.z);
    if (made->effectSet == nullptr) {
        delete made;
        return;
    }
    made->objectType = kEffectObjectType;
    m_app.effectRoot->AddChild(made);
}

namespace {

// The own name tag: white text of font size 9 on a 256 x 32 texture, unwrapped and
// unframed, ready to draw.
CNodeBase* MakeOwnNameTag(const char* text)
{
    CTextBalloon* tag = new CTextBalloon(nullptr, text, 0xFFFFFF, 9, 256, 32, 0, 0, 0);
    tag->InitDeviceObjects();
    tag->RestoreDeviceObjects();
    return tag;
}

}  // namespace

void BindOwnNameTagMaker()
{
    CPlayerShip::makeNameTag = &MakeOwnNameTag;
    CheckHooksBound(CPlayerShip::makeNameTag);
}

void SetOwnNameText(CGameApp& app, const char* name)
{
    BindOwnNameTagMaker();
    if (app.ship != nullptr)
        app.ship->SetNameText(name);
}
