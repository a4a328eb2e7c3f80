#pragma once
// The in-game main interface: opens the interface archive, owns the HUD windows, runs the
// main-menu bar, the function-key hot keys and the sliding side panels, and offers the
// services the other windows call (tooltips, drag, help overlay, mission timer, pulsing
// mark, altitude gauge, menu highlights). It draws through a canvas over its archive
// (HudCanvas.h), so the logic is portable and the drawing is Direct3D's.
#include "world/Hook.h"
#include "world/NodeBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CChatWindow;
class CQuickSlotBar;
class CStatusBar;
class CTracedWindow;
class CWeaponGauge;
class CCommunityWindow;
class CTradeWindow;
class CInventoryWindow;
class CSystemMenu;
class CCharacterInfoWindow;
class CQuestHelpWindow;
class CMiniMap;
class CItemInfoWindow;
struct TooltipCharacter;
struct ParamFactor;
class CUnitStatusIcons;
class CHitDirectionArrows;
class CNewMissionNotice;
class CTimedItemBar;
class CBattleCountdown;
class CDamageNumbers;
class CMusicPlayerWindow;
class CMissionWindow;
class CUserInfoWindow;
class CFaqWindow;
class CTargetMenu;
class CVoiceChatWindow;
class CSignBoardManager;
class CHelpWindow;
class CMessageBoxManager;
class CNoticeImages;
class CHudCanvas;
class CGameData;
class CUiWindow;
class CItemInstance;
struct ItemInfo;
struct ItemRecord;

// What the main interface needs to know of a character found under the mouse (Alt-click).
struct TargetCandidate {
    std::string name;
    uint32_t brigade = 0;
    int formation = 0;          // it flies in a formation
    int characterMode = 0;      // it walks as an avatar
    uint32_t influence = 0;
    int shopKind = 0;           // 0 none, else it runs a private shop
};

// The formation manager's settings and the crafts' states that decide F2 (formation
// flight).
struct FormationFlightFacts {
    int ownEffectState = 0;     // 1000002 / 1000003 block the key
    int patternSet = 0;         // the leader set a flight pattern
    int positionWrong = 0;
    int mode = 0;               // 2: a member of the formation
    int ownUnitState = 0;
    int ownWeaponMode = 0;
    int ownAGear = 0;
    int ownAirborne = 1;
    int leaderFound = 0;        // a member with the leader flag and a unit
    int leaderUnitState = 0;
    float leaderDistance = 0.0f;
};

class CMainInterface : public CNodeBase {
public:
    static constexpr const char* kArchiveName = "interface.tex";
    // The drag kind of a slot carried off the quick-slot bar.
    static constexpr int kQuickSlotDragKind = 3;
    // A skill of the character window, lent as a quick-slot drag record.
    static constexpr int kSkillDragKind = 2;

