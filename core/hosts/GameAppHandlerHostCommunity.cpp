// The community window's lists in the live client: the IM server's friend and reject
// answers change the pages the main interface's community window owns, and the reject
// list answers who is refused. Without the window (before the interface is made) the
// answers change nothing.
#include "core/hosts/GameAppHandlerHost.h"

#include "core/app/GameApp.h"
#include "gamedata/FormationManager.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/UserInfoWindow.h"
#include "world/Scene.h"

#include <cstring>
#include "windows/community/CommunityWindow.h"
#include "windows/community/RejectListPage.h"

namespace
{
// The one bit used for both sides of a duel, on the own craft and on the opponent. It is set and
// cleared by itself through SetEnemyFlag.
constexpr uint32_t kDuelOpponentFlag = 1;

// Null stands for no scene and for an index the scene does not hold. The lookup adds no entry.
COtherCharacter* Character(const CGameApp& app, uint16_t index)
{
    if (app.scene == nullptr)
        return nullptr;
    auto found = app.scene->characters.find(index);
    return found != app.scene->characters.end() ? found->second : nullptr;
}

// The manager stays owned by the main interface; callers only borrow it for the length of a call.
CMessageBoxManager* Boxes()
{
    CMainInterface* hud = g_pMainInterface;
    return hud != nullptr && hud->messageBoxes ? hud->messageBoxes.get() : nullptr;
}

CCommunityWindow* Community()
{
    CMainInterface* hud = g_pMainInterface;
    return hud != nullptr ? hud->communityWindow.get() : nullptr;
}
}  // namespace

bool CGameAppHandlerHost::IsRejectedName(const char* name) const
{
    const CCommunityWindow* community = Community();
    // Without the window or its reject page nobody counts as rejected, so names pass while the
    // interface is not made yet.
    return community != nullptr && community->rejectPage && community->rejectPage->Contains(name);
}

void CGameAppHandlerHost::ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count)
{
    if (CCommunityWindow* community = Community())
        community->ChangeSocialList(change, records, count);
}

// ---- Duels and group battles ------------------------------------------------------------------

bool CGameAppHandlerHost::OtherCharacterName(uint16_t index, char (&name)[21]) const
{
    const COtherCharacter* other = Character(m_app, index);
    // Cleared before the lookup result is tested, so a caller that ignores false still finds an
    // empty name.
    std::memset(name, 0, sizeof name);
    if (other == nullptr)
        return false;
    // Copies at most 20 bytes and never more than the source holds. The 21st byte stays 0 from the
    // clearing above, so the name always ends even when the source fills all 20.
    std::memcpy(name, other->info.name, sizeof name - 1 < sizeof other->info.name ? sizeof name - 1 : sizeof other->info.name);
    return true;
}

int CGameAppHandlerHost::ChatAcceptsFight() const
{
    CMainInterface* hud = g_pMainInterface;
    // Without a chat window the answer is 1, so a fight is accepted by default.
    return hud != nullptr && hud->chatWindow ? hud->chatWindow->acceptFight : 1;
}

void CGameAppHandlerHost::AddIndexedBox(const char* text, int kind, uint32_t param1, const char* sender)
{
    if (CMessageBoxManager* boxes = Boxes())
        boxes->AddBox(text, kind, param1, 0, 0, 0, 0, sender);
}

// Closes every box of the kind and hands back the numbers they carried, in the order they were
// taken. The caller can then still answer the requests behind them.
std::vector<uint32_t> CGameAppHandlerHost::CloseBoxesOfKind(int kind)
{
    std::vector<uint32_t> params;
    CMessageBoxManager* boxes = Boxes();
    if (boxes == nullptr)
        return params;
    // The loop ends only when no box of the kind is open, so it relies on CloseBox removing one in
    // each pass.
    while (boxes->IsBoxOpen(kind)) {
        for (const auto& box : boxes->boxes)
            if (box->kind == kind) {
                params.push_back(box->param1);
                // The number is already saved, so whatever the closing does with this box finds 0
                // in its place.
                box->param1 = 0;
                // One number is taken for each box closed. Leaving the loop here also means
                // CloseBox changes the list only when nobody is walking through it.
                break;
            }
        boxes->CloseBox(kind);
    }
    return params;
}

void CGameAppHandlerHost::RaiseMoveCountdown(float seconds)
{
    // Never shortens a running wait: with 12 seconds left a call with 20 sets 20, and with 30 left
    // it changes nothing.
    if (g_moveSendCountdown <= seconds)
        g_moveSendCountdown = seconds;
}

void CGameAppHandlerHost::ShowCharacterInfo(const char* name, int mode)
{
    CMainInterface* hud = g_pMainInterface;
    if (hud != nullptr && hud->userInfoWindow)
        hud->userInfoWindow->ShowCharacter(name, mode);
}

void CGameAppHandlerHost::SetOwnDuelMark(int on)
{
    if (m_app.ship != nullptr)
        m_app.ship->SetEnemyFlag(kDuelOpponentFlag, on);
}

void CGameAppHandlerHost::SetDuelMark(uint16_t index, int on)
{
    if (COtherCharacter* other = Character(m_app, index))
        other->SetEnemyFlag(kDuelOpponentFlag, on);
}

void CGameAppHandlerHost::BeginDuel(uint16_t index)
{
    COtherCharacter* other = Character(m_app, index);
    // The target is stored as the address of its CNodeBase part, which can differ from the address
    // of the character itself.
    if (m_app.ship != nullptr && other != nullptr)
        m_app.ship->lockOnTarget = static_cast<CNodeBase*>(other);
}

void CGameAppHandlerHost::ReleaseDuelLockOn(uint16_t index)
{
    COtherCharacter* other = Character(m_app, index);
    if (m_app.ship == nullptr || other == nullptr)
        return;
    void* const held = m_app.ship->lockOnTarget;
    // Compares with both addresses the same character can have, since the target is held without
    // its type. A lock on somebody else is kept when this duel ends.
    if (held == static_cast<void*>(static_cast<CNodeBase*>(other)) || held == static_cast<void*>(other))
        m_app.ship->lockOnTarget = nullptr;
}

// The record's presence is the whole answer. EndBrigadeWarOpponent frees it and sets the pointer
// to null, which turns this to false.
bool CGameAppHandlerHost::BrigadeWarRecorded() const
{
    return m_app.ship != nullptr && m_app.ship->guildWarInfo != nullptr;
}

void CGameAppHandlerHost::SetFormationWindowShown(int shown)
{
    // The window is reached through the formation's own host, so without a craft or a formation
    // the request has no effect.
    if (m_app.ship != nullptr && m_app.ship->formation != nullptr)
        m_app.ship->formation->Host().SetFormationWindowShown(shown);
}
