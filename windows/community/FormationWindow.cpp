/*
 * Draws the formation page and the member list on the HUD, and turns mouse events into formation
 * commands. The role held by the formation manager (0 none, 1 leader, 2 member) decides what is
 * drawn and which commands run. A press arms a button, moving off it disarms it, and a release
 * over it while still armed runs the command. Expelling and delegating take two steps: the
 * question stores the target's character number, and a separate call acts on it and clears it. The
 * rest of the client is reached through host hooks, which are tested before use, so an unset hook
 * skips its step or gives a default.
 */
#include "windows/community/FormationWindow.h"

#include "gamedata/FormationManager.h"
#include "interface/HudCanvas.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// Points to the window constructed last, and is null once that window is destroyed.
CFormationWindow* g_pFormationWindow = nullptr;
// Has to be set before the window is constructed, since the constructor is where it is called.
std::function<void(CFormationWindow*)> g_bindFormationWindow;

namespace
{
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;

// Text slots of the canvas: the page's rows, the HUD rows, the shape list and the
// current shape.
constexpr int kPageSlot = 8400;
// The slot blocks start 10 apart, so kPageRows and kShapes must not exceed 10, or two texts would
// share a slot.
constexpr int kHudSlot = 8410;
constexpr int kShapeSlot = 8420;
constexpr int kCurrentShapeSlot = 8430;

constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr uint32_t kSelectedColour = 0x010101;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kJoinDistance = 300.0f;
constexpr float kPickDistance = 50.0f;

// Indexed by the shape number that ChangeFlightFormation passes on; shape 0, "Free Form", is the
// one JoinFormationFlight refuses.
const char* const kShapeNames[CFormationWindow::kShapes] = {
    "Free Form", "Column", "Line", "Flying A", "Flying V", "Box", "Slant", "Wall", "Arrow"};

// The pictures of the five buttons by state 0 hover, 1 pressed, 2 disabled.
const char* const kButtonPictures[5][3] = {
    {"ConOver", "ConPush", "Condis"},
    {"glinvi00", "glinvi01", "glinvi02"},
    {"SecOver", "SecPush", "Secdis"},
    {"glban00", "glban01", "glban02"},
    {"YOver", "YPush", "Ydis"},
};
// Left edges 36 pixels apart; ButtonAt computes the same positions as 36 * i + 21, so the two must
// change together.
const int kButtonX[5] = {21, 57, 93, 129, 165};

// The length is bounded by the field size because a name that fills the whole field has no
// terminating zero.
std::string NameOf(const FormationMember& member)
{
    return std::string(member.info.name, strnlen(member.info.name, sizeof member.info.name));
}

bool SameNameIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    // The casts matter: tolower is undefined for negative values other than EOF, which a plain
    // char above 127 can give.
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The borders are excluded on all four sides, so a point exactly on left or right is outside.
bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

// The page's row colour by member state, selected or not.
uint32_t RowColour(int state, bool selected)
{
    if (state == 1 || state == 2)
        return selected ? kSelectedColour : kTextColour;
    if (state == 5)
        return selected ? 0x404040 : 0x808080;
    return selected ? 0x808080 : 0xC0C0C0;
}

// States 1 and 2 get the bright colour, and are also the ones whose bars RenderHudMember draws;
// state 5 is the darkest.
uint32_t HudColour(int state)
{
    if (state == 1 || state == 2)
        return kTextColour;
    return state == 5 ? 0x404040 : 0x808080;
}

// Both states earn the " @" mark after the name, but JoinFormationFlight accepts state 1 alone as
// the leader to fly with.
bool LeaderState(int state)
{
    return state == 1 || state == 3;
}
}  // namespace

CFormationWindow::CFormationWindow(CNodeBase* parent) : CUiWindow(parent)
{
    // A second window takes over the global pointer. The bind callback runs here, when the hook
    // members already exist and can be filled.
    g_pFormationWindow = this;
    if (g_bindFormationWindow)
        g_bindFormationWindow(this);
}