    // Sets g_pMainInterface and makes the children that hold no device objects.
    CMainInterface();
    explicit CMainInterface(CNodeBase* parent);
    ~CMainInterface() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;

    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int MainMenuWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int OnHotKey(uintptr_t virtualKey, intptr_t lParam);
    int DispatchToPanels(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Panels. open = 1 opens or switches; open = 0 closes when type is the current type,
    // else only sets the type.
    void OpenLeftPanel(int open, int type);
    void OpenRightPanel(int open, int type);
    void CloseAllPanels();
    void OnMainMenuButton(int button);
    void UpdatePanels();
    void RenderPanels();
    // The open panels' windows alone, without the weapon gauge.
    void RenderOpenPanels();

    // Services.
    void ShowHelpWindow(int on);
    void ToggleHelpOverlay();
    void RenderHelpOverlay();
    void ShowHelpTip(int page, int x, int y);
    int SetTextTooltip(int x, int y, const char* text);
    void RenderTextTooltip();
    void DrawTooltipFrame(int x, int y, int width);
    void DrawText(int x, int y, const char* text);
    // `item` is the dragged item (borrowed), `iconName` its entry in the item icon set.
    int SetDragItem(const void* item, const char* iconName, int sourceValue, int sourceSlot, int kind);
    void RenderDragIcon();
    // The dragged quick slot's picture (window type 12 of the root): the bar's drag record
    // icon at the point of the three words the bar sets while a slot is carried.
    void RenderDraggedSlot();
    void StartMissionTimer(int minutes, int start, const char* name);
    std::string GetMapName(int mapIndex) const;
    // The capital's sign board (MainInterfaceSignBoards.cpp): built for a map and
    // restored; rebuilt for the current map with its strings forgotten; listed in the chat.
    void CreateSignBoard(int mapNumber);
    void ResetSignBoard();
    void ListSignBoardStrings();
    void DrawPulsingMark(float phase);
    void RenderAltitudeGauge(float terrainValue, float sceneValue, float ownHeight);
    void RenderMenuHighlights();
    // The equipment preview of the shops: the worn items of positions 0..8 and the armour
    // colour are saved and the root puts them back at its next tick; ClearPreviewItem(-1)
    // forgets the saved numbers and deletes every preview item, a position only its own.
    void CapturePreviewEquipment();
    void ClearPreviewItem(int position);
    // Shows a shop item on the own craft. Kinds 17 and above only colour the armour (-1
    // leaves the colour); weapons (kinds 0..15) and armour (16) are mounted as a temporary
    // item held at position 2, 4 or 5, replacing the preview there; an armour preview also
    // sets the armour colour to 0. An item without a known record shows nothing.
    void PreviewItem(uint32_t itemNumber, int colour);
    // 1 when the character may be chosen as a target; else prints why and gives 0.
    int CanSelectTarget(const TargetCandidate& character);
    // The target-menu step of a main-menu button release (x, y mirrored).
    void TargetMenuClick(int x, int y);
    // F2: formation flight.
    void AskFormationFlight();
    // F11: calls an administrator with the chat line "/BringCallGM" (administrators and
    // guides only: race word bit 0x80 or 0x100).
    void CallAdministrator();

    // The application's state as the interface sees it (from the root and its hooks).
    int GameState() const;
    // The city frame's building-open state: a building's window (or the mission board) is
    // open in it. The building kind says nothing of this: kind 0 is a shop.
    bool BuildingOpen() const;
    float ElapsedSeconds() const;
    void BindBattleCountdown();
    int ScreenWidth() const;
    int ScreenHeight() const;
    bool WindowInputSuspended() const;
    // The point of a mouse message's lParam, mirrored as the application mirrors it.
    static void MousePoint(intptr_t lParam, int* x, int* y);

    // What the main interface reads of the rest of the client; unset hooks read as the
    // defaults named and name themselves once in the trace (tests and the application
    // set them).
    struct Host {
        CHook<float()> elapsed{"MainInterface.elapsed"};                     // seconds of this frame (0)
        CHook<int()> isLanded{"MainInterface.isLanded"};                     // 1
        // Escape first offers the own craft's armed warp path its next stage (1: taken).
        CHook<int()> advanceWarpPath{"MainInterface.advanceWarpPath"};       // 0
        CHook<int()> tradeInProgress{"MainInterface.tradeInProgress"};       // 0
        CHook<int()> tutorialRunning{"MainInterface.tutorialRunning"};       // 0
        // 1 once after each tutorial reset (the request is taken): the help window opens.
        CHook<int()> takeTutorialHelpRequest{"MainInterface.takeTutorialHelpRequest"};
        CHook<int()> helpWindowSetting{"MainInterface.helpWindowSetting"};   // the character's helpWindow (1)
        CHook<int()> altHeld{"MainInterface.altHeld"};                       // 0
        CHook<int()> characterTime{"MainInterface.characterTime"};           // record word at 296 (0)
        CHook<void(int sound)> playSound{"MainInterface.playSound"};
        CHook<void(float, float)> setViewOffsets{"MainInterface.setViewOffsets"};
        CHook<void(int on)> showMissionWindow{"MainInterface.showMissionWindow"};   // the mission window's toggle
        CHook<int()> missionWindowShown{"MainInterface.missionWindowShown"};        // 0
        CHook<void()> clearTextInput{"MainInterface.clearTextInput"};               // CGameApp::textInputActive = 0
        CHook<int()> cityMap{"MainInterface.cityMap"};   // the application's city-map flag (0)
        CHook<int()> administrator{"MainInterface.administrator"};                  // the own character is one (0)
        CHook<int()> layoutOffsetX{"MainInterface.layoutOffsetX"};                  // the application's layout value
        // The notice pictures' follow-ups: the quest in progress (0 none) and the request
        // of a quest's completion.
        CHook<uint32_t()> currentQuest{"MainInterface.currentQuest"};
        CHook<void(int quest)> requestQuestCompletion{"MainInterface.requestQuestCompletion"};
        // The altitude gauge's three values (terrain, scene, own height); unset: no gauge.
        CHook<void(float* terrain, float* scene, float* height)> altitude{"MainInterface.altitude"};
        // F11: the own character's race word and name.
        CHook<uint16_t()> raceWord{"MainInterface.raceWord"};
        CHook<std::string()> ownName{"MainInterface.ownName"};
        // F2: false without a formation manager; starting the flight asks for the flight
        // position and clears the craft's manual flight inputs, free look and flight input.
        CHook<bool(FormationFlightFacts& facts)> formationFlight{"MainInterface.formationFlight"};
        CHook<void()> startFormationFlight{"MainInterface.startFormationFlight"};
        // Alt-click: the character under a screen point (false: none), the application's
        // character-mode flag and whether an influence matches the own one (1).
        CHook<bool(int x, int y, TargetCandidate& out)> characterAt{"MainInterface.characterAt"};
        CHook<int()> characterMode{"MainInterface.characterMode"};
        CHook<int(uint32_t influence)> influenceMatches{"MainInterface.influenceMatches"};
        // Child 10: the name-tag and balloon overlay, a Direct3D window the application
        // makes (with this interface as parent, on its archive); unset: no overlay.
        CHook<CUiWindow*(CMainInterface* parent, CGameData* archive)> makeNameTags{"MainInterface.makeNameTags"};
        // The equipment preview: the unique number of the item worn at a position (0 none)
        // and the own craft's armour colour word.
        CHook<uint64_t(int position)> equippedUnique{"MainInterface.equippedUnique"};
        CHook<uint32_t()> armourColour{"MainInterface.armourColour"};
        // The shops' preview: the record of an item number (null: unknown), a temporary
        // item made from a record and mounted on the own craft (null: none made; it is
        // deleted with its preview), and the armour colour set.
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"MainInterface.itemInfo"};
        CHook<std::shared_ptr<CItemInstance>(const ItemRecord& record)> mountPreviewItem{
            "MainInterface.mountPreviewItem"};
        // A preview taken off the own craft before it is deleted: with nothing worn at its
        // position, its model, weapon and options removed (a worn item there has already
        // been put back over it).
        CHook<void(CItemInstance& preview, int position)> takeOffPreviewItem{"MainInterface.takeOffPreviewItem"};
        CHook<void(uint32_t colour)> setArmourColour{"MainInterface.setArmourColour"};
        // The own craft's six preview effect slots freed (the left panel opens).
        CHook<void()> clearEffectSlots{"MainInterface.clearEffectSlots"};
        // The own craft's free look (mouse steering off) ended (all panels close).
        CHook<void()> clearFreeLook{"MainInterface.clearFreeLook"};
        // The formation's member list at the left edge (drawn while the own character is in
        // a formation).
        CHook<void()> renderFormationMembers{"MainInterface.renderFormationMembers"};
        // The formation page's enabled flag (gates boxes 32, 84 and 90) and the invitation
        // box's pick of a character near a screen point.
        CHook<int()> formationWindowShown{"MainInterface.formationWindowShown"};
        CHook<bool(std::string& text, int x, int y)> pickInvitee{"MainInterface.pickInvitee"};
    } host;

