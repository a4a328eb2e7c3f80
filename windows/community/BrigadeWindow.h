#pragma once
// The brigade page of the community window: the player's brigade record and its members
// as the IM server last sent them, the member list with on-line states and rank choosers,
// the commander's and the members' buttons (create, withdraw, invite, mark, expel,
// disband, cancel disbanding, brigade voice chat) and the mark upload. The IM brigade
// handlers keep the record and the members through its operations; the name tags and the
// private-shop signs draw marks and rank badges with DrawBrigadeMark. It draws through the
// main interface's canvas and reaches the client through its host hooks, so it is portable.
#include "handlers/ImBrigadeBodies.h"
#include "interface/UiWindow.h"
#include "windows/community/BrigadeMarkFile.h"
#include "windows/community/ListScroll.h"
#include "windows/community/RankChooser.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CHudCanvas;

class CBrigadeWindow : public CUiWindow
{
public:
    static constexpr int kRows = 9;
    static constexpr int kRanks = 12;
    static constexpr int kButtons = 7;
    // Button images in the order of `buttonState`.
    enum ButtonImage { kCreate = 0, kWithdraw, kInvite, kMark, kExpel, kDisband, kCancel };
    // Actions of OnButton.
    enum Action {
        kActionCreate = 0, kActionWithdraw = 1, kActionInvite = 2, kActionMark = 3, kActionExpel = 4,
        kActionDisband = 5, kActionCancel = 6, kActionVoice = 10
    };
    static constexpr int kIdle = 3;
    static constexpr int kHover = 0;
    static constexpr int kPressed = 1;
    static constexpr uint32_t kTextColour = 0xDEDEDE;
    static constexpr uint32_t kGreyColour = 0x969696;
    static constexpr uint32_t kSelectedColour = 0x010101;
    static constexpr uint32_t kOffColour = 0x0000DE;
    static constexpr uint32_t kMarkErrorColour = 0xFF00FF;
    static constexpr uint32_t kVoiceLineColour = 0x0000FF;
    // A mark file goes whole into one message body after its 4-byte size.
    static constexpr long kMaxMarkFileSize = 1486;

    // Sets g_pBrigadeWindow and lets the client bind the host.
    explicit CBrigadeWindow(CNodeBase* parent = nullptr);
    ~CBrigadeWindow() override;
    CBrigadeWindow(const CBrigadeWindow&) = delete;
    CBrigadeWindow& operator=(const CBrigadeWindow&) = delete;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- The record and the members, kept by the IM brigade handlers ----
    // Sends the info request only while no record is stored.
    void RequestInfo(uint32_t brigadeNumber);
    // Stores a copy of the record (null: the player has no brigade any more, which also
    // clears the own brigade and closes a running brigade voice call); the flag empties
    // the member list first.
    void SetGuildInfo(const BrigadeRecord* record, bool clearMembers);
    void AddMember(const BrigadeMemberRecord& member);
    void RemoveMember(uint32_t characterNumber);
    BrigadeMemberRecord* FindMember(uint32_t characterNumber);
    void InviteToVoiceChat(uint32_t characterNumber);
    // Member names equal to `oldName` take `newName` (bounded); the number renamed.
    int RenameMembers(const char* oldName, const char* newName);
    const BrigadeRecord* Record() const { return record_.get(); }
    const std::vector<std::unique_ptr<BrigadeMemberRecord>>& Members() const { return members_; }

    // ---- The page's actions ----
    void OnButton(int action);
    void RequestSetRank(int rank, int memberIndex);
    void UploadMark(const char* fileName);
    // The rank badge of an own member (rank not 0) and the brigade's mark beside a name tag.
    void DrawBrigadeMark(int x, int y, uint32_t brigadeNumber, uint32_t characterNumber);
    void DrawRankBadge(int rank, int x, int y);

    bool HasBrigade() const { return hasBrigade != 0 && record_ != nullptr; }
    bool IsCommander() const { return ownRank == 1; }
    bool Disbanding() const { return record_ != nullptr && record_->state == 1; }
    // The first slot's action by the player's place in the brigade.
    int FirstSlotAction() const;

