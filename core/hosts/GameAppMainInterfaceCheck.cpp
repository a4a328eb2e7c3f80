/*
 * Verifies the main interface's hooks by wrapping the global character-window binder, so that the
 * check follows the binding it wraps.
 */
#include "core/hosts/GameAppMainInterfaceCheck.h"

#include "interface/MainInterface.h"
#include "world/Hook.h"

#include <utility>

void CheckMainInterfaceHooks(const CMainInterface& hud)
{
    const CMainInterface::Host& h = hud.host;
    // Both lists are written by hand: a new hook is covered once it is named here.
    CheckHooksBound(h.elapsed, h.isLanded, h.advanceWarpPath, h.tradeInProgress, h.tutorialRunning,
                    h.takeTutorialHelpRequest, h.helpWindowSetting, h.altHeld, h.characterTime, h.playSound,
                    h.setViewOffsets, h.showMissionWindow, h.missionWindowShown, h.clearTextInput, h.cityMap,
                    h.administrator, h.layoutOffsetX, h.currentQuest, h.requestQuestCompletion, h.altitude,
                    h.raceWord, h.ownName, h.formationFlight, h.startFormationFlight, h.characterAt,
                    h.characterMode, h.influenceMatches, h.makeNameTags, h.equippedUnique, h.armourColour,
                    h.itemInfo, h.mountPreviewItem, h.takeOffPreviewItem, h.setArmourColour, h.clearEffectSlots,
                    h.clearFreeLook, h.renderFormationMembers, h.formationWindowShown, h.pickInvitee);
    const CMainInterface::TooltipHost& t = hud.tooltipHost;
    CheckHooksBound(t.ownCharacter, t.craftParamFactor, t.makeItemIcons, t.drawItemIcon, t.cursorPoint);
}

void BindMainInterfaceCheck()
{
    // The earlier binder moves into the wrapper and runs first. A wrapper installed after this one
    // does its own work after the check: were BindMissionWindow called later, showMissionWindow
    // would still be empty when checked.
    auto bindWindows = std::move(g_bindCharacterWindows);
    g_bindCharacterWindows = [bindWindows](CMainInterface* hud) {
        if (bindWindows)
            bindWindows(hud);
        CheckMainInterfaceHooks(*hud);
    };
}
