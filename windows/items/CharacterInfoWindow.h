#pragma once
// The character panel at the right edge of the screen (the main interface's right panel
// of type 1): the information page with the six stats and the bonus-stat buttons, the
// defence page, the skill page with the owned skills in their grid, and the mission page.
// A bonus-stat button sends T_FC_CHARACTER_USE_BONUSSTAT for its stat and waits for the
// answer. The skill grid holds the five visible rows and is rebuilt after every change of
// owned skills or items (RefreshSkillList).
//
// It draws through the main interface's canvas and reads the own character through its
// host hooks. Portable.
#include "core/services/ParamFactor.h"
#include "core/services/ParamFactorRules.h"
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/SkillGrid.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHudCanvas;
struct CharacterRecord;
struct ItemInfo;

class CCharacterInfoWindow : public CTracedWindow
{
public:
    static constexpr int kSlots = SkillGrid::kColumns * SkillGrid::kVisibleRows;
    static constexpr int kPanelWidth = 219;
    static constexpr int kPanelHeight = 275;
    static constexpr int kNoButton = 8;
    static constexpr int kMissionLines = 6;
    static constexpr int kDetailLines = 5;
    // Text slots of the canvas, counted from textSlotBase.
    enum TextSlot {
        kLevelSlot = 0, kNameSlot = 1, kLineSlots = 2, kStatSlots = 7, kSkillValueSlots = 14,
        kDefenceSlots = 34, kMissionSlots = 44, kCityValueSlots = 60, kTextSlots = 80
    };

    // An owned skill as the grid shows it.
    struct OwnedSkill {
        uint64_t uniqueNumber = 0;
        uint32_t number = 0;          // skill number: column, row and level
        uint32_t pictureNumber = 0;
        uint8_t value192 = 0;         // the record's 8-bit value at 192, shown beside the icon
        uint8_t skillType = 0;        // the record's byte at 196 (0: not usable)
        uint8_t shopKind = 0;         // private-shop skill: 1 selling (code 163), 2 buying (164)
        std::string name;
    };
    // What the defence page reads of the own craft: the stats, the craft's option sums, the
    // worn armour's and both weapons' effective records (null: none) and the load.
    struct GearFacts {
        CharacterStatParts stats = {};
        ParamFactor block = {};
        const ItemInfo* armour = nullptr;
        const ItemInfo* primary = nullptr;
        const ItemInfo* secondary = nullptr;
        int32_t carried = 0;
        int32_t capacity = 0;
    };
    // An accepted mission (state 1) as the mission page lists it.
    struct AcceptedMission {
        std::string name;
        std::string description;      // empty: no detail lines
        bool serverFlag = false;      // the definition asks for the "Server:%s" line
        std::string serverText;
    };
    // A mission newly available to the player.
    struct NewMission {
        std::string name;
        int minLevel = 0;
        int maxLevel = 0;
        std::string mapName;
        std::string npcName;
    };
    struct Slot {
        char iconName[20] = {};       // "%08d"; empty: no skill
        std::string name;
        OwnedSkill skill;
    };

    explicit CCharacterInfoWindow(CNodeBase* parent = nullptr);
    ~CCharacterInfoWindow() override;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Rebuilds the visible rows of the skill grid from the owned skills.
    void RefreshSkillList();
    int GetSkillRowCount() const;
    // Sends the bonus-stat request of button b (0..5) and waits for its answer.
    void SendBonusStat(int button);
    // A skill used from the skill page, the quick-slot bar or the shop close: in character
    // mode only the shop skills; a running shop skill of the open own shop asks box 92
    // first; a running toggle skill (type 3) is switched off; else the skill manager uses it.
    void UseSkill(const OwnedSkill& skill);
    // Box 92 for a shop skill while the own shop of it is open; false when it does not apply.
    bool ConfirmCloseOwnShop(const OwnedSkill& skill);
    // The accepted mission's description as lines (index < 0 clears both mission lists).
    void ShowMissionDetails(int index);
    // Splits a mission description at its blanks, "!" and "." into lines of about 28
    // characters; a word too long for a line is cut at 28.
    static std::vector<std::string> SplitMissionText(const std::string& text);
    void SetFirstRow(int row);
    // Box 62: throw away the pending item, or forget it. No question of this window names
    // an item, so neither has anything to act on.
    void SendThrowAwayItem() { pendingThrowAway = 0; }
    void ForgetPendingItem() { pendingThrowAway = 0; }

    // The city skill panel inside a building.
    void RenderCitySkillPanel();
    int CitySkillPanelWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void Tick() override;
    // Ends a skill drag this window started (the main interface's drag ends with it).
    void EndSkillDrag();

