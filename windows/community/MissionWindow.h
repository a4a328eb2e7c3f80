#pragma once
// The mission window of the main interface: three tabs of missions with a filter, the
// mission list built from the quest table and the player's progress, a detail panel with
// the requirements or the mission's talk, the reward row and the start, abandon and go
// buttons. The same object offers the mission of the current map, runs the client's
// completion check, draws the objective lines of the mission in progress at the top right,
// counts down the main interface's mission timer and hosts the two-nation choice.
// Portable: it reads the quest table through CQuestManager and the rest of the client
// through its hooks, and draws through the main interface's canvas.
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "world/Hook.h"

#include <cstdint>
#include <string>
#include <vector>

class CHudCanvas;
class CQuestManager;
struct CQuestRecord;

class CMissionWindow : public CTracedWindow
{
public:
    static constexpr int kWidth = 590;
    static constexpr int kHeight = 396;
    static constexpr int kListRows = 15;
    static constexpr int kDetailRows = 10;
    static constexpr int kObjectiveLines = 10;
    static constexpr uint32_t kNationQuest = 112;

    // What the window reads of the own character and its craft.
    struct Character {
        uint8_t influence = 0;
        int level = 0;
        double experience = 0.0;
        int16_t stats[6] = {};   // attack, defense, fuel, spirit, shield, agility
        uint16_t unitKind = 0;
        int x = 0, z = 0;
        uint16_t map = 0;
        int formationRole = 0;   // 0 none, 1 leader
        int characterMode = 0;   // walking in a town
        int flying = 0;
    };

    explicit CMissionWindow(CNodeBase* parent = nullptr);
    ~CMissionWindow() override;

    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // 1 refused (nation choice open or the map forbids it), 0 done.
    int Show(int mode);
    void ResetSelection();
    void SetMission(int open, float halvorenRatio, float kestrimaRatio);
    void StartMission(uint32_t questIndex);
    void ReportSuccess(uint32_t questIndex);
    int CheckStartRequirements(const CQuestRecord& quest);
    int CheckTakeOffEquipment();
    void RebuildList();
    void BuildRequirementTexts();
    void ClearPanels();
    void RenderObjectives();
    // The objective lines of the quest in progress as RenderObjectives draws them.
    std::vector<std::string> ObjectiveLines();
    // The requirement texts of the codes found by the last CheckStartRequirements.
    std::vector<std::string> RequirementTexts();
    // The row colour of list row r.
    uint32_t RowColour(int row);
    // Whether the start button is drawn (and reacts).
    bool StartButtonShown();
    void OpenNationChoice();
    void RenderNationChoice();
    int NationChoiceWndProc(uint32_t message, int mx, int my);

