#pragma once
// The frame of the city base: the bar of building buttons along the bottom of the screen,
// the talk panel of the selected building's NPC with its close button, and, once the
// player is inside a building, that building's own window (one window per building kind,
// owned here and kept for the next visit). It drives the enter and leave protocol with the
// field server: a move between buildings is always leave, confirmation, then enter.
// It draws through the main interface's canvas and reaches the rest of the client through
// its hooks, so the whole of it is portable.
#include "gamedata/InfoRecords.h"
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "windows/items/ItemPicture.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;
class CUiWindow;
class CMissionBoardWindow;
class CWarpWindow;

// One building of the city: the four pictures of its button (by state; an empty name when
// the archive lacks the entry) and its record.
struct BuildingEntry {
    std::string buttonPicture[4];
    BuildingNpcInfo info = {};
};

class CCityFrame : public CTracedWindow
{
public:
    explicit CCityFrame(CNodeBase* parent = nullptr);
    ~CCityFrame() override;

    // Button states, also the index of the picture drawn.
    enum { kHover = 0, kPressed = 1, kHidden = 2, kNormal = 3 };
    // What the panel shows once a building is selected.
    enum { kTalkOnly = 0, kBuildingWindow = 1, kMissionBoard = 2, kOccupation = 3, kCashShop = 4 };
    static constexpr int kTalkLinesShown = 4;
    static constexpr uint32_t kCashShopBuilding = 9999;
    static constexpr int kTakeOffIndex = 99;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    virtual int OnWebBarClick(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The root's background: the two top bands, then the two bottom bands.
    void RenderBackground();
    void RenderBottomBand();

    // The server's answers.
    void AddBuilding(uint32_t buildingNumber, uint8_t kind);
    void UpdateBuildingInfo(const BuildingNpcInfo& info);
    void MarkBuildingsForLevel(int level);
    // body: a 1080-byte record, the tax rate (float) at 1080.
    void OnEnterBuilding(const uint8_t* body, size_t length);
    void OnEnterBuildingOk(uint32_t buildingNumber, float taxRate);
    void OnLeaveBuildingOk();

    CUiWindow* GetBuildingWindow(int kind) const;
    CWarpWindow* GetWarpWindow() const;
    // The kind of the building whose window the panel shows, -1 while none is open (no
    // building selected, only its talk shown, or no window of its kind).
    int OpenBuildingKind() const;
    // Whether the inventory is drawn beside a building of that kind, and so takes input there.
    static bool ShowsInventory(int kind);
    // Whether the window of a building kind is drawn now, and so takes input: a window that
    // is not drawn takes none (the item shops of kinds 3 and 4 are never drawn).
    bool BuildingWindowShown(int kind) const;
    void ForwardToResupplyWindow(int flag);

    // 0 enter the selected building, 1 switch to its mission board, 2 leave.
    void BuildingAction(int action);
    BuildingEntry* FindBuildingEntry(uint32_t buildingNumber);
    void SelectBuilding(int index);
    void EnterBuilding(BuildingEntry* entry);
    void CloseBuilding();
    void ChangeBuilding(int32_t from, int32_t to);
    void RequestWarp();
    void SetNpcText(const char* text, int missionFlag);
    void ClearMissionBoard();
    void AddMissionBoardEntry(int32_t quest);
    void CloseMessageBoxes();
    // T_FC_STORE_GET_ITEM for the own character: store 1 the warehouse, 2 the brigade's.
    void SendStoreRequest(uint8_t store = 1);

    // Layout at the current screen size.
    int BarButtonX(int index, int count) const;
    int PanelLeft() const;

    // What the frame needs of the rest of the client; unset hooks read as the defaults
    // named and name themselves once in the trace (the client and tests set them).
    struct Host {
        CHook<int()> gameState{"CityFrame.gameState"};                           // 9
        CHook<int()> ownLevel{"CityFrame.ownLevel"};                             // the own record's level (1)
        CHook<int()> ownMapIndex{"CityFrame.ownMapIndex"};
        CHook<uint16_t()> ownClientIndex{"CityFrame.ownClientIndex"};
        // The own record's 32-bit words at offsets 24 and 48 (the store request).
        CHook<void(uint32_t* word24, uint32_t* word48)> ownRecordWords{"CityFrame.ownRecordWords"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeField{"CityFrame.writeField"};
        CHook<void(int ready)> setInputReady{"CityFrame.setInputReady"};         // also the wait phase
        CHook<void(int sound)> playSound{"CityFrame.playSound"};
        CHook<void(const char* text, uint32_t colour)> printNotice{"CityFrame.printNotice"};
        // The record the info cache holds of a building (null: not known yet).
        CHook<const BuildingNpcInfo*(uint32_t building)> buildingInfo{"CityFrame.buildingInfo"};
        // Whether the own craft wears an engine (equipment position 6).
        CHook<bool()> engineEquipped{"CityFrame.engineEquipped"};
        CHook<void(int kind, const char* text)> openBox{"CityFrame.openBox"};
        // Every open box: its kind, by index; removing the ones the frame closes.
        CHook<std::vector<int>()> openBoxKinds{"CityFrame.openBoxKinds"};
        // The follow-up of closing a box of kind 18 (trade), 30 (voice), 33 (duel), 32, 76, 77
        // (death): the refusal or withdrawal the kind sends.
        CHook<void(int kind)> onBoxClosing{"CityFrame.onBoxClosing"};
        // The system menu's log-off or exit countdown stopped: 1 when it was a log-off.
        CHook<int()> stopLeaveCountdown{"CityFrame.stopLeaveCountdown"};
        CHook<void(bool keepChatBox)> removeBoxes{"CityFrame.removeBoxes"};      // all but 91 (and a kept 72)
        // The chat window's facility flag, which keeps its box (kind 72) open.
        CHook<bool()> chatKeepsBox72{"CityFrame.chatKeepsBox72"};
        CHook<void()> clearTextInput{"CityFrame.clearTextInput"};
        // The main interface: panels, item drag and tooltip, building kind.
        CHook<void()> closeSidePanels{"CityFrame.closeSidePanels"};
        CHook<void()> closeAllPanels{"CityFrame.closeAllPanels"};
        CHook<void()> endItemDrag{"CityFrame.endItemDrag"};
        CHook<void()> hideItemTooltip{"CityFrame.hideItemTooltip"};
        CHook<void(uint8_t kind)> setBuildingKind{"CityFrame.setBuildingKind"};
        // The two marks the inventory's building layout sets while it draws: the message-box
        // manager's panel-frame flag (the left panel's wide form) and the own craft's
        // in-building preview flag. Every change of building clears both.
        CHook<void()> clearPanelFrameFlag{"CityFrame.clearPanelFrameFlag"};
        CHook<void()> clearInBuildingPreview{"CityFrame.clearInBuildingPreview"};
        CHook<void(int x, int y, int width, int height)> drawBoxFrame{"CityFrame.drawBoxFrame"};
        // The inventory in its building layout and its input there; its SPI amount alone
        // (the symbol and the amount with its top-left corner at the point).
        CHook<void()> renderInventoryInCity{"CityFrame.renderInventoryInCity"};
        CHook<int(uint32_t, uintptr_t, intptr_t)> inventoryCityWndProc{"CityFrame.inventoryCityWndProc"};
        CHook<void(int x, int y)> drawSpiAmount{"CityFrame.drawSpiAmount"};
        // The character window's skill panel beside the skill shop: drawn and fed input.
        CHook<void()> renderSkillPanel{"CityFrame.renderSkillPanel"};
        CHook<int(uint32_t, uintptr_t, intptr_t)> skillPanelWndProc{"CityFrame.skillPanelWndProc"};
        // The quest manager fills the mission board with an NPC's missions.
        CHook<void(uint32_t npcIndex)> buildNpcQuestList{"CityFrame.buildNpcQuestList"};
        // A new warp window asks for its destinations.
        CHook<void(int mapIndex)> requestWarpTargets{"CityFrame.requestWarpTargets"};
        // The web page of the cash shop.
        CHook<int()> webPageShown{"CityFrame.webPageShown"};
        CHook<void()> hideWebPage{"CityFrame.hideWebPage"};
        // The mouse point of a message, mirrored as the application mirrors it.
        CHook<void(int* x, int* y)> mirrorPoint{"CityFrame.mirrorPoint"};
        // The cursor's client point, where the wheel turns (false when unknown).
        CHook<bool(int* x, int* y)> cursorPoint{"CityFrame.cursorPoint"};
        // Makes a building window of a kind the frame does not build itself (item shop
        // and warp window); null when none can be made.
        CHook<CUiWindow*(int kind, const BuildingNpcInfo* record)> makeWindow{"CityFrame.makeWindow"};
        // Shop operations on the item shop window.
        CHook<void(CUiWindow* shop, int kind, const BuildingNpcInfo* record)> resetItemShop{"CityFrame.resetItemShop"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's

    // The building windows by kind, owned.
    std::map<int, std::unique_ptr<CUiWindow>> buildingWindows;
    std::unique_ptr<CMissionBoardWindow> missionBoard;
    char occupationText[512] = {};
    int closeButtonState = kNormal;
    std::vector<std::unique_ptr<BuildingEntry>> buildings;
    std::map<int, int> buttonStates;
    BuildingEntry* selected = nullptr;
    int32_t currentBuilding = -1;
    int panelMode = kTalkOnly;
    std::vector<std::string> talkLines;
    int32_t pendingBuilding = -1;
    // The talk's scroll bar: its position is the first talk line shown. It takes input
    // before the building window while there are more lines than the panel shows.
    CListScroll talkBar;
    int restored = 0;
    uint32_t npcPortrait = 0;        // NPC index of the portrait read last ("%04d" of shopnpc.tex)
    // The portrait of that NPC (owning its bytes), restored and invalidated with the frame;
    // null when the archive has no picture of the index.
    std::unique_ptr<CItemPicture> portrait;
    std::string portraitFolder = ".\\Res-Tex\\";
    static constexpr const char* kPortraitArchive = "shopnpc.tex";
    // Where the portrait stands: over the talk panel's left end, while only the talk shows.
    int PortraitX() const { return PanelLeft() + 6; }
    int PortraitY() const { return ScreenHeight() - 202 - 70; }
    // 1 while a building window is open in the frame (the root draws it over the field).
    int buildingOpen = 0;

private:
    int ScreenWidth() const;
    int ScreenHeight() const;
    int GameState() const;
    int Send(uint16_t type, const void* body, size_t length);
    void PrepareSelected(BuildingEntry* entry);
    CUiWindow* MakeWindow(int kind, const BuildingEntry& entry);
    void ReturnLaboratoryItems();
    void RenderBuildingBar();
    void RenderTalkPanel();
    void LoadPortrait(uint32_t npcIndex);
    void ReleasePortrait();
    void RenderBuildingWindow();
    int ButtonAt(int x, int y) const;
    bool InBarRow(int y) const;
    bool OnCloseButton(int x, int y) const;
    void PlaceTalkBar();
    int TalkBarInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void UpdateBuildingOpen();
};

// Binds a new frame's hooks (the client sets it; tests may); called before its
// InitDeviceObjects by whoever makes the frame for the city.
extern std::function<void(CCityFrame*)> g_bindCityFrame;
// Binds the hooks of a building window the client made for the frame (the item shops and
// the warp window); their own window work sets it.
extern std::function<void(CUiWindow* window, int kind)> g_bindBuildingWindow;
