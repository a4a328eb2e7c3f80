#pragma once
// The message boxes: opens them by kind (with the exclusive-kind rules), keeps them in
// opening order, gives them input oldest first, times them out and refuses invitations in
// close-window mode. What it needs of the application, the interface root and the acting
// windows comes through the hooks below, set by the client and by tests. Portable.
#include "interface/MessageBoxAnswer.h"
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;
class CMessageBox;

class CMessageBoxManager : public CUiWindow
{
public:
    // The in-game manager (child of the main interface, published in
    // g_pMessageBoxManager) or the character select screen's own, which takes its button
    // pictures from the select archive and leaves the global pointer alone.
    enum class Variant { InGame, SelectScreen };
    explicit CMessageBoxManager(CNodeBase* parent = nullptr, Variant variant = Variant::InGame);
    ~CMessageBoxManager() override;

    // The select screen's lifecycle steps: the canvas over the window's archive (made
    // through g_hudCanvasFactory unless one was bound) with only the frame pieces, the
    // close button and the two button sets, each step passed on to every open box.
    int32_t InitSelectDeviceObjects();
    int32_t RestoreSelectDeviceObjects();
    int32_t InvalidateSelectDeviceObjects();
    int32_t DeleteSelectDeviceObjects();
    // In-game lifecycle: the canvas, if the manager owns one, and every open box.
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // Button pictures by state (0 hover, 1 pressed, 2 disabled, 3 normal) of this variant.
    const char* OkPicture(int state) const;
    const char* CancelPicture(int state) const;

    // Draws boxes and frames through a canvas: pictures stretched by their size in the
    // canvas, box text in the canvas's text slots from firstTextSlot on (numbered afresh
    // each RenderBoxes, so an unchanged box keeps its rasterised lines). The canvas is
    // borrowed; AdoptCanvas makes the manager own it.
    static constexpr int kFirstTextSlot = 1000;
    static constexpr int kTextSlots = 200;
    void BindCanvas(CHudCanvas* canvas, int firstTextSlot = kFirstTextSlot);
    void AdoptCanvas(std::unique_ptr<CHudCanvas> canvas);
    CHudCanvas* Canvas() const { return canvas_; }

    // Layers of the window that owns the manager (select screen, system menu, ...): they
    // add facts to every answer and carry out the answer calls that are theirs. A handler
    // returning true has carried the call out; the root's `perform` gets the rest.
    int AddFactFiller(std::function<void(AnswerFacts& facts)> filler);
    int AddCallHandler(std::function<bool(const AnswerCallRecord& call)> handler);
    void RemoveOwnerHook(int key);

