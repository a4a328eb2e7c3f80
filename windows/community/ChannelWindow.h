#pragma once
// The channel choice: a small centred box listing the channels of the map the player is
// about to enter with their load, five rows with a scroll bar and an OK button. OK or a
// double click on a row sends the choice (for a formation leader, for the whole formation).
// One window at a time, reached through g_pChannelWindow; the interface root owns it and
// gives it all input in the channel-choice state. It draws through the main interface's
// canvas and reaches the rest of the client through its host hooks, so it is portable.
#include "interface/UiWindow.h"
#include "windows/community/ListScroll.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CHudCanvas;

#pragma pack(push, 1)
// One channel as the field server suggests it (8 bytes).
struct ChannelWindowEntry
{
    uint16_t channel;
    uint8_t unread[2];
    int32_t load;
};
// The choice, sent whole as the body of the channel selection (12 bytes).
struct ChannelChoice
{
    uint16_t clientIndex;
    uint16_t padding;
    uint32_t value;           // as the suggestion brought it
    uint16_t mapIndex;
    uint16_t channel;
};
#pragma pack(pop)
static_assert(sizeof(ChannelWindowEntry) == 8, "channel entry");
static_assert(sizeof(ChannelChoice) == 12, "channel choice");

class CChannelWindow : public CUiWindow
{
public:
    static constexpr int kRows = 5;
    static constexpr int kWidth = 233;
    static constexpr int kHeight = 201;
    static constexpr int kIdle = 3;
    static constexpr int kHovered = 0;
    static constexpr int kPressed = 1;
    static constexpr uint16_t kSelectChannel = 0x3611;
    static constexpr uint32_t kSelectedColour = 0x010101;
    static constexpr uint32_t kRowColour = 0xDEDEDE;

    // The parent is the interface root; sets g_pChannelWindow.
    explicit CChannelWindow(CNodeBase* parent = nullptr);
    ~CChannelWindow() override;
    CChannelWindow(const CChannelWindow&) = delete;
    CChannelWindow& operator=(const CChannelWindow&) = delete;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override {}
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Rows emptied, count 0, OK idle, channels forgotten, the choice zeroed.
    void Clear();
    // Clear, then the suggested map and the value to send back.
    void Reset(uint16_t mapIndex, uint32_t value);
    void AddChannel(const ChannelWindowEntry& entry);
    void UpdateScrollRange();
    // Sends the choice of the selected row; nothing without a valid selection.
    void SelectChannel();

    // The two texts of a list row as drawn.
    void RowTexts(int index, char (&channel)[64], char (&load)[64]) const;
    static const char* LoadText(int32_t load);
    int Left() const;
    int Top() const;

    struct Host
    {
        CHook<CHudCanvas*()> canvas{"ChannelWindow.canvas"};
        CHook<void(intptr_t, int*, int*)> mousePoint{"ChannelWindow.mousePoint"};
        CHook<void(int*, int*)> cursorPoint{"ChannelWindow.cursorPoint"};
        // The message boxes' frame without its close button.
        CHook<void(int, int, int, int)> drawBoxFrame{"ChannelWindow.drawBoxFrame"};
        // Whether the own character's current map has a home city.
        CHook<bool()> mapHasHomeCity{"ChannelWindow.mapHasHomeCity"};
        CHook<uint16_t()> ownClientIndex{"ChannelWindow.ownClientIndex"};
        // The own character leads a formation (its role in the formation manager is 1).
        CHook<bool()> leadsFormation{"ChannelWindow.leadsFormation"};
        CHook<void(const ChannelChoice&)> selectWithParty{"ChannelWindow.selectWithParty"};
        CHook<bool(uint16_t, const void*, int)> send{"ChannelWindow.send"};
    } host;

    int restored = 0;
    char rowTexts[kRows][64] = {};
    char loadTexts[kRows][64] = {};
    int count = 0;
    int okState = kIdle;
    std::vector<std::unique_ptr<ChannelWindowEntry>> channels;
    ChannelChoice choice = {};
    CListScroll scroll;

private:
    CHudCanvas* Canvas() const;
    void Point(intptr_t lParam, int* x, int* y) const;
    bool OverOk(int x, int y) const;
    bool InList(int x, int y) const;
    void SetListArea();
};

extern CChannelWindow* g_pChannelWindow;
// Called by every new channel window with itself: the client binds the host here.
extern std::function<void(CChannelWindow*)> g_bindChannelWindow;