CFormationWindow::~CFormationWindow()
{
    // The test keeps the pointer of a newer window intact when an older one is destroyed after it.
    if (g_pFormationWindow == this)
        g_pFormationWindow = nullptr;
}

// The text slots: 128 pixels wide for the rows, 256 for the shape names.
int32_t CFormationWindow::InitDeviceObjects()
{
    // Without a canvas no slot gets its font, yet the step still reports 0.
    if (CHudCanvas* canvas = Canvas()) {
        for (int i = 0; i < kPageRows; ++i) {
            canvas->SetTextFont(kPageSlot + i, 9, 4, 0, 128, 32);
            canvas->SetTextFont(kHudSlot + i, 9, 4, 0, 128, 32);
        }
        for (int k = 0; k < kShapes; ++k)
            canvas->SetTextFont(kShapeSlot + k, 9, 4, 0, 256, 32);
        canvas->SetTextFont(kCurrentShapeSlot, 9, 4, 0, 256, 32);
    }
    return 0;
}

// A number outside the table gives an empty text, so a shape value from the manager cannot index
// past the names.
const char* CFormationWindow::ShapeName(int shape)
{
    return shape >= 0 && shape < kShapes ? kShapeNames[shape] : "";
}

float CFormationWindow::BarFraction(float current, float maximum)
{
    // Written as negated comparisons so that NaN ends up here too, as do zero and negative values.
    // 150 of 200 gives 0.75, and 250 of 200 is cut to 1.
    if (!(maximum > 0.0f) || !(current > 0.0f))
        return 0.0f;
    const float fraction = current / maximum;
    return fraction > 1.0f ? 1.0f : fraction;
}

CHudCanvas* CFormationWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

CFormationManager* CFormationWindow::Formation() const
{
    return host.formation ? host.formation() : nullptr;
}

// No manager counts as role 0, the same as being in no formation, which leaves creating one as the
// sole button command allowed.
int CFormationWindow::Role() const
{
    const CFormationManager* formation = Formation();
    return formation != nullptr ? formation->role : 0;
}

// The vertical positions of the page and its hit tests are offsets from this value, so drawing and
// input must both use it.
int CFormationWindow::PanelTop() const
{
    return host.panelTop ? host.panelTop() : 0;
}

void CFormationWindow::Notice(const char* text)
{
    if (host.addBox)
        host.addBox(text, kNoticeBox, "");
}

// Row k (1, 2, ...) of the page is the k-th member of the manager's list.
const FormationMember* CFormationWindow::MemberAt(int row) const
{
    const CFormationManager* formation = Formation();
    // Row 0 is the player's own line and is not in the list. With 3 members, rows 1 to 3 are valid
    // and row 4 gives null, which matters because a click can select a blank row. The manager
    // keeps ownership of the member returned.
    if (formation == nullptr || row < 1 || size_t(row) > formation->Members().size())
        return nullptr;
    return formation->Members()[size_t(row - 1)].get();
}

void CFormationWindow::Point(intptr_t lParam, int* x, int* y) const
{
    // Without the hook the point is unpacked as two signed 16-bit halves, so positions left of or
    // above the origin stay negative: 0xFFF60014 gives x = 20, y = -10.
    if (host.mousePoint) {
        host.mousePoint(lParam, x, y);
        return;
    }
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
}

// ---- Drawing ----

void CFormationWindow::Render()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int top = PanelTop();
    const CFormationManager* formation = Formation();
    const int role = formation != nullptr ? formation->role : 0;
    canvas->DrawImage("Format", 13.0f, float(top + 30));
    RenderButtons(*canvas, top, role);
    if (selectedRow >= 0)
        canvas->DrawImage("Focus", 23.0f, float(top + 56 + 17 * selectedRow));
    // Outside a formation the page ends with its frame, buttons and selection bar; there are no
    // rows or shape area.
    if (formation == nullptr || role == 0)
        return;
    RenderRows(*canvas, top, *formation);
    RenderShapeArea(*canvas, top, *formation, role);
}

