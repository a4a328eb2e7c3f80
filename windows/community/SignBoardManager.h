#pragma once
// The manager of the capital cities' sign boards: it builds the board of the capital the
// player is in (maps 2001 and 2002), keeps the strings the field server posts on it, lets
// them expire, sets the contribution points and lists the strings in the chat. The board
// itself is reached through a surface interface that the client makes over its 3-D sign
// board, so the manager is portable. It also takes part in every lifecycle pass of its
// holder (the main interface).
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sign board as the manager drives it.
class ISignBoardSurface
{
public:
    virtual ~ISignBoardSurface() = default;
    virtual void SetTextureName(const char* name) = 0;
    virtual void AddScrollingPanels(int32_t count, float left, float top, float width, float height,
                                    int32_t pixelWidth, int32_t pixelHeight) = 0;
    virtual void AddImagePanel(int32_t key, float left, float top, float width, float height, int32_t pixelWidth,
                               int32_t pixelHeight, float scrollSpeed, int32_t mode) = 0;
    virtual void AddText(int32_t panelKey, const char* fontName, int fontSize, int32_t lineKey, const char* text) = 0;
    virtual void RemoveText(int32_t panelKey, int32_t lineKey) = 0;
    virtual void SetPanelValue(int32_t panelKey, int32_t lineKey, int32_t value) = 0;
    virtual void SetNumberText(const char* fontName, int fontSize, const char* text) = 0;
    virtual void Tick(float seconds) = 0;
    virtual void Render(float* depthBias) = 0;
    virtual int32_t RestoreDeviceObjects() = 0;
    virtual int32_t InvalidateDeviceObjects() = 0;
    virtual int32_t DeleteDeviceObjects() = 0;
};

// The shape of a capital's board, as the manager asks for it.
struct SignBoardShape
{
    int32_t id = 1;
    float width = 71.601f;
    float height = 33.869f;
    uint32_t colour = 0;
    float position[3] = {};
    float rotation[3] = {0.0f, -1.57f, 0.0f};
    int32_t twoSided = 0;
};

// One posted string as the manager keeps it.
struct HeldSignString
{
    uint32_t number = 0;
    // Expiry: year, month, day, hour, minute, second.
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string text;
};

class CSignBoardManager : public CTracedWindow
{
public:
    static constexpr int32_t kStringPanel = 1;
    static constexpr uint32_t kListColour = 0xFFB4FF;
    static constexpr uint16_t kRequestList = 0x4A22;

    explicit CSignBoardManager(CNodeBase* parent = nullptr);
    ~CSignBoardManager() override;

    // The holder's device passes reach the board: restore through ReleaseBoard,
    // invalidate through InvalidateBoard, delete through DestroyBoard.
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // Builds the board of a capital and asks for its strings; any other map only loses
    // the board (false).
    bool CreateBoard(int mapNumber);
    // The board's device objects restored; a board that cannot restore is deleted.
    void ReleaseBoard();
    void DestroyBoard();
    void InvalidateBoard();
    void RenderBoard(float* depthBias);
    // Expiry against the local time now, then the board's scrolling.
    void TickBoard(float seconds);
    // A copy of the string (its text cut to 64 bytes) and its line on the board.
    void AddString(const HeldSignString& posted);
    void RemoveString(uint32_t number);
    void Clear();
    void PrintStrings() const;
    void SetNumberPanel(int32_t points);
    void RequestStringList();

    // "1,234,567": commas every three digits once the number is longer than three characters.
    static std::string GroupDigits(int32_t value);

    bool HasBoard() const { return board_ != nullptr; }
    const std::vector<HeldSignString>& Strings() const { return strings_; }

    struct Host
    {
        // A new board of that shape (null when none can be made).
        CHook<ISignBoardSurface*(const SignBoardShape&)> makeBoard{"SignBoardManager.makeBoard"};
        CHook<uint8_t()> ownInfluence{"SignBoardManager.ownInfluence"};
        CHook<const char*()> interfaceFont{"SignBoardManager.interfaceFont"};
        CHook<bool(uint16_t, const void*, int)> send{"SignBoardManager.send"};
        CHook<void(const char*, uint32_t, int)> print{"SignBoardManager.print"};
        // The local date-time now: year, month, day, hour, minute, second.
        CHook<void(int (&)[6])> now{"SignBoardManager.now"};
        // The map the player is on.
        CHook<int()> currentMap{"SignBoardManager.currentMap"};
    } host;

private:
    void Expire();
    std::unique_ptr<ISignBoardSurface> board_;
    std::vector<HeldSignString> strings_;
};

// Called by every new manager with itself: the client binds the host here.
extern std::function<void(CSignBoardManager*)> g_bindSignBoardManager;
