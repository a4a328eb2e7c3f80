/*
 * Draws the voice chat window, collects a kind of call, an option and a partner name from the
 * player, and on OK tries to start that call. WndProc sorts messages into text, key and mouse
 * handlers; a press on a control arms the pressed flag, and the release that follows makes the
 * choice or runs RunAction. A result of 1 from RunAction closes the window, 0 leaves it open.
 * Hooks are tested before use, so an unbound one falls back to a default, refuses or does nothing.
 * Handlers return 2 for a consumed message and 1 for one passed on.
 */
#include "windows/community/VoiceChatWindow.h"

#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

std::function<void(CVoiceChatWindow*)> g_bindVoiceChatWindow;

namespace
{
// These equal the Windows message numbers, since WndProc compares them with the raw message it
// receives; they cannot be renumbered.
constexpr uint32_t kMsgInputLanguageChange = 0x0051;
constexpr uint32_t kMsgKeyDown = 0x0100;
constexpr uint32_t kMsgChar = 0x0102;
constexpr uint32_t kMsgImeStartComposition = 0x010D;
constexpr uint32_t kMsgImeEndComposition = 0x010E;
constexpr uint32_t kMsgImeComposition = 0x010F;
constexpr uint32_t kMsgImeSetContext = 0x0281;
constexpr uint32_t kMsgImeNotify = 0x0282;
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;

constexpr uintptr_t kKeyEscape = 0x1B;
constexpr uintptr_t kKeyReturn = 0x0D;
// The key-down the input method leaves behind when it takes a key (consumed too).
constexpr intptr_t kImeKeyParameter = 0x140001;

constexpr int kSoundTyping = 41;
constexpr int kSoundClose = 89;
constexpr uint32_t kNameColour = 0xFFFF;
constexpr uint32_t kVoiceErrorColour = 0xFF;
constexpr uint32_t kNationColour = 0xFFF6;
constexpr int kVoiceLineKind = 6;
constexpr int kStateNoProgram = 6;
constexpr int kFormationLeader = 1;

// Group call settings handed to the voice program for the two options.
constexpr int kGroupSettingFirst = 50;
constexpr int kGroupSettingSecond = 1;

const char* const kKindImages[3] = {"1vs1", "squadc", "regic"};

// The window's hit ranges are inclusive at both ends (a click at X + 253 still picks a kind).
bool Within(int v, int from, int to)
{
    return v >= from && v <= to;
}

// Key-down is not in this set, because WndProc sends it to OnKeyDown, which handles Escape and
// Return without feeding the editor.
bool IsTextMessage(uint32_t message)
{
    switch (message) {
    case kMsgInputLanguageChange:
    case kMsgChar:
    case kMsgImeStartComposition:
    case kMsgImeEndComposition:
    case kMsgImeComposition:
    case kMsgImeSetContext:
    case kMsgImeNotify:
        return true;
    default:
        return false;
    }
}
}  // namespace

CVoiceChatWindow::CVoiceChatWindow(CNodeBase* parent) : CTracedWindow("CVoiceChatWindow", parent) {}

CVoiceChatWindow::~CVoiceChatWindow() = default;

// The home position follows the screen: the window centres itself at each device restore.
int32_t CVoiceChatWindow::RestoreDeviceObjects()
{
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas != nullptr) {
        // Half of 305 by 181, rounded down, is 152 by 90, so an 800 by 600 screen gives the home
        // 248, 210. The drag offset is not reset here and still adds to the new home in X() and
        // Y().
        x = canvas->ScreenWidth() / 2 - 152;
        y = canvas->ScreenHeight() / 2 - 90;
        canvas->SetTextFont(kNameSlot, 9, 0, 0, 256, 32);
    }
    return CTracedWindow::RestoreDeviceObjects();
}

bool CVoiceChatWindow::FrontIsThis() const
{
    return host.frontWindow && host.frontWindow() == kWindowType;
}

