/*
 * Cuts the global binder functions loose from the application that set them, so the next
 * application starts its chains from empty hooks. Only the globals change: a window that was bound
 * earlier keeps the functions stored in its own host. This must not run from inside one of these
 * binders, because the assignment would destroy the closure being executed.
 */
#include "core/hosts/GameAppInstallHooks.h"

#include "frontend/CharacterSelectScreen.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SystemMenu.h"
#include "interface/DamageNumbers.h"
#include "interface/HelpWindow.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/NewMissionNotice.h"
#include "interface/StatusBar.h"
#include "interface/TargetIndicator.h"
#include "interface/TimedItemBar.h"
#include "interface/UnitStatusIcons.h"
#include "interface/WeaponGauge.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/ChannelWindow.h"
#include "windows/community/CityOccupationWindow.h"
#include "windows/community/FormationWindow.h"
#include "windows/community/MusicPlayerWindow.h"
#include "windows/community/SignBoardManager.h"
#include "windows/community/TargetMenu.h"
#include "windows/community/VoiceChatWindow.h"
#include "windows/community/WarpWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/TradeWindow.h"

// The box manager's hook is the interface root's own: the root clears it when it goes.
void ClearInstallHooks()
{
    g_bindSelectScreen = nullptr;
    g_bindLoadingScreen = nullptr;
    g_bindSystemMenu = nullptr;
    g_bindDamageNumbers = nullptr;
    g_bindHelpWindow = nullptr;
    g_bindMainInterface = nullptr;
    g_bindInventoryWindow = nullptr;
    g_bindCharacterWindows = nullptr;
    g_bindMiniMap = nullptr;
    g_bindNewMissionNotice = nullptr;
    // A chained binder holds the earlier one as a capture, so one assignment drops the whole
    // chain. If A was bound and then B, the hook holds B and B holds A; after this both are gone,
    // and the next binder to chain here finds no earlier one to call.
    g_bindStatusBar = nullptr;
    g_bindTargetIndicator = nullptr;
    g_bindTimedItemBar = nullptr;
    g_bindUnitStatusIcons = nullptr;
    g_bindWeaponGauge = nullptr;
    g_bindBrigadeWindow = nullptr;
    g_bindChannelWindow = nullptr;
    g_bindCityOccupationWindow = nullptr;
    g_bindFormationWindow = nullptr;
    g_bindMusicPlayerWindow = nullptr;
    g_bindSignBoardManager = nullptr;
    g_bindTargetMenu = nullptr;
    g_bindVoiceChatWindow = nullptr;
    g_bindWarpWindow = nullptr;
    g_bindCityFrame = nullptr;
    g_bindBuildingWindow = nullptr;
    g_bindLaboratoryWindow = nullptr;
    g_bindTradeWindow = nullptr;
}