void CFormationWindow::RenderButtons(CHudCanvas& canvas, int top, int role)
{
    const float y = float(top + 212);
    auto draw = [&](int button, int state) {
        // The normal state has no picture, so nothing is drawn for it; the test also keeps the
        // index inside the table.
        if (state >= 0 && state <= 2)
            canvas.DrawImage(kButtonPictures[button][state], float(kButtonX[button]), y);
    };
    if (role == 0) {
        draw(kCreate, buttonStates[kCreate]);
        for (int b = kInvite; b <= kDelegate; ++b)
            draw(b, kDisabled);
        return;
    }
    draw(kCreate, kDisabled);
    // The leader's four remaining commands follow the mouse while the page is enabled. Creating is
    // shown disabled for anyone already in a formation.
    if (role == 1) {
        for (int b = kInvite; b <= kDelegate; ++b)
            draw(b, enabled ? buttonStates[b] : kDisabled);
        return;
    }
    draw(kInvite, kDisabled);
    draw(kExpel, kDisabled);
    draw(kDelegate, kDisabled);
    if (enabled)
        draw(kLeave, buttonStates[kLeave]);
}

void CFormationWindow::RenderRows(CHudCanvas& canvas, int top, const CFormationManager& formation)
{
    std::string own = host.ownName ? host.ownName() : std::string();
    if (formation.role == 1)
        own += " @";
    canvas.DrawTextLine(kPageSlot, 23.0f, float(top + 54), own.c_str(),
                        selectedRow == 0 ? kSelectedColour : kTextColour);
    // Row 0 holds the player's own name, so members start at 1 and at most kPageRows - 1 of them
    // fit. The numbering matches MemberAt, which lets a selected row be turned back into a member.
    int k = 1;
    for (const auto& member : formation.Members()) {
        if (k >= kPageRows)
            break;
        std::string name = NameOf(*member);
        if (LeaderState(member->state))
            name += " @";
        canvas.DrawTextLine(kPageSlot + k, 23.0f, float(top + 54 + 17 * k), name.c_str(),
                            RowColour(member->state, selectedRow == k));
        ++k;
    }
}

void CFormationWindow::RenderShapeArea(CHudCanvas& canvas, int top, const CFormationManager& formation, int role)
{
    const float y = float(top + 231);
    char voice[16];
    if (role == 1) {
        canvas.DrawImage("pcombo", 19.0f, y);
        canvas.DrawTextLine(kCurrentShapeSlot, 77.0f, y, ShapeName(formation.shape), kTextColour);
        // The open list hangs below the current shape in lines of 13 pixels from top + 244;
        // OnPress relies on the same spacing.
        if (shapeListOpen) {
            for (int k = 0; k < kShapes; ++k) {
                const float lineY = float(top + 244 + 13 * k);
                canvas.DrawImage("Combo", 77.0f, lineY);
                canvas.DrawTextLine(kShapeSlot + k, 77.0f, lineY, kShapeNames[k], kTextColour);
            }
        }
        std::snprintf(voice, sizeof voice, "c_voip0%d", voiceState);
        canvas.DrawImage(voice, 165.0f, y);
        return;
    }
    // Sized for the longest int, so the name cannot be cut. The pictures count from 1: idle 0 is
    // pjoin1, hover 1 is pjoin2, pressed 2 is pjoin3.
    char join[sizeof "pjoin-2147483648"];
    std::snprintf(join, sizeof join, "pjoin%d", joinState + 1);
    canvas.DrawImage(join, 25.0f, y);
    canvas.DrawImage("Forinfo", 109.0f, y);
    canvas.DrawTextLine(kCurrentShapeSlot, 109.0f, y, ShapeName(formation.shape), kTextColour);
    canvas.DrawImage("c_voip03", 165.0f, y);
}

