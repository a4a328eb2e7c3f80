#include "tests/support/UnboundHookList.h"

#include <iterator>

namespace
{
// ---- Hooks that later work binds, with the window or component each waits for ----
const ListedUnboundHook kLaterWork[] = {
    // Item windows: the inventory, trade, dragged items and private shops.
    {"CloseBazaar", "item windows: the private shops"},
    {"RefreshVisitedBazaar", "item windows: the private shops"},
    {"VisitingBazaarOf", "item windows: the private shops"},
    {"InterfaceRoot.bazaar.ownShopSkillRunning", "item windows: the private shops"},
    {"InterfaceRoot.bazaar.cancelOwnShopSkill", "item windows: the private shops"},
    {"InterfaceRoot.bazaar.clearShopTitle", "item windows: the private shops"},
    {"InterfaceRoot.bazaar.characterExists", "item windows: the private shops"},
    {"InterfaceRoot.bazaar.shopKindOf", "item windows: the private shops"},
    {"InterfaceRoot.bazaar.markShopSkillStopping", "item windows: the private shops"},
    // Item windows: the skill lists a learned skill refreshes.
    {"RefreshSkillList", "item windows: the character window's skill list"},
    {"RefreshSkillShop", "item windows: the skill shop's list"},
    // Item windows: the shops' hooks that wait for the skill and cash shops' goods lists.
    {"AddSkillShopItem", "item windows: the skill shop's goods list"},
    {"FinishSkillShopList", "item windows: the skill shop's goods list"},
    {"AddCashShopItem", "item windows: the cash shop's goods list"},
    {"FinishCashShopList", "item windows: the cash shop's goods list"},

    // Chat: what the chat and whisper windows ask of other windows.
    {"ChatWindow.isRejected", "community: the reject page's names"},
    {"ChatWindow.takeOpenWhisperFlag", "community: the friend page's open-whisper flag"},
    {"ChatWindow.setCursor", "HUD overlays: the cursor kinds 6 to 10"},

    // Community: formations, brigades.
    {"ShowFormationPage", "community: the formation page"},
    {"FormationHost.IsOnRejectList", "community: the reject list"},
    {"FormationHost.SetFormationWindowShown", "community: the formation window"},
    {"FormationHost.TickFormationWindow", "community: the formation window"},
    {"MessageBoxes.formationWindowShown", "community: the formation window"},
    {"UnitWorld.IsBrigadeWarOpponent", "community: the brigade war"},
    {"IsRejectedName", "community: the reject list"},
    {"RenameBrigadeMembers", "community: the brigade page's member list"},
    {"ChatSubmit.hideFormationWindow", "community: the formation window"},
    {"ChatSubmit.listSignBoard", "missions and city facilities: the sign board's strings"},
    {"ChatSubmit.showCharacter", "item windows: the user information window"},

    // Missions.
    {"MissionOfferForMap", "missions: the mission window's offer"},
    {"MarkQuestAreasOfMap", "missions: the quest areas of a warp's map"},
    {"MainInterface.showMissionWindow", "missions: the mission window"},
    {"MainInterface.missionWindowShown", "missions: the mission window"},
    {"InterfaceRoot.windows.renderMissionObjectives", "missions: the mission objectives"},
    {"InterfaceRoot.animation.questManagerExists", "missions: a quest started by a frame animation"},
    {"InterfaceRoot.animation.requestQuestStart", "missions: a quest started by a frame animation"},
    {"NoticeImages.stopMissionTimer", "missions: the mission timer"},
    {"QuestManagerHost.ShowNextNewMission", "missions: the new-mission notice"},
    {"QuestManagerHost.OfferHelpTip", "missions: the help window's mission tips"},
    {"QuestCompletionHost.PendingKillCount", "missions: the kill count of a mission"},
    {"UnitWorld.OwnEnemyFlags", "missions and city facilities: the brigade war's enemy flags"},

    // HUD overlays.
    {"ResetSignBoard", "HUD overlays: the sign board"},
    {"StatusIconSet", "HUD overlays: the unit status icons"},
    {"StatusIconClear", "HUD overlays: the unit status icons"},
    {"OwnCraftHost.SetUnitStatusIcon", "HUD overlays: the unit status icons"},
    {"LoadingScreen.clearStatusIcons", "HUD overlays: the unit status icons"},
    {"InterfaceRoot.offerInput", "HUD overlays: the front-order windows without a class of their own"},
    {"InterfaceRoot.drawCursor", "HUD overlays: the target indicator's cursor"},
    {"TargetIndicator.modalMode", "HUD overlays: the target indicator"},
    {"Scene.drawHooks.signBoards", "HUD overlays: the sign boards"},
    {"ShowHelpWindow", "HUD overlays: the help window"},
    {"ShowHelpTip", "HUD overlays: the help window's tips"},
    {"UnitWorld.ShowHelpTip", "HUD overlays: the help window's pick-up tip"},
    {"ShowHelpTipOfStats", "HUD overlays: the help window's bonus-stat tip page"},
    {"MainInterface.helpWindowSetting", "HUD overlays: the help window's setting word"},
    {"Scene.drawHooks.groundTarget", "HUD overlays: the timed-item bar's ground marker"},

    {"UnitWorld.FlashHitArrow", "HUD overlays: the hit-direction arrows"},
    {"AddDamage", "HUD overlays: the damage numbers"},
    {"StoreListHost.RefreshSkillList", "item windows: the character window's skill list"},

    // Tutorial.
    {"OnTutorialMonsterDead", "tutorial: the tutorial's monster count"},
    {"StatusBar.premiumHappyHour", "tutorial and the last handlers: the happy hour's icon"},
    {"StatusBar.influenceBonus", "tutorial and the last handlers: the influence buff's bonus icon"},
    // The tutorial's lessons: the gate lesson and the checkpoints the craft's event objects reach.
    {"OwnCraftHost.MarkTutorialGateLessonDone", "tutorial: the gate lesson's end"},
    {"OwnCraftHost.ReachTutorialCheckpoint", "tutorial: the lesson checkpoints"},

    // Community: the brigade page keeps the own rank and the brigade call's voice flag.
    {"VoiceHost.BrigadeRank", "community: the brigade page's rank and brigade voice flag"},
};

}  // namespace

const std::vector<ListedUnboundHook>& ListedUnboundHooks()
{
    static const std::vector<ListedUnboundHook> all = [] {
        return std::vector<ListedUnboundHook>(std::begin(kLaterWork), std::end(kLaterWork));
    }();
    return all;
}

namespace
{
const ListedUnboundHook* Find(const std::string& name, const std::vector<ListedUnboundHook>& list)
{
    for (const ListedUnboundHook& hook : list)
        if (name == hook.name)
            return &hook;
    return nullptr;
}
}  // namespace

const ListedUnboundHook* FindListedUnboundHook(const std::string& name)
{
    return Find(name, ListedUnboundHooks());
}

std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names)
{
    return UnlistedUnboundHooks(names, ListedUnboundHooks());
}

std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names,
                                              const std::vector<ListedUnboundHook>& list)
{
    std::vector<std::string> unlisted;
    for (const std::string& name : names)
        if (Find(name, list) == nullptr)
            unlisted.push_back(name);
    return unlisted;
}

std::string DescribeUnlistedUnboundHooks(const std::vector<std::string>& names)
{
    std::string text = "unbound hook not on the list: ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    return text;
}
