#pragma once
// The mission board of a mission NPC's city building (kinds 6 and 12): the missions the
// NPC offers or can complete, a description of the selected one (requirements, items
// provided and needed, rewards), and the join (or end) and cancel buttons. Joining a
// coupon mission asks for the coupon first. It draws through the main interface's canvas
// and reaches the quest table and the rest of the client through its host hooks, so it is
// portable.
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CHudCanvas;
struct CQuestRecord;
struct ItemInfo;
struct QuestPayItem;

class CMissionBoardWindow : public CTracedWindow
{
public:
    static constexpr int kMaxMissions = 30;
    static constexpr int kMaxLines = 30;
    static constexpr int kSlotSize = 50;          // a line holds at most 49 characters
    static constexpr int kRowsShown = 11;
    static constexpr int kIdle = 3;
    static constexpr int kHovered = 0;
    static constexpr int kPressed = 1;
    static constexpr uint32_t kSpiItem = 7000022;
    static constexpr uint16_t kDiscardQuest = 0x3D07;

    explicit CMissionBoardWindow(CNodeBase* parent = nullptr);
    ~CMissionBoardWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Buttons idle, names and description cleared, no selection, no missions.
    void Reset();
    // A quest of the NPC's list by number: not added (non-zero) when completed, unknown or
    // when the board is full.
    int AddMission(int32_t quest);
    // 0 join or end, 1 cancel.
    void OnButton(int button);
    void BuildDescription(const CQuestRecord& quest);

    int MissionCount() const { return int(missions.size()); }
    const char* Line(int i) const { return lines[i]; }
    // Whether the selected mission can be ended at the open NPC (the end image shows).
    bool SelectedCanEnd() const;
    int Left() const;
    int Bottom() const;

    struct Host
    {
        CHook<const CQuestRecord*(int32_t quest)> findQuest{"MissionBoardWindow.findQuest"};
        CHook<bool(int32_t quest)> isInProgress{"MissionBoardWindow.isInProgress"};
        CHook<bool(int32_t quest)> isCompleted{"MissionBoardWindow.isCompleted"};
        CHook<bool(const CQuestRecord& quest, int32_t npcIndex)> canCompleteAtNpc{
            "MissionBoardWindow.canCompleteAtNpc"};
        // The NPC index of the city frame's open building NPC; -1 none.
        CHook<int32_t()> openNpcIndex{"MissionBoardWindow.openNpcIndex"};
        CHook<void(int32_t quest)> requestStart{"MissionBoardWindow.requestStart"};
        CHook<void(int32_t quest)> requestSuccess{"MissionBoardWindow.requestSuccess"};
        CHook<void(const char* text, int kind, uint32_t param1)> addBox{"MissionBoardWindow.addBox"};
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"MissionBoardWindow.itemInfo"};
        CHook<void(const char* text, int missionFlag)> setNpcText{"MissionBoardWindow.setNpcText"};
        CHook<void(int* x, int* y)> mirrorPoint{"MissionBoardWindow.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"MissionBoardWindow.cursorPoint"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int restored = 0;
    CListScroll listBar;
    CListScroll descriptionBar;
    int joinState = kIdle;
    int cancelState = kIdle;
    char names[kMaxMissions][kSlotSize] = {};
    char lines[kMaxLines][kSlotSize] = {};
    int lineCount = 0;
    int selectedRow = -1;
    std::map<int, int32_t> missions;   // row -> quest number
    int started[kMaxMissions] = {};
    int abandonRow = 0;

private:
    // Appends a formatted line (cut to 49 characters); nothing beyond 30 lines.
    void AddLine(const char* format, ...);
    void AddPlainItem(int32_t item, int32_t count);
    void AddPayItem(const QuestPayItem& pay);
    std::string ItemName(uint32_t item) const;
    bool HasRecord(uint32_t item) const;
    void SetTalk(const CQuestRecord& quest);
    const CQuestRecord* SelectedMission() const;
    void Layout();
    int Buttons(uint32_t message, int x, int y);
};