    void AddBox(const char* text, int kind, uint32_t param1, uint32_t param2, int timeoutSeconds,
                uint32_t param3, uint32_t param4, const char* senderName);
    void CloseBox(int kind);
    int IsBoxOpen(int kind) const;
    // Replaces the stored text of every open box of that kind with text, whole, cut to the
    // stored text's 255 characters (a double-byte character is never split) and always
    // terminated; the box keeps its layout. The log-off countdown counts with it.
    void SetBoxText(const char* text, int kind);
    void AddChoice(const char* text, int columns);
    void DropInputFocus();
    int DispatchToBoxes(uint32_t message, uintptr_t wParam, intptr_t lParam);
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void Tick() override;
    void Render() override;
    void RenderBoxes();
    void RefuseInvitation(int kind, uint32_t param1, uint32_t param2, const char* senderName);
    // The nine pieces "box%d%d" (19-pixel corners, edges and centre stretched) and, with
    // withClose, "xclose" at (x + width - 14, y + 6).
    void DrawBoxFrame(int x, int y, int width, int height, int withClose);
    // Only the four corners and four edges of that frame: the inventory's building layout
    // frames its own opaque background with them, so a centre under it would be drawn
    // pixel by pixel every frame and never seen.
    void DrawFrameBorder(int x, int y, int width, int height);
    // The side-panel frames of the main interface's left and right panels, with caps.
    void DrawLeftPanelFrame();
    void DrawRightPanelFrame();
    // Width of the left frame for its panel height and form.
    int LeftFrameWidth(int height, int type, int wide) const;
    struct PanelState {
        int type = 0;       // left: 0 none, 1 inventory, 2 trade, 3 community, 4 in a building
        int height = 0;     // 71 closed .. 275 open
        int top = 0;
    };
    // This and the manager's other hooks name themselves once in the trace when asked for
    // or called unset.
    CHook<PanelState()> leftPanel{"MessageBoxes.leftPanel"};
    CHook<PanelState()> rightPanel{"MessageBoxes.rightPanel"};
    CHook<void(int open, int type)> openLeftPanel{"MessageBoxes.openLeftPanel"};
    CHook<void(int open, int type)> openRightPanel{"MessageBoxes.openRightPanel"};
    CHook<int()> tradeInProgress{"MessageBoxes.tradeInProgress"};
    CHook<int()> ownCraftLanded{"MessageBoxes.ownCraftLanded"};
    int wideLeftPanel = 0;      // the own craft's wide-left-panel flag, kept here
    int leftDragging = 0, rightDragging = 0;
    int leftDragX = 0, leftDragY = 0, rightDragX = 0, rightDragY = 0;
    // The drawing hooks: a picture of the interface archive at (x, y), stretched to
    // (width, height) when those are positive; a text line, clipped when clip is positive.
    // BindCanvas sets them and measureText below; a manager without a canvas (the select
    // screen's draws with its own pictures) has them unset on purpose, so they are plain
    // functions that report nothing.
    void Image(const char* name, int x, int y, int width = 0, int height = 0) const;
    void Text(const std::string& text, int x, int y, uint32_t colour, int clip) const;
    std::function<void(const char* name, int x, int y, int width, int height)> drawImage;
    std::function<void(const std::string& text, int x, int y, uint32_t colour, int clip)> drawText;
    // Sound at the own craft's position: 81 when a box opens, 89 when it goes.
    CHook<void(int sound)> playSound{"MessageBoxes.playSound"};
    // The input method's candidate list: its owner (2 a box's text field, 5 the select
    // screen's delete question) and drawing it at a point.
    CHook<void(int owner)> setImeOwner{"MessageBoxes.setImeOwner"};
    CHook<int()> imeOwner{"MessageBoxes.imeOwner"};
    CHook<void(int x, int y)> drawImeCandidates{"MessageBoxes.drawImeCandidates"};

    // Carries out an answer plan: messages, lines, then calls. Input is held for the
    // server's answer only when every message of the plan was written. `answered` is the
    // box whose answer this is (null for a refusal made without a box): a duel question
    // forgets its requester there, so nothing left holding the box can answer it twice.
    void Perform(const AnswerPlan& plan, CMessageBox* answered = nullptr);

    std::vector<CMessageBox*> boxes;        // oldest first
    std::vector<std::string> choices;
    int choiceColumns = 2;
    int closeWindowMode = 0;
    int leftFrameShown = 0, rightFrameShown = 0, leftFrameWide = 0;