// Independent of the page: positions are fixed on the screen, 34 pixels apart, so index 2 is at
// 174 + 68 = 242. The player's own name is not listed here.
void CFormationWindow::RenderMemberList()
{
    CHudCanvas* canvas = Canvas();
    const CFormationManager* formation = Formation();
    if (canvas == nullptr || formation == nullptr || formation->Members().empty())
        return;
    int index = 0;
    for (const auto& member : formation->Members()) {
        if (index >= kPageRows)
            break;
        RenderHudMember(*canvas, *member, index, float(174 + 34 * index));
        ++index;
    }
}

void CFormationWindow::RenderHudMember(CHudCanvas& canvas, const FormationMember& member, int index, float y)
{
    canvas.DrawImage("pframe", 0.0f, y - 4.0f);
    std::string name = NameOf(member);
    if (LeaderState(member.state))
        name += " @";
    canvas.DrawTextLine(kHudSlot + index, 5.0f, y, name.c_str(), HudColour(member.state));
    // The bars need a unit to read from, so a member without one shows just the frame and name.
    if ((member.state == 1 || member.state == 2) && member.unit != nullptr) {
        const FormationUnit& unit = *member.unit;
        canvas.DrawImage("pframe_h", 6.0f, y + 17.0f, 0xFFFFFFFF, nullptr,
                         BarFraction(unit.currentHp, float(unit.hp)), 1.0f);
        canvas.DrawImage("pframe_f", 6.0f, y + 23.0f, 0xFFFFFFFF, nullptr,
                         BarFraction(unit.currentDp, float(unit.dp)), 1.0f);
    }
    // The blink state is shared by the whole list. The first member drawn after the time runs out
    // flips it and restarts the countdown, so the others in that frame do not flip it again and
    // all marks blink together.
    if (blinkCountdown < 0.0f) {
        blinkOn = !blinkOn;
        blinkCountdown = kBlinkSeconds;
    }
    if (member.talking && blinkOn)
        canvas.DrawImage("gtalkma", 105.0f, member.state == 1 ? y + 4.0f : y);
}

void CFormationWindow::TickBlink(float seconds)
{
    // Time passes only while there are members to draw; the flip itself happens in
    // RenderHudMember.
    const CFormationManager* formation = Formation();
    if (formation != nullptr && !formation->Members().empty())
        blinkCountdown -= seconds;
}

// ---- Input ----

int CFormationWindow::WndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return kPassed;
    int x = 0, y = 0;
    Point(lParam, &x, &y);
    const int top = PanelTop();
    const int role = Role();
    if (message == kMouseMove)
        return OnMove(x, y, top, role);
    if (message == kLeftButtonDown)
        return OnPress(x, y, top, role);
    return OnRelease(x, y, top, role);
}

namespace
{
// The button under a point of the band, or -1.
int ButtonAt(int x, int y, int top)
{
    // The gaps belong to no button: x = 60 is button 1 (57 < 60 < 92), while x = 56 and x = 57
    // both give -1.
    if (!(top + 212 < y && y < top + 228))
        return -1;
    for (int i = 0; i < 5; ++i)
        if (36 * i + 21 < x && x < 36 * i + 56)
            return i;
    return -1;
}

bool OverJoin(int x, int y, int top)
{
    return Inside(x, y, 25, top + 231, 105, top + 247);
}

bool OverVoice(int x, int y, int top)
{
    return Inside(x, y, 165, top + 231, 200, top + 247);
}
}  // namespace

int CFormationWindow::OnMove(int x, int y, int top, int role)
{
    const int over = ButtonAt(x, y, top);
    for (int i = 0; i < 5; ++i) {
        // A pressed button stays pressed while the cursor is on it. Leaving resets it to normal,
        // and coming back gives hover, so a release then runs nothing.
        if (i == over)
            buttonStates[i] = buttonStates[i] == kPressed ? kPressed : kHover;
        else
            buttonStates[i] = kNormal;
    }
    // Same rule as the buttons, with 0 idle, 1 hover and 2 pressed.
    if (role == 2)
        joinState = OverJoin(x, y, top) ? (joinState == 2 ? 2 : 1) : 0;
    if (role == 1)
        voiceState = OverVoice(x, y, top) ? (voiceState == 2 ? 2 : 1) : 0;
    return kPassed;
}