    struct Host
    {
        CHook<int()> screenWidth{"CharacterInfoWindow.screenWidth"};        // 800
        CHook<int()> screenHeight{"CharacterInfoWindow.screenHeight"};      // 600
        CHook<int()> panelTop{"CharacterInfoWindow.panelTop"};              // Y0, 0
        CHook<CharacterRecord*()> ownRecord{"CharacterInfoWindow.ownRecord"};   // null: none
        CHook<std::vector<OwnedSkill>()> ownedSkills{"CharacterInfoWindow.ownedSkills"};
        CHook<int(const void* bytes, size_t length)> writeFieldRaw{"CharacterInfoWindow.writeFieldRaw"};
        CHook<void(int ready)> setInputReady{"CharacterInfoWindow.setInputReady"};
        CHook<void(int* x, int* y)> mirrorPoint{"CharacterInfoWindow.mirrorPoint"};
        CHook<void(const char* name, int x, int y)> drawIcon{"CharacterInfoWindow.drawIcon"};
        CHook<void(int x, int y, const char* text)> textTooltip{"CharacterInfoWindow.textTooltip"};
        CHook<void(uint32_t skillNumber)> useSkill{"CharacterInfoWindow.useSkill"};
        CHook<void()> bringToFront{"CharacterInfoWindow.bringToFront"};
        // The interface root's face picture of that number at a point.
        CHook<void(int face, int x, int y)> drawFace{"CharacterInfoWindow.drawFace"};
        // The brigade page's record: its brigade-war wins and losses (false: no record).
        CHook<bool(uint32_t* wins, uint32_t* losses)> brigadeWar{"CharacterInfoWindow.brigadeWar"};
        CHook<bool(GearFacts* facts)> gearFacts{"CharacterInfoWindow.gearFacts"};
        CHook<std::vector<AcceptedMission>()> acceptedMissions{"CharacterInfoWindow.acceptedMissions"};
        // The quest manager's newly available missions, rebuilt.
        CHook<std::vector<NewMission>()> newMissions{"CharacterInfoWindow.newMissions"};
        // The item tooltip of a skill (number 0 hides it).
        CHook<void(uint64_t unique, uint32_t number, int x, int y)> itemTooltip{"CharacterInfoWindow.itemTooltip"};
        // The main interface's one drag: a skill started with drag kind 2 (false: another
        // drag runs), its kind (0 none), and its end.
        CHook<bool(const QuickSlotDragRecord* record, int offsetX, int offsetY)> startDrag{
            "CharacterInfoWindow.startDrag"};
        CHook<int()> dragKind{"CharacterInfoWindow.dragKind"};
        CHook<void()> endDrag{"CharacterInfoWindow.endDrag"};
        CHook<bool(int x, int y)> overQuickSlotBar{"CharacterInfoWindow.overQuickSlotBar"};
        CHook<bool(int* x, int* y)> cursorPoint{"CharacterInfoWindow.cursorPoint"};   // mirrored client point
        CHook<int()> characterMode{"CharacterInfoWindow.characterMode"};
        // The own private shop's kind while it is open: 1 selling, 2 buying, 0 none.
        CHook<int()> ownShopKind{"CharacterInfoWindow.ownShopKind"};
        CHook<void(const char* text, int kind, uint32_t param1)> addBox{"CharacterInfoWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"CharacterInfoWindow.isBoxOpen"};
        CHook<void(const char* text, uint32_t colour)> print{"CharacterInfoWindow.print"};
        // A toggle skill in the in-use list, and its switching off (state 5, the timed-item
        // bar's entry and the in-use list's).
        CHook<bool(uint32_t number)> skillInUse{"CharacterInfoWindow.skillInUse"};
        CHook<void(uint32_t number)> switchOffSkill{"CharacterInfoWindow.switchOffSkill"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int textSlotBase = 7600;

    int currentPage = 0;
    int bonusPressed = 1;
    int pressedButton = kNoButton;
    Slot slots[kSlots];
    int firstRow = 0;
    int rowCount = 0;
    uint64_t pendingThrowAway = 0;

    // A skill drag (the record lent to the main interface), its grab offset, whether the
    // press that started it has not been followed by a move, and the page-2 thumb drag.
    QuickSlotDragRecord dragRecord;
    int skillDragging = 0;
    int grabX = 0, grabY = 0;
    int clickMark = 0;
    int thumbDragging = 0;
    int skillTooltipShown = 0;
    int thumbAnchorY = 0, thumbAnchorRow = 0;

    // The mission page: the list (6 lines) and detail (5 lines) bars, the detail lines of
    // the selected accepted mission and the line last shown; the city panel's bar.
    CListScroll missionList;
    CListScroll missionDetails;
    CListScroll cityScroll;
    std::vector<std::string> detailLines;
    int lastSelectedLine = -1;

private:
    int W() const;
    int H() const;
    int Y0() const;
    void Text(int slot, int x, int y, const char* text, uint32_t colour);
    void RenderHeader(const CharacterRecord& own);
    void RenderInfoPage(const CharacterRecord& own);
    void RenderSkillPage();
    void RenderSkillIcons(int left, int top);
    void RenderDefencePage();
    void RenderMissionPage();
    void RenderNewMission(const NewMission& mission, int line, int selected);
    void ArrangeScrollBars();
    bool StartSkillDrag(const Slot& slot, int x, int y, int cellLeft, int cellTop);
    void ReleaseSkillDrag(int x, int y);
    void ShowSkillTooltip(int slot, int x, int y);
    int InfoPageWndProc(uint32_t message, int x, int y);
    int SkillPageWndProc(uint32_t message, uintptr_t wParam, int x, int y);
    int MissionPageWndProc(uint32_t message, uintptr_t wParam, int x, int y);
    bool InPanel(int x, int y) const;
    int BonusButtonAt(int x, int y) const;
    int SlotAt(int x, int y, int left, int top) const;
};