    // The screen, the game state and the frame.
    CHook<int()> screenWidth{"MessageBoxes.screenWidth"};
    CHook<int()> screenHeight{"MessageBoxes.screenHeight"};
    CHook<int()> gameState{"MessageBoxes.gameState"};
    CHook<float()> frameSeconds{"MessageBoxes.frameSeconds"};
    CHook<void(int* x, int* y)> mirrorPoint{"MessageBoxes.mirrorPoint"};
    // Width in pixels of a line of the box font (unset, without a canvas: 6 pixels a byte).
    std::function<int(const std::string& line)> measureText;
    // The interface root.
    // A mouse over a box hides the item tooltip of the main interface. The select screen's
    // boxes have no tooltip: left empty there on purpose.
    std::function<void()> hideItemTooltip;
    CHook<void(int type)> bringToFront{"MessageBoxes.bringToFront"};
    CHook<int()> frontWindow{"MessageBoxes.frontWindow"};
    // The application's text edit: passes a message on and returns the edit's text; clear
    // empties it.
    CHook<std::string(uint32_t message, uintptr_t wParam, intptr_t lParam)> editMessage{"MessageBoxes.editMessage"};
    CHook<void(const std::string& text)> setEditText{"MessageBoxes.setEditText"};
    // Empties the input method's composition (its committed and composed text).
    CHook<void()> clearImeComposition{"MessageBoxes.clearImeComposition"};
    CHook<void(int active)> setTextInputActive{"MessageBoxes.setTextInputActive"};
    CHook<void(int open)> setMessageBoxOpen{"MessageBoxes.setMessageBoxOpen"};
    // The own character's current whisper partner ("" when none), called up by a double
    // quote typed first.
    CHook<std::string()> whisperPartner{"MessageBoxes.whisperPartner"};
    // The name a release beside a name box picks: the character drawn nearest the point,
    // and the own name when the own craft is drawn within 50 pixels of it ("" when none).
    CHook<std::string(int x, int y)> characterNameAt{"MessageBoxes.characterNameAt"};
    CHook<std::string(int x, int y)> ownNameNear{"MessageBoxes.ownNameNear"};
    // The trade partner's name pick of boxes 11 and 17: the name of the character drawn
    // nearest the point goes into the text with the cursor (false: none near).
    CHook<bool(std::string& text, int x, int y)> pickPartner{"MessageBoxes.pickPartner"};
    CHook<int()> formationWindowShown{"MessageBoxes.formationWindowShown"};
    // The invitation box's pick (kind 7): the name of the character outside any formation
    // drawn nearest the point, with the cursor (false: none near).
    CHook<bool(std::string& text, int x, int y)> pickInvitee{"MessageBoxes.pickInvitee"};
    // Answers: the client's facts for a box, the sockets, the sink and the acting windows.
    CHook<void(AnswerFacts& facts)> fillFacts{"MessageBoxes.fillFacts"};
    // 1 when the message was written (or queued), 0 when the write failed.
    CHook<int(const AnswerMessage& message)> send{"MessageBoxes.send"};
    CHook<void(const AnswerLine& line)> print{"MessageBoxes.print"};
    CHook<void(const AnswerCallRecord& call)> perform{"MessageBoxes.perform"};

    // Reports each hook of the manager that its bindings left unset (CHook::CheckBound), once
    // the owner has bound them all. The select screen's manager has no side panels, no trade
    // and no formation to pick names for: it is checked for the hooks both variants read.
    void CheckBindings() const;

    int Width() const { return screenWidth ? screenWidth() : 800; }
    int Height() const { return screenHeight ? screenHeight() : 600; }
    int Measure(const std::string& line) const;

    Variant variant;

private:
    struct OwnerHook {
        int key;
        std::function<void(AnswerFacts&)> filler;
        std::function<bool(const AnswerCallRecord&)> handler;
    };
    std::vector<OwnerHook> ownerHooks_;
    int nextOwnerKey_ = 1;
    CHudCanvas* canvas_ = nullptr;
    std::unique_ptr<CHudCanvas> ownedCanvas_;
    int firstTextSlot_ = kFirstTextSlot;
    int textSlot_ = 0;
    friend class CMessageBox;
    void FillOwnerFacts(AnswerFacts& facts) const;
    void PerformCall(const AnswerCallRecord& call);
    void Remove(size_t index);
    void DrawFramePieces(int x, int y, int width, int height, bool centre);
    void DrawPanelPieces(int x, int y, int width, int height, bool centre);
};

// The in-game manager while it exists, else null.
extern CMessageBoxManager* g_pMessageBoxManager;
// Set by the interface root while it exists: gives a manager that the root does not hold
// (the select screen's own) the root's hooks (screen, state, front order, sockets, message
// sink, text edit, answer calls, input method).
extern std::function<void(CMessageBoxManager* manager)> g_bindBoxHooks;