    std::string textureFolder = ".\\Res-Tex\\";
    std::unique_ptr<CGameData> archive;
    std::unique_ptr<CHudCanvas> canvas;
    std::unique_ptr<CStatusBar> statusBar;
    std::unique_ptr<CChatWindow> chatWindow;
    std::unique_ptr<CQuickSlotBar> quickSlotBar;
    std::unique_ptr<CUiWindow> nameTags;   // child 10 (framed balloons draw through it)
    // The other child windows, made by InitDeviceObjects in the order of creation.
    std::unique_ptr<CMessageBoxManager> messageBoxes;
    // The notice pictures take their pictures from this archive, so they are made here and
    // handed to the root's in-game passes.
    std::unique_ptr<CNoticeImages> noticeImages;
    std::unique_ptr<CWeaponGauge> weaponGauge;
    std::unique_ptr<CCommunityWindow> communityWindow;
    std::unique_ptr<CTradeWindow> tradeWindow;
    std::unique_ptr<CInventoryWindow> inventoryWindow;
    std::unique_ptr<CSystemMenu> systemMenu;
    std::unique_ptr<CCharacterInfoWindow> characterInfoWindow;
    std::unique_ptr<CQuestHelpWindow> questHelpWindow;
    std::unique_ptr<CMiniMap> miniMap;
    std::unique_ptr<CItemInfoWindow> itemInfoWindow;
    std::unique_ptr<CUnitStatusIcons> unitStatusIcons;
    std::unique_ptr<CHitDirectionArrows> hitDirectionArrows;
    std::unique_ptr<CNewMissionNotice> newMissionNotice;
    std::unique_ptr<CTimedItemBar> timedItemBar;
    std::unique_ptr<CBattleCountdown> battleCountdown;
    std::unique_ptr<CDamageNumbers> damageNumbers;
    std::unique_ptr<CMusicPlayerWindow> musicPlayer;
    std::unique_ptr<CMissionWindow> missionWindow;
    std::unique_ptr<CUserInfoWindow> userInfoWindow;
    std::unique_ptr<CFaqWindow> faqWindow;
    std::unique_ptr<CTargetMenu> targetMenu;
    std::unique_ptr<CVoiceChatWindow> voiceChatWindow;
    std::unique_ptr<CSignBoardManager> signBoardManager;
    std::unique_ptr<CHelpWindow> helpWindowObject;   // made only while the help window is on
    int userInfoShown = 0;
    int questHelpShown = 0;

