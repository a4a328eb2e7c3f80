#pragma once
// The formation page of the community panel and the formation's member list on the HUD.
// The page lists the own character and the members, offers the five formation commands
// (create, invite, leave, expel, delegate), the leader's flight-shape list and voice
// button and a member's join-flight button; the HUD list shows every member's name, leader
// mark, HP and DP bars and talking mark. The formation itself lives in the own craft's
// formation manager, read every frame. One page at a time, reached through
// g_pFormationWindow; the community window owns it. It draws through the main interface's
// canvas and reaches the rest of the client through its host hooks, so it is portable.
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CHudCanvas;
class CFormationManager;
struct FormationMember;

// A character of the scene as the invitation looks at it.
struct FormationCandidate
{
    std::string name;
    uint64_t formationId = 0;   // 0: outside any formation
    int onScreen = 0;           // its screen point is valid
    float screenX = 0.0f, screenY = 0.0f;
};

class CFormationWindow : public CUiWindow
{
public:
    enum Button { kCreate = 0, kInvite = 1, kLeave = 2, kExpel = 3, kDelegate = 4 };
    enum ButtonState { kHover = 0, kPressed = 1, kDisabled = 2, kNormal = 3 };
    static constexpr int kShapes = 9;
    static constexpr int kPageRows = 6;
    static constexpr uint16_t kPartyCreate = 0x8300;         // IM
    static constexpr uint16_t kPartyRequestInvite = 0x3C01;  // field
    static constexpr int kNoticeBox = 39;

    explicit CFormationWindow(CNodeBase* parent = nullptr);
    ~CFormationWindow() override;
    CFormationWindow(const CFormationWindow&) = delete;
    CFormationWindow& operator=(const CFormationWindow&) = delete;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override { return 0; }
    int32_t InvalidateDeviceObjects() override { return 0; }
    int32_t DeleteDeviceObjects() override { return 0; }
    // The page, with its origin at the left panel's top.
    void Render() override;
    // Nothing: the formation manager's tick drives the blink (TickBlink) every frame,
    // whether the page is shown or not.
    void Tick() override {}
    // While the formation has members the talking marks' blink countdown drops by the
    // frame time.
    void TickBlink(float seconds);
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The HUD list at the left edge of the screen.
    void RenderMemberList();

    // The invitation's question and its answer (the application's formation host keeps
    // the invitation number; these forward to it).
    void AskJoinFormation(const char* inviter, uint32_t idLow, uint32_t idHigh);
    void AnswerInvitation(int answer);

    void SendCreateFormation();
    // Sends the invitation of the invitee name to a character of the scene outside any
    // formation with that name (any case); without one nothing is sent and the name stays.
    void SendInvite();
    // The invitation box's pick of a character near a screen point: its name and the
    // caret; false when none is within 50 pixels.
    bool PickInviteeFromScreen(std::string& text, int x, int y);
    void SetInviteeName(const std::string& name);
    const char* InviteeName() const { return inviteeName; }
    void LeaveFormation();
    void AskExpel();
    void Expel();
    void AskDelegate();
    void Delegate();
    void ChangeFlightFormation(int shape);
    // 0 closes the open boxes of kinds 7, 6, 2 and 3 first.
    void SetEnabled(int flag);
    int Enabled() const { return enabled; }
    void DoCommand(int command);

    // The page's origin: the main interface's left-panel top.
    int PanelTop() const;
    static const char* ShapeName(int shape);
    // A bar's fill, current / maximum clamped to 0..1; 0 when the maximum is not positive.
    static float BarFraction(float current, float maximum);

    struct Host
    {
        CHook<CHudCanvas*()> canvas{"FormationWindow.canvas"};
        CHook<CFormationManager*()> formation{"FormationWindow.formation"};   // null: no own craft
        CHook<int()> panelTop{"FormationWindow.panelTop"};
        CHook<void(intptr_t lParam, int* x, int* y)> mousePoint{"FormationWindow.mousePoint"};
        CHook<std::string()> ownName{"FormationWindow.ownName"};
        CHook<uint32_t()> ownNumber{"FormationWindow.ownNumber"};
        CHook<bool(int kind)> isBoxOpen{"FormationWindow.isBoxOpen"};
        CHook<void(int kind)> closeBox{"FormationWindow.closeBox"};
        // A box of a kind with its text and sender name.
        CHook<void(const char* text, int kind, const char* name)> addBox{"FormationWindow.addBox"};
        CHook<bool(uint16_t type, const void* body, int length)> sendField{"FormationWindow.sendField"};
        CHook<bool(uint16_t type, const void* body, int length)> sendIm{"FormationWindow.sendIm"};
        CHook<std::vector<FormationCandidate>()> sceneCharacters{"FormationWindow.sceneCharacters"};
        // The invitation held by the application's formation host.
        CHook<void(const char* inviter, uint32_t idLow, uint32_t idHigh)> askJoin{"FormationWindow.askJoin"};
        CHook<void(int answer)> answerInvitation{"FormationWindow.answerInvitation"};
        // Join-flight: the distance from the own ship to a member's unit (negative: no
        // unit), then the own ship's flight start and the panels closed.
        CHook<float(const FormationMember& member)> distanceTo{"FormationWindow.distanceTo"};
        CHook<void()> startFormationFlight{"FormationWindow.startFormationFlight"};
        // The voice chat: whether the application's voice-chat state word is not 0 (a call
        // is being set up or runs), the group mode (0 1:1, 1 formation, 2 brigade) and the
        // formation call's question (box 51) through the voice-chat bridge.
        CHook<int()> voiceBusy{"FormationWindow.voiceBusy"};
        CHook<int()> voiceGroupMode{"FormationWindow.voiceGroupMode"};
        CHook<void()> askFormationCall{"FormationWindow.askFormationCall"};
    } host;

    int enabled = 1;
    char inviteeName[20] = {};
    float blinkCountdown = 0.5f;
    int blinkOn = 0;
    int buttonStates[5] = {kNormal, kNormal, kNormal, kNormal, kNormal};
    int joinState = 0;     // 0 normal, 1 hover, 2 pressed
    int voiceState = 0;
    int selectedRow = -1;
    int shapeListOpen = 0;
    int32_t expelTarget = 0;
    int32_t delegateTarget = 0;

private:
    CHudCanvas* Canvas() const;
    CFormationManager* Formation() const;
    int Role() const;
    void Notice(const char* text);
    const FormationMember* MemberAt(int row) const;
    void Point(intptr_t lParam, int* x, int* y) const;

    void RenderButtons(CHudCanvas& canvas, int top, int role);
    void RenderRows(CHudCanvas& canvas, int top, const CFormationManager& formation);
    void RenderShapeArea(CHudCanvas& canvas, int top, const CFormationManager& formation, int role);
    void RenderHudMember(CHudCanvas& canvas, const FormationMember& member, int index, float y);

    int OnMove(int x, int y, int top, int role);
    int OnPress(int x, int y, int top, int role);
    int OnRelease(int x, int y, int top, int role);
    bool CommandAllowed(int button, int role) const;
    void JoinFormationFlight();
    void AskVoiceCall();
};

extern CFormationWindow* g_pFormationWindow;
// Called by every new formation window with itself: the client binds the host here.
extern std::function<void(CFormationWindow*)> g_bindFormationWindow;
