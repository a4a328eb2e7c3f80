#include "tests/support/UnboundHookList.h"

#include <iterator>

namespace
{
// ---- Hooks that later work binds, with the window or component each waits for ----
const ListedUnboundHook kLaterWork[] = {
    // Item windows: the inventory, trade, dragged items and private shops.
    {"PrivateShop.setAvatarTitle", "HUD overlays: the shop title over the walking avatar"},

    // Chat: what the chat and whisper windows ask of other windows.

    // Community: formations, brigades.
    {"ShowFormationPage", "community: the formation page"},
    {"FormationHost.SetFormationWindowShown", "community: the formation window"},
    {"FormationHost.TickFormationWindow", "community: the formation window"},
    {"MessageBoxes.formationWindowShown", "community: the formation window"},
    {"UnitWorld.IsBrigadeWarOpponent", "community: the brigade war"},
    {"RenameBrigadeMembers", "community: the brigade page's member list"},
    {"ChatSubmit.hideFormationWindow", "community: the formation window"},
    {"ChatSubmit.listSignBoard", "missions and city facilities: the sign board's strings"},

    // Missions.
    {"MissionOfferForMap", "missions: the mission window's offer"},
    {"MarkQuestAreasOfMap", "missions: the quest areas of a warp's map"},
    {"MainInterface.showMissionWindow", "missions: the mission window"},
    {"MainInterface.missionWindowShown", "missions: the mission window"},
    {"InterfaceRoot.windows.renderMissionObjectives", "missions: the mission objectives"},
    {"InterfaceRoot.animation.questManagerExists", "missions: a quest started by a frame animation"},
    {"InterfaceRoot.animation.requestQuestStart", "missions: a quest started by a frame animation"},
    {"NoticeImages.stopMissionTimer", "missions: the mission timer"},
    {"QuestCompletionHost.PendingKillCount", "missions: the kill count of a mission"},
    {"UnitWorld.OwnEnemyFlags", "missions and city facilities: the brigade war's enemy flags"},

    // HUD overlays.
    {"ResetSignBoard", "HUD overlays: the sign board"},
    {"InterfaceRoot.offerInput", "HUD overlays: the front-order windows without a class of their own"},
    {"Scene.drawHooks.signBoards", "HUD overlays: the sign boards"},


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