    // What the page reaches in the client.
    struct Host
    {
        CHook<CHudCanvas*()> canvas{"BrigadeWindow.canvas"};
        // The main interface's panel top (T of the layout).
        CHook<int()> panelTop{"BrigadeWindow.panelTop"};
        // The mouse point of a message's lParam after the player's mirroring.
        CHook<void(intptr_t, int*, int*)> mousePoint{"BrigadeWindow.mousePoint"};
        CHook<void(int*, int*)> cursorPoint{"BrigadeWindow.cursorPoint"};
        CHook<bool(uint16_t, const void*, int)> sendIm{"BrigadeWindow.sendIm"};
        CHook<void(const char*, uint32_t, int)> print{"BrigadeWindow.print"};
        CHook<void(const char*, int, uint32_t)> openBox{"BrigadeWindow.openBox"};
        CHook<uint32_t()> ownNumber{"BrigadeWindow.ownNumber"};
        // The own character's brigade number and 30-byte name set to none.
        CHook<void()> clearOwnBrigade{"BrigadeWindow.clearOwnBrigade"};
        // The running brigade voice call closed because the brigade is gone.
        CHook<void()> brigadeCallLost{"BrigadeWindow.brigadeCallLost"};
        // The voice chat state word, and the start of a brigade call's question.
        CHook<int()> voiceState{"BrigadeWindow.voiceState"};
        CHook<int()> voiceGroupMode{"BrigadeWindow.voiceGroupMode"};
        CHook<void(int state, int initiator)> setVoiceState{"BrigadeWindow.setVoiceState"};
        CHook<int()> formationVoiceRunning{"BrigadeWindow.formationVoiceRunning"};
        // The member limit shown after the count.
        CHook<int()> memberCapacity{"BrigadeWindow.memberCapacity"};
        // Draws the info cache's mark of the brigade (asking the server on a first miss).
        CHook<void(uint32_t, int, int)> drawMark{"BrigadeWindow.drawMark"};
        // Loads a mark file as an image control, reports what the loader read of it and
        // releases the control; false when the file holds no picture it can load.
        CHook<bool(const char*, MarkImageInfo*)> loadMarkImage{"BrigadeWindow.loadMarkImage"};
        // A new rank chooser (the framework's combo box with the twelve ranks) for one row.
        CHook<std::unique_ptr<IRankChooser>()> makeRankChooser{"BrigadeWindow.makeRankChooser"};
    } host;

    int hasBrigade = 0;
    uint8_t ownRank = 0;
    int brigadeVoice = 0;               // 1 while this brigade's voice call runs
    int buttonState[kButtons] = {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle};
    int voiceButtonState = 0;           // 0 normal, 1 hover, 2 pressed
    CListScroll scroll;
    // The rank choosers of the visible rows, one per row, made when the device objects are.
    std::vector<std::unique_ptr<IRankChooser>> rankBoxes;
    int restored = 0;

private:
    CHudCanvas* Canvas() const;
    int Top() const;
    void Point(intptr_t lParam, int* x, int* y) const;
    void Print(const char* text, uint32_t colour, int lineKind = 0);
    void OpenBox(const char* text, int kind, uint32_t param1 = 0);
    void SendIm(uint16_t type, const void* body, int length);
    void ArrangeScroll();
    void RenderButtons(CHudCanvas& canvas, int top);
    void RenderMembers(CHudCanvas& canvas, int top);
    void RenderRankBoxes(CHudCanvas& canvas);
    bool RankBoxesLive() const;
    void ArrangeRankBoxes();
    void CloseRankBoxes();
    int RankBoxInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int ButtonAt(int x, int y) const;
    bool OverVoice(int x, int y) const;
    int ButtonInput(uint32_t message, int x, int y);
    int ButtonAction(int button) const;
    void VoiceAction();
    void ReleaseMembers();

    std::unique_ptr<BrigadeRecord> record_;
    std::vector<std::unique_ptr<BrigadeMemberRecord>> members_;
    std::vector<std::unique_ptr<BrigadeMemberRecord>> spareMembers_;
};

// The brigade page while one exists: the handlers, the box answers and the name tags
// reach it here.
extern CBrigadeWindow* g_pBrigadeWindow;
// Called by every new brigade page with itself: the client binds the host here.
extern std::function<void(CBrigadeWindow*)> g_bindBrigadeWindow;