int CVoiceChatWindow::State() const
{
    // An unbound hook reads as no voice program, which is not 0 and so keeps the three Run methods
    // from starting a call.
    return host.voiceState ? host.voiceState() : kStateNoProgram;
}

void CVoiceChatWindow::Print(const char* text, uint32_t colour, int lineKind)
{
    if (host.addMessage)
        host.addMessage(text, colour, lineKind);
}

void CVoiceChatWindow::Box(int boxKind, const char* text)
{
    if (host.addBox)
        host.addBox(boxKind, text);
}

void CVoiceChatWindow::Sound(int sound)
{
    if (host.playSound)
        host.playSound(sound);
}

// ---- Drawing ---------------------------------------------------------------------------------

void CVoiceChatWindow::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas == nullptr)
        return;
    const int X = this->X(), Y = this->Y();
    canvas->DrawImage("VC_back", float(X), float(Y));
    // kind is a public field that Tick brings into range, so the index into the three images is
    // checked here too.
    if (kind >= 0 && kind <= 2)
        canvas->DrawImage(kKindImages[kind], float(X + 14), float(Y + 28));

    // Turned off on each draw and on again just for the one-to-one kind in front, so a change of
    // kind or the loss of the front takes effect at the next frame.
    if (host.setTextInputActive)
        host.setTextInputActive(0);
    if (kind == 0 && FrontIsThis()) {
        if (host.setTextInputActive)
            host.setTextInputActive(1);
        // Two bytes more than the name leave room for the underscore that serves as cursor and for
        // the terminator: "Kim" is drawn as "Kim_". strnlen bounds the read even if the field held
        // no terminator.
        char shown[sizeof partnerName + 2];
        std::snprintf(shown, sizeof shown, "%.*s_", int(strnlen(partnerName, sizeof partnerName)), partnerName);
        canvas->DrawTextLine(kNameSlot, float(X + 42), float(Y + 92), shown, kNameColour);
    }
    if (kind == 1 || kind == 2) {
        canvas->DrawImage(option == 1 ? "radio_17a" : "radio_17b", float(X + 21), float(Y + 66));
        canvas->DrawImage(option == 2 ? "radio_17a" : "radio_17b", float(X + 21), float(Y + 93));
    }
    char image[16];
    // The mask keeps the state to one digit from 0 to 3, so the name fits its buffer; state 3
    // gives shlaok03.
    std::snprintf(image, sizeof image, "shlaok0%d", okState & 3);
    canvas->DrawImage(image, float(X + 210), float(Y + 148));
    std::snprintf(image, sizeof image, "shmcan0%d", cancelState & 3);
    canvas->DrawImage(image, float(X + 255), float(Y + 148));
}

void CVoiceChatWindow::Tick()
{
    CTracedWindow::Tick();
    // A kind set from outside is clamped: 7 becomes 2 and -1 becomes 0.
    if (kind > 2)
        kind = 2;
    if (kind < 0)
        kind = 0;
}

// ---- Input -----------------------------------------------------------------------------------

int CVoiceChatWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The base class sees each message first; its result is not used, the handlers below decide
    // what is returned.
    CTracedWindow::WndProc(message, wParam, lParam);
    if (IsTextMessage(message))
        return OnText(message, wParam, lParam);
    if (message == kMsgKeyDown)
        return OnKeyDown(wParam, lParam);
    if (message != kMsgMouseMove && message != kMsgLeftDown && message != kMsgLeftUp)
        return 1;
    // The 16-bit halves are sign-extended, so a point left of or above the client area stays
    // negative: 0xFFFF becomes -1, not 65535.
    int px = int(int16_t(lParam & 0xFFFF)), py = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&px, &py);
    if (message == kMsgMouseMove)
        return OnMouseMove(px, py);
    if (message == kMsgLeftDown)
        return OnPress(px, py);
    return OnRelease(px, py);
}