int CFormationWindow::OnPress(int x, int y, int top, int role)
{
    if (role == 1) {
        // The click that opens the list goes on to the test below, but the header line yields k =
        // -1 there and picks nothing.
        if (Inside(x, y, 77, top + 231, 164, top + 244))
            shapeListOpen = !shapeListOpen;
        if (shapeListOpen && 77 < x && x < 149) {
            const int k = (y - top - 231) / 13 - 1;
            if (k >= 0 && k < kShapes) {
                ChangeFlightFormation(k);
                shapeListOpen = 0;
                return kConsumed;
            }
        }
    }
    const int over = ButtonAt(x, y, top);
    if (over >= 0) {
        buttonStates[over] = kPressed;
        return kConsumed;
    }
    // A press in the button band but beside the buttons clears any hover or pressed state left
    // over.
    if (top + 212 < y && y < top + 228)
        for (int& state : buttonStates)
            state = kNormal;
    if (role == 2)
        joinState = OverJoin(x, y, top) ? 2 : 0;
    if (role == 1)
        voiceState = OverVoice(x, y, top) ? 2 : 0;
    // Presses on the panel's area are consumed even where nothing reacts; the others are passed
    // on.
    if (top < y && y < top + 275 && 0 < x && x < 219)
        return kConsumed;
    return kPassed;
}

bool CFormationWindow::CommandAllowed(int button, int role) const
{
    // Creating does not depend on the enabled flag. The other commands need it, and then role 1
    // may use them all while role 2 may only leave.
    if (button == kCreate)
        return role == 0;
    if (!enabled)
        return false;
    return role == 1 || (role == 2 && button == kLeave);
}

int CFormationWindow::OnRelease(int x, int y, int top, int role)
{
    if (23 < x && x < 198) {
        // y = top + 80 gives 24 / 17 = row 1. Because of the truncation, top + 40 to top + 55 also
        // select row 0. The row may be blank; the commands check that through MemberAt.
        const int row = (y - top - 56) / 17;   // truncated toward zero
        if (row >= 0 && row < kPageRows)
            selectedRow = row;
    }
    const int over = ButtonAt(x, y, top);
    for (int i = 0; i < 5; ++i) {
        if (i != over) {
            buttonStates[i] = kNormal;
            continue;
        }
        // The command runs before the state becomes hover, and only if the press began on this
        // button and the cursor has not left it since.
        if (buttonStates[i] == kPressed && CommandAllowed(i, role))
            DoCommand(i);
        buttonStates[i] = kHover;
    }
    if (role == 2) {
        const bool run = OverJoin(x, y, top) && joinState == 2;
        joinState = run ? 1 : 0;
        if (run)
            DoCommand(5);
    }
    if (role == 1) {
        const bool run = OverVoice(x, y, top) && voiceState == 2;
        voiceState = run ? 1 : 0;
        if (run)
            DoCommand(6);
    }
    return kPassed;
}

// ---- Commands ----

void CFormationWindow::DoCommand(int command)
{
    // Commands 0 to 4 are the button indexes, 5 is the join button and 6 the voice button. The
    // role is read again here, so the checks do not rely on what the caller saw.
    const int role = Role();
    // With the hook unset no box counts as open, and the question is asked.
    const auto open = [this](int kind) { return host.isBoxOpen && host.isBoxOpen(kind); };
    const auto box = [this](const char* text, int kind) {
        if (host.addBox)
            host.addBox(text, kind, "");
    };
    switch (command) {
    case 0:
        if (role == 0 && !open(0))
            box("Do you want to create a formation?", 0);
        break;
    case 1:
        if (role == 1 && !open(7))
            box("Enter the pilot that you would like to invite.", 7);
        break;
    case 2:
        if (role != 0 && !open(7))
            box("Do you want to withdraw from the formation?", 3);
        break;
    case 3: AskExpel(); break;
    case 4: AskDelegate(); break;
    case 5: JoinFormationFlight(); break;
    case 6: AskVoiceCall(); break;
    default: break;
    }
}