    enum ButtonState { kHover = 0, kPressed = 1, kNormal = 3 };
    int buttonState[5] = {kNormal, kNormal, kNormal, kNormal, kNormal};
    int altHeld = 0;

    struct Panel {
        int type = 0;
        int state = 0;
        int height = 71;
        float heightF = 71.0f;
        int sliding = 0;
        int y = 0;
    };
    Panel left, right;
    // The weapon gauges' left-part offset and right-part x, moved by the panel slides
    // (the weapon gauge window reads them).
    float gaugeLeftOffset = 0.0f;
    float gaugeRightX = 0.0f;
    // The message-box manager's frame flags of the two sides (kept here while no manager
    // exists).
    int& LeftFrameShown();
    int& RightFrameShown();
    int& LeftFrameWide();

    int musicPlayerShown = 1, faqShown = 0, voiceChatShown = 0, targetMenuShown = 0;
    int helpWindow = 0, helpOverlay = 0, missionHighlight = 0, characterHighlight = 0;
    int blinkPhase = 0;
    float blinkTimer = 0.5f;

    char tooltipText[128] = {};
    int tooltipX = 0, tooltipY = 0;

    const void* dragItem = nullptr;
    std::string dragIcon;
    int dragValue = 0, dragSlot = 0, dragKind = 0, dragOffsetX = 14, dragOffsetY = 14;
    // The quick-slot bar's picture words: shown, and the picture's top-left corner.
    int slotDragShown = 0, slotDragX = 0, slotDragY = 0;

    int newMissionNoticeShown = 0;

    static constexpr int kPreviewPositions = 9;
    uint64_t previewSaved[kPreviewPositions] = {};
    uint32_t previewSavedColour = 0;
    // The temporary items shown by PreviewItem, by equipment position.
    std::shared_ptr<CItemInstance> previewItems[kPreviewPositions];
    int previewRestore = 0;     // the root puts the saved equipment back
    int targetEntryMode = 0;

    int missionSeconds = 0, missionStart = 0, missionTimerRunning = 0;
    char missionName[32] = {};

    uint8_t buildingKind = 0;
    int mouseOverWindow = 0;    // the mouse is over one of the windows this frame
    int restored = 0;