// The shared editor keeps the name within its field: a composition of 8 bytes is committed
// and a text of 20 bytes loses its last character through the window's input context and
// the input-method state, so no key press is faked (one would reach whichever window has
// the keyboard) and the name always fits its 20 bytes with the terminator.
int CVoiceChatWindow::OnText(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The editor is shared, so the front test must come before editName; otherwise text meant for
    // another window would be fed in from here.
    if (!FrontIsThis())
        return 1;
    const std::string text = host.editName ? host.editName(message, wParam, lParam) : std::string();
    // The whole text is copied anew for each message. Clearing first and copying at most 19 bytes
    // keeps a terminator in the 20-byte field; a text of 25 bytes would be cut to its first 19.
    std::memset(partnerName, 0, sizeof partnerName);
    if (!text.empty()) {
        const size_t length = text.size() < sizeof partnerName - 1 ? text.size() : sizeof partnerName - 1;
        std::memcpy(partnerName, text.data(), length);
        if (host.setEditCaret)
            host.setEditCaret(int(length) + 1);
    }
    Sound(kSoundTyping);
    return text.empty() ? 1 : 2;
}

int CVoiceChatWindow::OnKeyDown(uintptr_t wParam, intptr_t lParam)
{
    if (wParam == kKeyEscape) {
        CloseWindow();
        kind = 0;
        if (host.resetChatInput)
            host.resetChatInput();
        std::memset(partnerName, 0, sizeof partnerName);
        return 2;
    }
    // Return is consumed without running the action; the call starts from a click on OK.
    if (lParam == kImeKeyParameter || wParam == kKeyReturn)
        return 2;
    return 1;
}

int CVoiceChatWindow::OnMouseMove(int px, int py)
{
    const int X = this->X(), Y = this->Y();
    // Both buttons fall back to idle on each move and the one under the pointer becomes hovered,
    // so a move also ends the pressed look.
    okState = 3;
    cancelState = 3;
    if (Within(py, Y + 148, Y + 165)) {
        if (Within(px, X + 210, X + 248))
            okState = 0;
        else if (Within(px, X + 255, X + 293))
            cancelState = 0;
    }
    // Adds the distance since the last point, not since the press: from 100 to 103 adds 3 to
    // dragX. The last point must be updated with it, or the same distance would be added again.
    if (dragging) {
        dragX += px - lastMouseX;
        dragY += py - lastMouseY;
        lastMouseX = px;
        lastMouseY = py;
    }
    return 1;
}

int CVoiceChatWindow::OnPress(int px, int py)
{
    const int X = this->X(), Y = this->Y();
    if (Within(px, X, X + kWidth) && Within(py, Y, Y + kHeight) && host.bringToFront)
        host.bringToFront(kWindowType);
    const bool onKinds = Within(py, Y + 28, Y + 41) && Within(px, X + 14, X + 253);
    // The options exist just for the group kinds, so with kind 0 a press on this spot arms
    // nothing.
    const bool onOptions = kind > 0 && Within(px, X + 45, X + 208) &&
                           (Within(py, Y + 70, Y + 84) || Within(py, Y + 95, Y + 109));
    const bool onButtonRow = Within(py, Y + 148, Y + 165);
    const bool onOk = onButtonRow && Within(px, X + 210, X + 248);
    const bool onCancel = onButtonRow && Within(px, X + 255, X + 293);
    const bool onCloseBox = Within(px, X + 283, X + 300) && Within(py, Y, Y + 19);
    if (onOk)
        okState = 1;
    if (onCancel)
        cancelState = 1;
    // Arms the release: OnRelease acts on nothing unless the press landed on one of these
    // controls.
    if (onKinds || onOptions || onOk || onCancel || onCloseBox)
        pressed = 1;
    // The top 20 pixel rows are the drag handle. The close box lies inside them, so pressing it
    // starts a drag as well, which its release ends.
    if (Within(px, X, X + kWidth) && Within(py, Y, Y + 19)) {
        dragging = 1;
        lastMouseX = px;
        lastMouseY = py;
    }
    return Within(px, X, X + kWidth) && Within(py, Y, Y + kHeight) ? 2 : 1;
}

