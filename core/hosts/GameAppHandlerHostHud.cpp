// The handlers' host on the in-game interface: the status bar's gauges, experience and
// internet-cafe mark, the main interface's message boxes and notice pictures, the map names
// of the game-info cache and the creation window's pending request.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include <cstring>

#include "frontend/CharacterCreateWindow.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/NoticeImages.h"
#include "interface/StatusBar.h"
#include "units/PlayerShip.h"

namespace
{
CStatusBar* InGameStatusBar()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->statusBar.get() : nullptr;
}

// Notice pictures from the handlers fade in and out over eight seconds and hold two.
constexpr int kNoticeFadeMode = 1;
constexpr float kNoticePeriod = 8.0f;
constexpr float kNoticeHold = 2.0f;
}  // namespace

// The device's back buffer; before the device exists the preferred width of 800.
int CGameAppHandlerHost::ScreenWidth() const
{
    return m_app.backBufferDesc.Width != 0 ? int(m_app.backBufferDesc.Width) : 800;
}

bool CGameAppHandlerHost::HasStatusBar() const
{
    return InGameStatusBar() != nullptr;
}

void CGameAppHandlerHost::StatusSetGauge(int gauge, float current, float maximum)
{
    CStatusBar* bar = InGameStatusBar();
    if (bar == nullptr)
        return;
    switch (gauge) {
    case kGaugeHp: bar->SetHp(current, maximum); break;
    case kGaugeDp: bar->SetDp(current, maximum); break;
    case kGaugeSp: bar->SetSp(current, maximum); break;
    case kGaugeEp: bar->SetEp(current, maximum); break;
    default: break;
    }
}

void CGameAppHandlerHost::StatusSetExperience(float percent)
{
    if (CStatusBar* bar = InGameStatusBar())
        bar->SetExperience(percent);
}

void CGameAppHandlerHost::StatusUpdateAllGauges()
{
    if (CStatusBar* bar = InGameStatusBar())
        bar->UpdateAllGauges();
}

// The flag stays for the run: the bar made at the next game entry lays out with it too.
void CGameAppHandlerHost::StatusShowInternetCafe()
{
    m_internetCafe = 1;
    if (CStatusBar* bar = InGameStatusBar())
        bar->UpdateLayout();
}

bool CGameAppHandlerHost::IsBoxOpen(int kind) const
{
    return g_pMessageBoxManager != nullptr && g_pMessageBoxManager->IsBoxOpen(kind) != 0;
}

void CGameAppHandlerHost::AddBox(const char* text, int kind)
{
    if (g_pMessageBoxManager != nullptr && text != nullptr)
        g_pMessageBoxManager->AddBox(text, kind, 0, 0, 0, 0, 0, "");
}

// Centred (position 0, 0) with the follow-up of its index.
void CGameAppHandlerHost::ShowNoticeImage(int index)
{
    if (g_pNoticeImages != nullptr)
        g_pNoticeImages->Show(index, 1, 0, 0, 0, kNoticeFadeMode, kNoticePeriod, kNoticeHold);
}

// A map number from a server message may name a map this client does not have: no name
// then, and nothing ends.
const char* CGameAppHandlerHost::GetMapName(uint16_t map) const
{
    const MapInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->FindMapInfo(map) : nullptr;
    if (info == nullptr)
        return nullptr;
    m_mapName.assign(info->name, strnlen(info->name, sizeof info->name));
    return m_mapName.c_str();
}

void CGameAppHandlerHost::ClearCreateRequestPending()
{
    if (g_pCharacterCreateWindow != nullptr)
        g_pCharacterCreateWindow->requestPending = 0;
}

// The bonus record the event handlers keep lives in the bar itself: its event flags are
// the bar's shown byte and its lines the hover lines.
bool CGameAppHandlerHost::StatusBarBonus(StatusBarBonusView& view)
{
    CStatusBar* bar = InGameStatusBar();
    if (bar == nullptr)
        return false;
    view.eventFlags = &bar->happyHourShown;
    view.happyHour = bar->happyHourValues;
    view.internetCafe = bar->internetCafeValues;
    view.lines = &bar->happyHourLines;
    return true;
}

void CGameAppHandlerHost::StatusBarUpdateLayout()
{
    if (CStatusBar* bar = InGameStatusBar())
        bar->UpdateLayout();
}

CServerTimerList* CGameAppHandlerHost::OwnServerTimers()
{
    return m_app.ship != nullptr ? m_app.ship->serverTimers.get() : nullptr;
}

// The bar's account marks: the internet-cafe flag of game start and the premium card the
// server last reported; the internet-cafe bonus of the event messages marks the premium
// card's happy hour, and the war bonus of the own nation is the influence bonus.
void CGameApp::BindStatusBarAccount()
{
    auto bindStatusBar = std::move(g_bindStatusBar);
    g_bindStatusBar = [this, bindStatusBar](CStatusBar* bar) {
        if (bindStatusBar)
            bindStatusBar(bar);
        bar->host.internetCafe = [this] { return HandlerHost().InternetCafe(); };
        bar->host.premiumCard = [this] { return HandlerHost().App().premiumCard.membership != 0 ? 1 : 0; };
        bar->host.premiumHappyHour = [bar] { return (bar->happyHourShown & 0x10) != 0 ? 1 : 0; };
        bar->host.influenceBonus = [this] { return HandlerHost().NationBonus(); };
    };
}
