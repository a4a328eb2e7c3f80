#pragma once
// The window of a city warp gate (building kind 5): the maps the player may warp to from
// this city, each with its fee plus the building's tax, a selectable list of six rows with
// a scroll bar, and the move and cancel buttons. The move button checks money and engine,
// leaves the building and asks the field server for the take-off; the warp request itself
// follows when the take-off has ended (RequestShopWarp). It draws through the main
// interface's canvas and reaches the rest of the client through its host hooks, so it is
// portable.
#include "interface/UiWindow.h"
#include "windows/community/ListScroll.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CHudCanvas;

// One destination as the field server sends it (52 bytes, little-endian).
#pragma pack(push, 1)
struct WarpWindowDestination
{
    uint16_t mapIndex;
    uint8_t unread[2];
    uint32_t targetIndex;     // the server's number of the destination, sent back unchanged
    char mapName[40];         // zero-terminated as sent; read bounded
    int32_t fee;              // SPI before tax
};
#pragma pack(pop)
static_assert(sizeof(WarpWindowDestination) == 52, "warp destination record");

class CWarpWindow : public CUiWindow
{
public:
    static constexpr int kRows = 6;
    static constexpr int kIdle = 3;
    static constexpr int kHovered = 0;
    static constexpr int kPressed = 1;
    static constexpr uint16_t kCheckWarpState = 0x3407;
    static constexpr uint16_t kRequestShopWarp = 0x3616;
    static constexpr uint32_t kSelectedColour = 0x010101;
    static constexpr uint32_t kRowColour = 0xDEDEDE;
    static constexpr uint32_t kRefusalColour = 0xFFF6;

    // The parent is the main interface.
    explicit CWarpWindow(CNodeBase* parent = nullptr);
    ~CWarpWindow() override;
    CWarpWindow(const CWarpWindow&) = delete;
    CWarpWindow& operator=(const CWarpWindow&) = delete;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override {}
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Buttons idle, rows emptied, every destination forgotten, the choice zeroed.
    void Clear();
    // Appends a copy, unless the map requires a quest the player has not completed.
    void AddDestination(const WarpWindowDestination& destination);
    void UpdateScrollRange();
    // The buttons' action: 0 the move button, anything else (cancel) does nothing.
    void CheckTakeOff(int cancel);
    // Sends the warp request for the chosen destination.
    void RequestShopWarp();

    // The fee a row shows: fee plus its tax percent, cut towards zero; 0 for characters
    // whose race word has bit 0x10.
    int64_t ShownFee(int32_t fee) const;
    // The SPI the move button asks for: the taxed fee, or the bare fee where the row
    // shows 0.
    int64_t RequiredFee(int32_t fee) const;
    // Left edge and screen height of the layout.
    int Left() const;
    int Bottom() const;

    // What the window reaches in the client.
    struct Host
    {
        CHook<CHudCanvas*()> canvas{"WarpWindow.canvas"};
        // The mouse point of a message's lParam after the player's mirroring.
        CHook<void(intptr_t, int*, int*)> mousePoint{"WarpWindow.mousePoint"};
        CHook<void(int*, int*)> cursorPoint{"WarpWindow.cursorPoint"};
        CHook<int(uint16_t)> mapRequiredQuest{"WarpWindow.mapRequiredQuest"};
        CHook<bool(int)> questCompleted{"WarpWindow.questCompleted"};
        // The SPI the inventory window shows.
        CHook<int64_t()> heldSpi{"WarpWindow.heldSpi"};
        // An item at the engine position of the item store.
        CHook<bool()> hasEngine{"WarpWindow.hasEngine"};
        CHook<uint16_t()> ownRace{"WarpWindow.ownRace"};
        CHook<void(const char*, uint32_t, int)> print{"WarpWindow.print"};
        // Leaves the city frame's current building, when there is one.
        CHook<void()> leaveBuilding{"WarpWindow.leaveBuilding"};
        CHook<void(int)> setPendingDeparture{"WarpWindow.setPendingDeparture"};
        CHook<bool(uint16_t, const void*, int)> send{"WarpWindow.send"};
    } host;

    float taxPercent = 0.0f;   // the building's; the city frame writes it at every entry
    int restored = 0;
    CListScroll scroll;
    int moveState = kIdle;
    int cancelState = kIdle;
    char names[kRows][64] = {};
    int count = 0;
    int chosenMapIndex = 0;
    uint32_t chosenTargetIndex = 0;
    std::vector<std::unique_ptr<WarpWindowDestination>> destinations;

private:
    CHudCanvas* Canvas() const;
    void Point(intptr_t lParam, int* x, int* y) const;
    bool InBand(int y) const;
    bool OverMove(int x) const;
    bool OverCancel(int x) const;
    void SetListArea();
};

// Called by every new warp window with itself: the client binds the host here.
extern std::function<void(CWarpWindow*)> g_bindWarpWindow;