int CVoiceChatWindow::OnRelease(int px, int py)
{
    // The drag ends before the pressed test, because a press on the bare title strip never sets
    // that flag and would otherwise leave the window stuck to the pointer.
    dragging = 0;
    if (!pressed)
        return 1;
    pressed = 0;
    const int X = this->X(), Y = this->Y();
    if (Within(py, Y + 28, Y + 41) && Within(px, X + 14, X + 253)) {
        option = 0;
        // The row runs from X + 14 to X + 253, giving 0 to 239 and thus kinds 0 to 2: X + 93 still
        // picks 0, X + 94 picks 1.
        const int chosen = (px - X - 14) / 80;
        // Formation needs the leader role and brigade the master byte. When refused, the old kind
        // stays, though the option has already been reset to none.
        const bool allowed = chosen == 0 ||
                             (chosen == 1 && host.formationRole && host.formationRole() == kFormationLeader) ||
                             (chosen == 2 && host.brigadeMaster && host.brigadeMaster() == 1);
        if (allowed)
            kind = chosen;
    }
    if (kind > 0 && Within(px, X + 45, X + 208)) {
        if (Within(py, Y + 70, Y + 84))
            option = 1;
        else if (Within(py, Y + 95, Y + 109))
            option = 2;
    }
    const bool onButtonRow = Within(py, Y + 148, Y + 165);
    // The position tests stand before RunAction so that short-circuiting keeps the action from
    // running on releases elsewhere.
    if (onButtonRow && Within(px, X + 210, X + 248) && RunAction() == 1) {
        okState = 3;
        kind = 0;
        CloseWindow();
    }
    if (onButtonRow && Within(px, X + 255, X + 293)) {
        cancelState = 3;
        kind = 0;
        CloseWindow();
        if (host.setTextInputActive)
            host.setTextInputActive(0);
        Sound(kSoundClose);
    }
    if (Within(px, X + 283, X + 300) && Within(py, Y, Y + 19)) {
        kind = 0;
        CloseWindow();
        Sound(kSoundClose);
    }
    // Reached by each armed release, even one that picked a kind or an OK that was refused, so a
    // typed name has to be entered again. It must stay after RunAction, which still reads
    // partnerName.
    if (host.resetChatInput)
        host.resetChatInput();
    std::memset(partnerName, 0, sizeof partnerName);
    return 2;
}

void CVoiceChatWindow::CloseWindow()
{
    if (host.close)
        host.close();
}

// ---- The action of OK ------------------------------------------------------------------------

int CVoiceChatWindow::RunAction()
{
    switch (kind) {
    case 0: return RunOneToOne();
    case 1: return RunFormation();
    case 2: return RunBrigade();
    default: return 0;
    }
}

int CVoiceChatWindow::RunOneToOne()
{
    const int state = State();
    // A new call can start just from state 0; any other value is answered with a line in the chat.
    if (state != 0) {
        Print(state == kStateNoProgram ? "Not in a proper state to voice chat." : "Still communicating.",
              kVoiceErrorColour, kVoiceLineKind);
        return 0;
    }
    if (partnerName[0] == '\0') {
        Box(86, "Enter the user ID that you want to make calls with.");
        return 0;
    }
    // The request carries the full 20 bytes, so the copy starts zeroed and its last byte is left
    // alone: the name ends inside the field and the rest is zeros.
    char name[sizeof partnerName] = {};
    std::memcpy(name, partnerName, sizeof name - 1);
    uint32_t influence = 0;
    // A name not found in the scene ends the attempt without a message.
    if (!host.findCharacter || !host.findCharacter(name, &influence))
        return 0;
    // An unbound hook counts as a different nation, so the call is refused rather than let
    // through.
    if (!host.sameNation || !host.sameNation(influence)) {
        Print("Different nation cannot be selected.", kNationColour, 0);
        return 0;
    }
    // The request is sent before the local call is started; both get the same copy of the name.
    if (host.sendIm)
        host.sendIm(kVoiceCallRequest, name, sizeof name);
    if (host.startVoiceCall)
        host.startVoiceCall(1, 1, name);
    if (host.setTextInputActive)
        host.setTextInputActive(0);
    return 1;
}

