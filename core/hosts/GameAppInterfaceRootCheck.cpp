/*
 * Hands the hooks of the interface root and its in-game parts to CheckHooksBound, in two passes
 * because they are filled at different times. The root's pass needs no main interface; the in-game
 * pass starts from the root's current one and goes on to the parts that exist. The hooks are
 * passed as objects and not called here, so the game state does not matter. The lists are kept by
 * hand: a hook added to one of these types stays unchecked until it is named here too.
 */
#include "core/hosts/GameAppInterfaceRootCheck.h"

#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/NoticeImages.h"
#include "interface/StatusBar.h"
#include "interface/TargetIndicator.h"
#include "world/Hook.h"

void CheckInterfaceRootHooks(const CInterfaceRoot& root)
{
    const CInterfaceRoot& r = root;
    // A hook that answers with a default still has to be set. For example, ownCharacterUnique
    // gives 0 while there is no craft, but the function itself is bound at start-up.
    CheckHooksBound(r.writeFieldMessage, r.writeImMessage, r.editMessage, r.setEditText, r.clearImeComposition,
                    r.setTextInputActive, r.setImeOwner, r.imeOwner, r.drawImeCandidates, r.whisperPartner,
                    r.characterNameAt, r.ownNameNear, r.setMessageBoxOpen, r.performAnswerCall, r.resetChatInput,
                    r.fillAnswerFacts, r.sendVoiceData, r.ownCharacterUnique, r.setPersonView, r.applyCraftOptions,
                    r.gameState, r.inputAllowed, r.setInputAllowed, r.textInputActive, r.screenHeight, r.mirrorPoint,
                    r.tutorialLesson, r.setGameState, r.frameSeconds, r.screenWidth, r.tutorialShowsInterface,
                    r.setChatMode, r.pickUpNearbyItems, r.ownCraftHelpless, r.drawCursor, r.setRenderState,
                    r.setLight, r.lightEnable, r.makeImageCache, r.drawCachedImage, r.ownMapIndex, r.warMode,
                    r.pkMap, r.previewRestorePending, r.previewSavedUnique, r.reapplyEquipment, r.clearPreview,
                    r.itemColourValue, r.setArmourColour, r.printLine, r.beginLeaveTrack, r.startLeaveFade,
                    r.endGameAfterLeave, r.endGameNow, r.closeOpenBuilding, r.sendTradeCancel, r.leftPanelIsTrade,
                    r.cityBackground);
    const auto& a = root.animation;
    CheckHooksBound(a.load, a.init, a.advance, a.wndProc, a.render, a.invalidate, a.restore, a.release,
                    a.sendTutorialSkip, a.requestObjectEvent, a.questManagerExists, a.requestQuestStart);
    const auto& b = root.bazaar;
    CheckHooksBound(b.ownShopSkillRunning, b.cancelOwnShopSkill, b.clearShopTitle, b.characterExists, b.shopKindOf,
                    b.markShopSkillStopping);
}

namespace {

// Filled by the main interface when it is made, and by the application's binders of each
// new main interface (the dragged slot, the mission objectives, the tutorial).
void CheckWindowTable(const CInterfaceRoot::InGameWindows& w)
{
    // These entries are empty until a main interface has been made and bound, which is why they
    // are not part of the root's start-up pass.
    CheckHooksBound(w.shown, w.mainWndProc, w.inventoryCityWndProc, w.dispatchToPanels, w.updatePanels, w.mainTick,
                    w.mainRender, w.statusBarRender, w.renderPanels, w.renderHelpOverlay, w.renderMenuHighlights,
                    w.renderTextTooltip, w.renderDragIcon, w.renderDragPicture, w.renderDraggedSlot,
                    w.renderChatSideButtons, w.renderWhisperWindows, w.renderMissionObjectives, w.renderTutorial,
                    w.closePanels, w.closeAllPanels, w.setBuildingKind, w.clearVoicePartner, w.tradeInProgress,
                    w.voiceChatShown);
}

// Its host is bound when it is made; the root sets its own four after, and the drag
// state's binder sets the dragging flag again.
void CheckTargetIndicator(const CTargetIndicator& t)
{
    // These four are members of the indicator itself, outside its host, so the host's list below
    // does not cover them.
    CheckHooksBound(t.gameState, t.boxOpen, t.dragging, t.modalMode);
    const CTargetIndicator::Host& h = t.host;
    CheckHooksBound(h.frameTime, h.cursorPoint, h.cursorKindWord, h.altHeld, h.tutorialOverlay, h.tutorialMarkersOff,
                    h.tutorialTargetPoint, h.ownLanded, h.ownGroundUnitDown, h.ownClientIndex, h.ownPosition,
                    h.lockList, h.findUnit, h.lockOnTarget, h.aimedUnit, h.drawBrigadeMark, h.lockMode,
                    h.primaryRange, h.camera, h.worldToScreen, h.threatMonsters, h.threatCharacters, h.nearMonsters,
                    h.ownAdministrator);
}

// Three binders fill the bar: the own craft's read-outs, the terrain and speed offset, the
// account marks.
void CheckStatusBar(const CStatusBar& bar)
{
    // The check has to follow the last link of the g_bindStatusBar chain. The link that sets
    // terrainHeight and speedOffset calls the earlier binder first, so a check made inside that
    // earlier one would find both still empty.
    const CStatusBar::Host& h = bar.host;
    CheckHooksBound(h.level, h.speed, h.speedOffset, h.position, h.terrainHeight, h.mapIndex, h.mapName, h.channel,
                    h.characterMode, h.hideWarnings, h.cityWar, h.pkMap, h.internetCafe, h.premiumCard,
                    h.premiumHappyHour, h.influenceBonus, h.gauges);
}

}  // namespace

void CheckInGameInterfaceHooks(const CInterfaceRoot& root)
{
    const CMainInterface* hud = root.mainInterface;
    // Having no main interface is a normal state, not an unbound hook, so nothing is checked then.
    if (hud == nullptr)
        return;
    CheckWindowTable(root.windows);
    // The indicator hangs on the root, while the parts below belong to the main interface. Each is
    // tested for existence first, and one that was not made is passed over without a report.
    if (root.targetIndicator != nullptr)
        CheckTargetIndicator(*root.targetIndicator);
    if (hud->statusBar)
        CheckStatusBar(*hud->statusBar);
    if (hud->noticeImages) {
        const CNoticeImages::Host& n = hud->noticeImages->host;
        CheckHooksBound(n.elapsed, n.currentQuest, n.requestQuestCompletion, n.writeFieldMessage, n.stopMissionTimer);
    }
    // The main interface, the root and the trade window bind its hooks.
    if (hud->messageBoxes)
        hud->messageBoxes->CheckBindings();
}