    struct Host
    {
        CHook<int()> screenWidth{"MissionWindow.screenWidth"};     // 800
        CHook<int()> screenHeight{"MissionWindow.screenHeight"};   // 600
        CHook<CQuestManager*()> quests{"MissionWindow.quests"};
        CHook<bool(Character* out)> character{"MissionWindow.character"};
        // The held item of that number: its kind and count (false: none held).
        CHook<bool(uint32_t item, int* kind, int* count)> heldItem{"MissionWindow.heldItem"};
        // Names from the info cache records (empty: no record).
        CHook<std::string(uint32_t item)> itemName{"MissionWindow.itemName"};
        CHook<std::string(uint32_t monster)> monsterName{"MissionWindow.monsterName"};
        // The quest a map requires before it can be reached (0 none).
        CHook<int32_t(uint16_t map)> mapRequiredQuest{"MissionWindow.mapRequiredQuest"};
        CHook<bool(int position)> equipped{"MissionWindow.equipped"};
        CHook<void(const char* text, uint32_t colour, int lineKind)> addMessage{"MissionWindow.addMessage"};
        CHook<void(int kind, const char* text, uint32_t parameter)> addBox{"MissionWindow.addBox"};
        CHook<bool()> mapForbidsMissions{"MissionWindow.mapForbidsMissions"};
        CHook<void()> clearTutorialFlag{"MissionWindow.clearTutorialFlag"};
        CHook<void(const char* archive, uint32_t quest)> playFrameAnimation{"MissionWindow.playFrameAnimation"};
        CHook<void()> bringToFront{"MissionWindow.bringToFront"};
        CHook<bool(int* x, int* y)> cursorPoint{"MissionWindow.cursorPoint"};
        // The client's own completion check: the quest now complete, or 0.
        CHook<uint32_t()> checkQuestCompletion{"MissionWindow.checkQuestCompletion"};
        CHook<float()> frameSeconds{"MissionWindow.frameSeconds"};
        // The main interface's mission timer: its running flag and remaining seconds.
        CHook<int*()> timerRunning{"MissionWindow.timerRunning"};
        CHook<int*()> timerSeconds{"MissionWindow.timerSeconds"};
        CHook<void(int index)> showNoticeImage{"MissionWindow.showNoticeImage"};
        CHook<bool()> interfaceShown{"MissionWindow.interfaceShown"};
        // Fade out and leave character mode at the launch point.
        CHook<void()> takeOff{"MissionWindow.takeOff"};
        // The main interface's tooltip frame under a hover text.
        CHook<void(int x, int y, int width)> drawTooltipFrame{"MissionWindow.drawTooltipFrame"};
        // The item information window of a reward item with its count at (x, y); item 0
        // hides it.
        CHook<void(uint32_t item, int count, int x, int y)> showItemTooltip{"MissionWindow.showItemTooltip"};
        // A sound effect at the own craft (the confirmation of a crowded nation).
        CHook<void(int number)> playSound{"MissionWindow.playSound"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int textSlotBase = 7800;

    // Window state.
    int x = 105, y = 102;
    int dragX = 0, dragY = 0, dragMouseX = 0, dragMouseY = 0;
    int visible = 0;
    uint32_t abandonableQuest = 0;
    int tab = 2, filter = 0;
    int abandonAllowed = 0, dragging = 0;
    std::vector<std::string> listNames;
    std::vector<uint32_t> listQuests;
    std::vector<uint32_t> collected;
    uint32_t chainPosition = 0;
    int selectedRow = -1;
    // The list's bar (15 rows) and the details' bar (10 rows); their positions are the
    // first row shown.
    CListScroll listBar, detailBar;
    std::vector<std::string> titleLines, detailLines;
    std::vector<uint32_t> rewardItems;   // item numbers of the reward records shown
    std::vector<int32_t> rewardCounts;
    int startImage = 13, goImage = 25;
    int startPressed = 0, goPressed = 0, startDisabled = 0;
    const CQuestRecord* selectedInProgress = nullptr;
    const CQuestRecord* hudQuest = nullptr;
    int questMapToFly = 0;
    int takeOffImage = 17, takeOffPressed = 0;
    int mapImage = 21, mapPressed = 0;
    int rewardValues[5] = {};   // experience, level, identity value, bonus stats, unused
    int rewardHover[5] = {};
    uint32_t hudQuestIndex = 0;
    std::vector<int> requirementCodes;
    std::vector<std::string> missingItems, missingMissions;
    int pendingOffer = 0;
    const CQuestRecord* pendingOfferQuest = nullptr;
    int refreshOnRender = 0;
    int completionCheckPending = 0;
    float timerAccumulator = 0.0f;

    // The nation choice.
    int nationChoiceMode = 0;
    int nationX = 0, nationY = 0;
    int kestrimaImage = 30, halvorenImage = 30;
    int kestrimaPressed = 0, halvorenPressed = 0;
    int okState = -1, cancelState = -1;
    std::vector<std::string> kestrimaLines, halvorenLines;
    int kestrimaTop = 0, halvorenTop = 0;
    int nationChoice = 1;
    float kestrimaRatio = 0.0f, halvorenRatio = 0.0f;

private:
    CQuestManager* Quests();
    bool OwnCharacter(Character* out);
    int ScreenWidth();
    int ScreenHeight();
    void PlaceScrollBars();
    void ResetScrollBars();
    int ScrollBarsFirst(uint32_t message, uintptr_t wParam, int mx, int my);
    void CollectQuests();
    void FilterList();
    void FindChainPosition();
    void AddChainEntries();
    void AddEntry(const CQuestRecord& quest, uint32_t index, const char* format);
    void CopyRewardItems(const CQuestRecord& quest);
    // How many reward items lead the reward row (those with an item record, at most 4).
    int ShownRewardItems();
    void RenderListPictures();
    void RenderListTexts();
    void RenderDetails();
    void RenderRewards();
    void TickTimer();
    int MouseDown(int mx, int my);
    int MouseUp(int mx, int my);
    int MouseMove(int mx, int my);
    bool PartyRuleAllows(const CQuestRecord& quest);
    // Whether the HUD's take-off button is drawn, and with it the mission-map button (which
    // takes a press only while it is drawn).
    bool HudButtonsShown(const Character& own);
    bool MapButtonShown(const Character& own);
    const CQuestRecord* SelectedQuest();
    void Front();
    void Wrap(const std::string& text, int width, std::vector<std::string>& out);
    void Message(const char* text);
};
