#pragma once
// The occupation office's window (city building kind 16): a text menu of seven lines with
// a value beside each: the occupying brigade, the tax rate, the next defence date, the
// occupied shops, the defences won, the tax gathered and the greeting. Everybody may read
// it; only the occupying brigade's master may click the lines that open the boxes whose
// answers send the city-war requests. It draws through the main interface's canvas and
// reaches the client through its host hooks, so it is portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CHudCanvas;

class CCityOccupationWindow : public CTracedWindow
{
public:
    static constexpr int kLines = 7;
    static constexpr int kNoHover = 100;
    static constexpr uint32_t kMasterColour = 0xDEDEDE;
    static constexpr uint32_t kViewerColour = 0x969696;
    static constexpr uint32_t kHoverColour = 0xFFFF;
    static constexpr uint32_t kOccupiedTipColour = 0xFFFF;
    static constexpr uint32_t kFreeTipColour = 0xFF;

    CCityOccupationWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CCityOccupationWindow() override;

    int32_t InitDeviceObjects() override;
    void Render() override;
    // Nothing of its own moves with the frame; the base keeps the frame count.
    void Tick() override { CTracedWindow::Tick(); }
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The viewer's roles, decided anew at every frame and click.
    bool IsMaster() const;
    bool IsMember() const;
    // Left edge and screen height of the layout.
    int Left() const;
    int Height() const;
    // The menu line (1..7) whose band holds the point, or kNoHover.
    int LineAt(int x, int y) const;

    struct Host
    {
        CHook<CHudCanvas*()> canvas{"CityOccupationWindow.canvas"};
        // The mouse point of a message's lParam after the player's mirroring.
        CHook<void(intptr_t, int*, int*)> mousePoint{"CityOccupationWindow.mousePoint"};
        // The own character's unique number and brigade number.
        CHook<uint32_t()> ownCharacter{"CityOccupationWindow.ownCharacter"};
        CHook<uint32_t()> ownBrigade{"CityOccupationWindow.ownBrigade"};
        CHook<std::string(int)> mapName{"CityOccupationWindow.mapName"};
        CHook<void(int, int, int)> drawTooltipFrame{"CityOccupationWindow.drawTooltipFrame"};
        CHook<void(const char*, int)> openBox{"CityOccupationWindow.openBox"};
    } host;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
    int hoverLine = kNoHover;
    std::vector<std::string> menuLines;
    std::vector<std::string> valueLines;
    std::vector<int32_t> freeMaps;
    std::vector<int32_t> occupiedMaps;
    std::string brigadeText = "NPC";
    uint32_t masterNumber = 0;
    uint32_t brigadeNumber = 0;
    // The next defence date-time: year, month, day, hour, minute, second.
    uint16_t nextYear = 0;
    uint8_t nextMonth = 0, nextDay = 0, nextHour = 0, nextMinute = 0, nextSecond = 0;

private:
    CHudCanvas* Canvas() const;
    void Text(int slot, int x, int y, const std::string& text, uint32_t colour) const;
    void RenderShopTips(int l, int h) const;
};

// Called by every new occupation window with itself: the client binds the host here.
extern std::function<void(CCityOccupationWindow*)> g_bindCityOccupationWindow;