void CFormationWindow::JoinFormationFlight()
{
    CFormationManager* formation = Formation();
    // Joining is for role 2 only, needs a shape other than 0, and is refused while already in
    // flight.
    if (formation == nullptr || formation->role != 2 || formation->shape == 0 || formation->ownInFlight != 0)
        return;
    for (const auto& member : formation->Members()) {
        if (member->state != 1 || !host.distanceTo)
            continue;
        const float distance = host.distanceTo(*member);
        // A negative distance is rejected, and so is NaN, which fails the second comparison. The
        // limit itself is out: 299 joins, 300 does not.
        if (distance < 0.0f || !(distance < kJoinDistance))
            continue;
        formation->RequestFlightPosition();
        if (host.startFormationFlight)
            host.startFormationFlight();
        return;
    }
}

void CFormationWindow::AskVoiceCall()
{
    const auto box = [this](const char* text, int kind) {
        if (host.addBox)
            host.addBox(text, kind, "");
    };
    // An unset hook counts as not busy, so the call is asked for.
    if (!(host.voiceBusy && host.voiceBusy() != 0)) {
        if (host.askFormationCall)
            host.askFormationCall();
        return;
    }
    const CFormationManager* formation = Formation();
    // Only the leader is offered to close an open formation voice chat; in other cases a notice
    // names the kind of chat in progress.
    if (formation != nullptr && formation->formationVoiceOpen && formation->role == 1) {
        box("Do you want to close formation voice chat?", 64);
        return;
    }
    const int mode = host.voiceGroupMode ? host.voiceGroupMode() : 0;
    box(mode == 1 ? "Already in formation voice chat"
                  : (mode == 2 ? "Already in brigade voice chat" : "Already in 1:1 voice chat"),
        65);
}

void CFormationWindow::AskJoinFormation(const char* inviter, uint32_t idLow, uint32_t idHigh)
{
    if (host.askJoin)
        host.askJoin(inviter, idLow, idHigh);
}

void CFormationWindow::AnswerInvitation(int answer)
{
    if (host.answerInvitation)
        host.answerInvitation(answer);
}

void CFormationWindow::SendCreateFormation()
{
    const uint32_t own = host.ownNumber ? host.ownNumber() : 0;
    if (host.sendIm)
        host.sendIm(kPartyCreate, &own, int(sizeof own));
}

void CFormationWindow::SetInviteeName(const std::string& name)
{
    // Clearing first and copying at most size - 1 bytes keeps the last byte zero, so a longer name
    // is cut but stays terminated.
    std::memset(inviteeName, 0, sizeof inviteeName);
    std::memcpy(inviteeName, name.data(), name.size() < sizeof inviteeName ? name.size() : sizeof inviteeName - 1);
}

void CFormationWindow::SendInvite()
{
    if (inviteeName[0] == '\0' || !host.sceneCharacters)
        return;
    // The invitation goes out only when a character in the scene has this name and no formation.
    // Without a match nothing is sent and the name is kept.
    for (const FormationCandidate& character : host.sceneCharacters()) {
        if (character.formationId != 0 || !SameNameIgnoringCase(character.name, inviteeName))
            continue;
        char body[20] = {};
        // Copies 19 bytes and leaves the 20th zero; inviteeName must therefore be at least 19
        // bytes long.
        std::memcpy(body, inviteeName, sizeof body - 1);
        if (host.sendField)
            host.sendField(kPartyRequestInvite, body, int(sizeof body));
        std::memset(inviteeName, 0, sizeof inviteeName);
        return;
    }
}