// A group call while another call runs: the one who runs this group's call may close it,
// anybody else is told which call runs.
void CVoiceChatWindow::AskAboutGroup(int closeKind, const char* closeText, bool canClose)
{
    if (canClose) {
        Box(closeKind, closeText);
        return;
    }
    static const char* const kRunning[3] = {"Already in 1:1 voice chat", "Already in formation voice chat",
                                            "Already in brigade voice chat"};
    // Group mode picks the text; a mode outside 0 to 2, or -1 for an unbound hook, opens no box.
    const int mode = host.groupMode ? host.groupMode() : -1;
    if (mode >= 0 && mode <= 2)
        Box(65, kRunning[mode]);
}

int CVoiceChatWindow::RunFormation()
{
    const int formationVoice = host.formationVoice ? host.formationVoice() : 0;
    const int role = host.formationRole ? host.formationRole() : 0;
    // This branch returns 0 either way, so the window stays open behind the box. Offering to close
    // takes both the formation voice flag and the leader role.
    if (State() != 0) {
        AskAboutGroup(64, "Do you want to close formation voice chat?", formationVoice == 1 && role == kFormationLeader);
        return 0;
    }
    if (option == 0) {
        Box(87, "Select the menu.");
        return 0;
    }
    // The setting is handed over before the call is started: option 1 gives 50, option 2 gives 1.
    // Option 0 was turned away above.
    if (host.setGroupCallSetting)
        host.setGroupCallSetting(option == 1 ? kGroupSettingFirst : kGroupSettingSecond);
    Box(51, "Do you want to communicate within your formation?");
    // A group call has no single partner, hence the null name.
    if (host.startVoiceCall)
        host.startVoiceCall(1, 1, nullptr);
    return 1;
}

int CVoiceChatWindow::RunBrigade()
{
    // Without a brigade record, or while the brigade is disbanding, OK does nothing and the window
    // stays open.
    if (!host.hasBrigadeRecord || !host.hasBrigadeRecord())
        return 0;
    if (host.brigadeDisbanding && host.brigadeDisbanding())
        return 0;
    const int master = host.brigadeMaster ? host.brigadeMaster() : 0;
    const int brigadeVoice = host.brigadeVoice ? host.brigadeVoice() : 0;
    const int formationVoice = host.formationVoice ? host.formationVoice() : 0;
    const int state = State();
    if (state != 0) {
        AskAboutGroup(63, "Do you want to close brigade voice chat?", brigadeVoice == 1 && master == 1);
        return 0;
    }
    if (option == 0) {
        Box(87, "Select the menu.");
        return 0;
    }
    if (host.setGroupCallSetting)
        host.setGroupCallSetting(option == 1 ? kGroupSettingFirst : kGroupSettingSecond);
    // Starting needs the master byte at 1 and both group voice flags clear, so a formation call
    // also blocks a brigade call.
    if (state != 0 || master != 1 || formationVoice != 0 || brigadeVoice != 0) {
        Print(state == kStateNoProgram ? "Not in a proper state to voice chat." : "Already in voice chat.",
              kVoiceErrorColour, kVoiceLineKind);
        return 0;
    }
    Box(54, "Do you want to go through brigade voice chat?");
    if (host.startVoiceCall)
        host.startVoiceCall(1, 1, nullptr);
    return 1;
}