    // The chat window's hooks that this interface and the root answer.
    void BindChatWindow();
    void BindFaqWindow();
    // The inventory window's hooks that this interface answers; then g_bindInventoryWindow.
    void BindInventoryWindow();
    // The trade window's hooks that this interface answers, the box answers of the trade
    // boxes and the name pick of boxes 11 and 17; then g_bindTradeWindow.
    void BindTradeWindow();
    // The community window's and its list pages' hooks, the delete answers of boxes 59 and
    // 61, the chat window's reject and open-whisper questions to the pages, and the target
    // menu's hooks that this interface answers; then g_bindTargetMenu.
    void BindCommunityWindow();
    void BindTargetMenuHooks();
    // The voice chat window's hooks this interface and the root answer (canvas, front order,
    // its flag, the boxes, lines and the IM link); then g_bindVoiceChatWindow.
    void BindVoiceChatWindow();
    // The quest help window's canvas and numbered image caches.
    void BindQuestHelpWindow();

    // ---- item tooltip, item icons and drag pictures ----
    // Shows the item information window at the point: for a unique number (kinds other
    // than the skills 50..53) the owned item of that number (nothing happens when the
    // store has none), else the record of the item number with the count; item number 0,
    // or a record not known yet, hides it.
    void ShowItemTooltip(uint32_t uniqueLow, uint32_t uniqueHigh, uint32_t itemNumber, int x, int y, int count);
    void HideItemTooltip() { ShowItemTooltip(0, 0, 0, 0, 0, 0); }
    // One icon of child 11, the item icon cache ("%08d" of an icon number), at scale.
    void DrawItemIcon(const char* iconName, int x, int y, float scale);
    // The drag picture an item window puts in: its icon (empty: none) drawn at the cursor
    // less the offset, after everything else of the frame.
    void SetDragPicture(const char* iconName, int offsetX, int offsetY);
    void RenderDragPicture();
    struct TooltipHost {
        CHook<bool(TooltipCharacter& character)> ownCharacter{"MainInterface.tooltipHost.ownCharacter"};
        CHook<const ParamFactor*()> craftParamFactor{"MainInterface.tooltipHost.craftParamFactor"};
        // Child 11: the item icon cache, a Direct3D node that opens "item.tex" itself,
        // and the draw of one of its icons.
        CHook<CNodeBase*()> makeItemIcons{"MainInterface.tooltipHost.makeItemIcons"};
        CHook<void(CNodeBase* icons, const char* name, int x, int y, float scale)> drawItemIcon{
            "MainInterface.tooltipHost.drawItemIcon"};
        // The mouse in client pixels, mirrored as input is.
        CHook<void(int* x, int* y)> cursorPoint{"MainInterface.tooltipHost.cursorPoint"};
    } tooltipHost;
    std::unique_ptr<CNodeBase> itemIcons;   // child 11
    std::string dragPicture;
    int dragPictureOffsetX = 0, dragPictureOffsetY = 0;
    void MakeItemTooltipChildren();

private:
    // The window of a panel side's type (null for none); the trade type also has the
    // inventory below it.
    CTracedWindow* PanelWindow(bool leftSide, int type) const;
    void RenderPanelWindow(CTracedWindow* window);
    int panelRestored = 0;   // bit per panel window: restored since the last invalidation
    int frameFlags_[3] = {};  // left shown, right shown, left wide without a box manager
    void MakeMessageBoxes();
    void PublishToRoot();
    void DeletePreviewItem(int position);
    int StepPanel(Panel& panel, bool leftSide, float dt);
    void OpenPanel(Panel& panel, bool leftSide, int open, int type);
    int ButtonAt(int x, int y) const;
    void AllButtonsNormal();
};

// The main interface while the in-game group exists, else null.
extern CMainInterface* g_pMainInterface;
// The HUD canvas of the main interface that exists, or null before it is made.
CHudCanvas* MainHudCanvas();
// Called by the constructor so that the application (or a test) fills the host hooks of
// every main interface it makes.
extern std::function<void(CMainInterface*)> g_bindMainInterface;
// Called when the main interface has made its inventory window, so that the application
// binds the window's hooks on the store, the own craft and the field link.
extern std::function<void(CInventoryWindow*)> g_bindInventoryWindow;
// Binds the character window's and the player card's hooks once InitDeviceObjects made
// them (the client sets it; tests may).
extern std::function<void(CMainInterface*)> g_bindCharacterWindows;