bool CFormationWindow::PickInviteeFromScreen(std::string& text, int x, int y)
{
    if (!host.sceneCharacters)
        return false;
    const FormationCandidate* nearest = nullptr;
    float best = kPickDistance;
    // Kept in a named local because nearest points into it until its name is read.
    const std::vector<FormationCandidate> characters = host.sceneCharacters();
    for (const FormationCandidate& character : characters) {
        if (character.formationId != 0 || !character.onScreen)
            continue;
        const float distance = std::hypot(character.screenX - float(x), character.screenY - float(y));
        // Strictly closer wins, so the first of two equal ones is kept and the limit is excluded:
        // offsets 30 and 40 make exactly 50 and pick nobody.
        if (distance < best) {
            best = distance;
            nearest = &character;
        }
    }
    if (nearest == nullptr)
        return false;
    text = nearest->name + "_";
    return true;
}

void CFormationWindow::LeaveFormation()
{
    CFormationManager* formation = Formation();
    if (formation != nullptr && formation->formationId != 0)
        formation->Leave();
}

void CFormationWindow::AskExpel()
{
    const char* const choose = "You must choose the person to expel from the list.";
    if (selectedRow < 0) {
        Notice(choose);
        return;
    }
    if (selectedRow == 0) {
        Notice("You cannot expel yourself!");
        return;
    }
    const FormationMember* member = MemberAt(selectedRow);
    if (member == nullptr) {
        Notice(choose);
        return;
    }
    // An earlier question is closed before the target changes, so the box on screen names the
    // person who will be expelled.
    if (host.isBoxOpen && host.isBoxOpen(2) && host.closeBox)
        host.closeBox(2);
    // The character number is stored rather than the row, because the list may change before the
    // question is answered.
    expelTarget = int32_t(member->info.characterNumber);
    char text[96];
    std::snprintf(text, sizeof text, "Do you want to expel %s?", NameOf(*member).c_str());
    if (host.addBox)
        host.addBox(text, 2, "");
}

void CFormationWindow::Expel()
{
    CFormationManager* formation = Formation();
    if (formation != nullptr && formation->formationId != 0)
        formation->BanMember(uint32_t(expelTarget));
    // Cleared even when nothing was sent, so an old target cannot be used by a later call.
    expelTarget = 0;
}

void CFormationWindow::AskDelegate()
{
    if (selectedRow <= 0) {
        Notice("You must choose one of the members from the list for formation leader.");
        return;
    }
    const FormationMember* member = MemberAt(selectedRow);
    // A member without a unit is treated as being on another map; a blank row gets the same
    // notice.
    if (member == nullptr || member->unit == nullptr) {
        Notice("Delegation is only available to users who are on the same map.");
        return;
    }
    if (host.isBoxOpen && host.isBoxOpen(6) && host.closeBox)
        host.closeBox(6);
    delegateTarget = int32_t(member->info.characterNumber);
    char text[96];
    std::snprintf(text, sizeof text, "Do you want to delegate formation leader to %s?", NameOf(*member).c_str());
    if (host.addBox)
        host.addBox(text, 6, "");
}

void CFormationWindow::Delegate()
{
    CFormationManager* formation = Formation();
    if (formation != nullptr && formation->formationId != 0)
        formation->TransferMaster(uint32_t(delegateTarget));
    delegateTarget = 0;
}

void CFormationWindow::ChangeFlightFormation(int shape)
{
    CFormationManager* formation = Formation();
    if (formation != nullptr && formation->role == 1)
        formation->ChangeFlightFormation(uint8_t(shape));
}

void CFormationWindow::SetEnabled(int flag)
{
    // Disabling withdraws the pending questions about inviting (7), delegating (6), expelling (2)
    // and leaving (3). The create question, kind 0, stays open, in line with CommandAllowed.
    if (flag == 0 && host.isBoxOpen && host.closeBox) {
        for (int kind : {7, 6, 2, 3})
            if (host.isBoxOpen(kind))
                host.closeBox(kind);
    }
    enabled = flag;
}
