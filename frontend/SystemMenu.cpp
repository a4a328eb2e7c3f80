/*
 * Runs a three-page menu (leave, options, mode) and the countdown that leaves the game. WndProc
 * mirrors the mouse point, handles the tabs and passes the message to the current page, whose
 * clicks write straight into the shared option words and then save them. A chosen leave starts the
 * countdown, Tick advances it, and its expiry either sends the game-end message or starts a leave
 * flight. Every outside service is a callback in `host` that may be unset, so each is tested
 * before use. Render reads the same words and button states back each frame.
 */
#include "frontend/SystemMenu.h"

#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// The constructor hands each new menu to this before it first reads `host`, so callbacks bound
// here are in time for the option copy and the view-mode label.
std::function<void(CSystemMenu*)> g_bindSystemMenu;

namespace {

constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202;
constexpr int kPanelsWindowType = 16;
constexpr int kCountdownBox = 81;
constexpr int kButtonSound = 75;
constexpr uint16_t kGameEnd = 0x320A;
constexpr int kLeavingState = 11, kCityState = 9;
constexpr uint16_t kAGearBits = 0x0F00;
constexpr uint32_t kWhite = 0xFFFFFF, kListColour = 0x00FFFF, kTooltipColour = 0xDEDEDE;
constexpr uint32_t kExitColour = 0xFFB4FF, kRefusalColour = 0xFFF6;
constexpr int kSlotValue = CSystemMenu::kTextSlotBase;          // nine value lines
constexpr int kSlotTooltip = CSystemMenu::kTextSlotBase + 9;
constexpr int kSlotList = CSystemMenu::kTextSlotBase + 10;      // ten list lines
constexpr const char* kGearNotice = "A Gear use is impossible";

// The option word each "option" row sets (-1: row 0 shows the screen size).
constexpr int kOptionRowWord[8] = {-1, 1, 5, 4, 2, 0, 7, 8};

// Taking the array by reference keeps its size of 32, so sizeof gives the buffer length and not
// that of a pointer.
void Format(char (&out)[32], int value) { std::snprintf(out, sizeof out, "%d", value); }

// The text of entry k in an "option" row's list.
void OptionEntryText(int row, int k, char (&out)[32])
{
    // Row 5 lists its values downwards: entry 0 reads 5, entry 5 reads 0 and entry 9 reads -4.
    // SetOptionEntry uses the same formula, and the two must stay in step.
    if (row == 5)
        Format(out, 5 - k);
    else if ((row == 6 || row == 7) && k == 0)
        std::snprintf(out, sizeof out, "Not used");
    else
        Format(out, k);
}

} // namespace

void FillSystemMenuFacts(const CSystemMenu* menu, AnswerFacts& facts)
{
    // With no menu, the facts keep whatever the caller put there.
    if (menu != nullptr)
        facts.leaveIsExit = menu->countdown.isLogOff ? 0 : 1;
}

bool PerformSystemMenuCall(CSystemMenu* menu, const AnswerCallRecord& call)
{
    // The result tells whether the call belongs to this menu, not whether anything was stopped: a
    // countdown call returns true even with a null menu.
    if (call.call != AnswerCall::SystemMenuCountdownCleared)
        return false;
    if (menu != nullptr)
        menu->StopLeaveCountdown();
    return true;
}

CSystemMenu::CSystemMenu(CNodeBase* parent) : CTracedWindow("CSystemMenu", parent)
{
    if (g_bindSystemMenu)
        g_bindSystemMenu(this);
    // This copy is taken once, at construction. The low-detail row later hands it to
    // ToggleLowDetail beside the live options.
    if (GameOptions* options = host.options ? host.options() : nullptr)
        savedOptions = *options;
    if (host.bindViewModeLabel)
        host.bindViewModeLabel(modeValue[0], sizeof modeValue[0]);
}

CSystemMenu::~CSystemMenu()
{
    // The camera outlives the menu: it must not keep writing into a freed row.
    if (host.bindViewModeLabel)
        host.bindViewModeLabel(nullptr, 0);
}

int32_t* CSystemMenu::Words() const
{
    // The options are fetched anew on each call, and the pointer leads into the live object, so a
    // write through it takes effect without a copy back. Null means there are no options, and
    // callers must test for it.
    GameOptions* options = host.options ? host.options() : nullptr;
    return options != nullptr ? options->words : nullptr;
}

void CSystemMenu::UpdateLayout()
{
    // Falls back to 800 by 600 when the host gives no size. Hit tests and drawing both use this
    // layout, so it must be current before either runs.
    layout = SystemMenuLayout::ForScreen(host.screenWidth ? host.screenWidth() : 800,
                                         host.screenHeight ? host.screenHeight() : 600);
}

// The pictures are the main interface's archive entries, drawn through its canvas by name;
// the text lines are the canvas's slots 200-219.
int32_t CSystemMenu::InitDeviceObjects()
{
    UpdateLayout();
    CTracedWindow::InitDeviceObjects();
    return 0;
}

int32_t CSystemMenu::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    restored = 1;
    return 0;
}

int32_t CSystemMenu::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    restored = 0;
    invalidated = 1;
    return 0;
}

int32_t CSystemMenu::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    invalidated = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------
// Input

void CSystemMenu::CloseAllLists()
{
    std::memset(optionListOpen, 0, sizeof optionListOpen);
    std::memset(modeListOpen, 0, sizeof modeListOpen);
}

void CSystemMenu::Save()
{
    if (host.saveOptions)
        host.saveOptions();
}

int CSystemMenu::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The casts through int16_t keep the sign: a low word of 0xFFFF becomes -1, not 65535, as
    // happens when the mouse is left of the client area.
    int x = int(int16_t(lParam & 0xFFFF));
    int y = int(int16_t((lParam >> 16) & 0xFFFF));
    // The point is kept as it was before mirroring, because ToggleModeRow must mirror it again
    // after changing the mirror setting.
    rawX_ = x;
    rawY_ = y;
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);

    if (message == kLeftDown) {
        // The tab strip covers y from T + 31 to T + 45. A press there closes the open lists even
        // when it misses the tabs; on a tab it switches the page and ends here, so the new page
        // doesn't also receive the press.
        if (y > layout.T + 30 && y < layout.T + 46) {
            CloseAllLists();
            const int tab = layout.TabAt(x, y);
            if (tab >= 0) {
                currentPage = tab;
                return kConsumed;
            }
        }
        if (layout.InWindow(x, y) && host.bringToFront)
            host.bringToFront(kPanelsWindowType);
    }
    int result = kPassed;
    switch (currentPage) {
    case 0: result = WndProcLogout(message, x, y); break;
    case 1: result = WndProcOption(message, x, y); break;
    case 2: result = WndProcMode(message, x, y); break;
    default: break;
    }
    return result == kConsumed ? kConsumed : kPassed;
}

int CSystemMenu::WndProcLogout(uint32_t message, int x, int y)
{
    const bool column = layout.InLogoutButtonColumn(x);
    const bool onLogOff = layout.OnLogOffButton(x, y);
    const bool onExit = layout.OnExitButton(x, y);
    switch (message) {
    case kMouseMove:
        if (!column) {
            logOffButtonState = exitButtonState = kPlain;
        } else {
            if (onLogOff) {
                // A pressed button stays pressed while the mouse moves within it, and leaving it
                // resets the state. A release therefore counts only if the pointer has not been
                // seen outside the button since the press.
                if (logOffButtonState != kPressed)
                    logOffButtonState = kHover;
            } else {
                logOffButtonState = kPlain;
            }
            if (onExit) {
                if (exitButtonState != kPressed)
                    exitButtonState = kHover;
            } else {
                exitButtonState = kPlain;
            }
        }
        return kPassed;
    case kLeftDown:
        if (column) {
            logOffButtonState = onLogOff ? kPressed : kPlain;
            exitButtonState = onExit ? kPressed : kPlain;
            if ((onLogOff || onExit) && host.playSound)
                host.playSound(kButtonSound);
        }
        // A press anywhere in the window is consumed, so it does not count as passed on just
        // because it missed the buttons.
        return layout.InWindow(x, y) ? kConsumed : kPassed;
    case kLeftUp:
        // Once the leave flight runs, a release can't start another countdown.
        if (host.leaveFlightRunning && host.leaveFlightRunning())
            return kPassed;
        if (column) {
            // Both decisions are taken before the next lines overwrite the pressed states they
            // depend on.
            const bool logOff = onLogOff && logOffButtonState == kPressed;
            const bool exit = onExit && exitButtonState == kPressed;
            logOffButtonState = onLogOff ? kHover : kPlain;
            exitButtonState = onExit ? kHover : kPlain;
            if (logOff)
                StartLeaveCountdown(0);
            else if (exit)
                StartLeaveCountdown(1);
        }
        return kPassed;
    default:
        return kPassed;
    }
}

int CSystemMenu::WndProcOption(uint32_t message, int x, int y)
{
    if (message != kLeftDown)
        return kPassed;
    // An open list gets the click before the rows do, since it is drawn over the rows below it.
    // The click either picks an entry or just closes the list.
    for (int row = 0; row < 8; ++row)
        if (optionListOpen[row])
            return OptionListClick(row, x, y);
    const int hit = layout.OptionRowAt(x, y);
    // No list is open at this point, so this opens the list of the clicked row. It starts at 1
    // because row 0 shows the screen size and has no option word.
    for (int row = 1; row <= 7; ++row)
        optionListOpen[row] = row == hit ? !optionListOpen[row] : 0;
    if (hit == 8) {
        if (GameOptions* options = host.options ? host.options() : nullptr) {
            ToggleLowDetail(*options, savedOptions);
            if (host.applyMapFog)
                host.applyMapFog();
            Save();
        }
    }
    return layout.InWindow(x, y) ? kConsumed : kPassed;
}

int CSystemMenu::OptionListClick(int row, int x, int y)
{
    // A negative entry means the click missed the list: nothing is stored or saved, and the list
    // still closes.
    const int k = layout.OptionListEntryAt(row, x, y);
    if (k >= 0) {
        optionChoice[row] = k;
        SetOptionEntry(row, k);
        Save();
    }
    optionListOpen[row] = 0;
    return layout.InWindow(x, y) || optionChoice[row] >= 0 ? kConsumed : kPassed;
}

void CSystemMenu::SetOptionEntry(int row, int k)
{
    int32_t* words = Words();
    // Row 0 must be kept out, because its table entry is -1 and would index before the words.
    if (words == nullptr || row < 1 || row > 7)
        return;
    const int word = kOptionRowWord[row];
    // For row 5, entry 2 stores 3 and entry 9 stores -4; the other rows store the entry number
    // itself.
    words[word] = row == 5 ? 5 - k : k;
    OptionEntryText(row, k, optionValue[row]);
    if (row == 1 && host.applyMapFog)
        host.applyMapFog();
    // Must follow the write above, because ApplyBrightness reads the brightness back from the
    // option words.
    if (row == 5)
        ApplyBrightness();
}

void CSystemMenu::ApplyBrightness()
{
    const int32_t* words = Words();
    if (words == nullptr)
        return;
    // Three colour channels of 256 entries each. The array starts as zeros and is then loaded with
    // the current ramp if the host can supply it, before FillGammaRamp works on it.
    uint16_t ramp[768] = {};
    if (host.getGammaRamp)
        host.getGammaRamp(ramp);
    FillGammaRamp(GammaRampStep(words[kOptionBrightness]), ramp);
    if (host.setGammaRamp)
        host.setGammaRamp(ramp);
}

int CSystemMenu::WndProcMode(uint32_t message, int x, int y)
{
    if (message == kMouseMove) {
        const uint16_t kind = host.unitKind ? host.unitKind() : 0;
        // The notice needs both the pointer on the row and one of the gear bits in the unit kind.
        // It is worked out again on each move, so moving off the row hides it.
        gearTooltipShown = layout.OnGearRow(x, y) && (kind & kAGearBits) != 0 ? 1 : 0;
        return kPassed;
    }
    if (message != kLeftDown)
        return kPassed;
    // As on the option page, an open list takes the click ahead of the rows.
    if (modeListOpen[0])
        return ModeListClick(0, x, y);
    if (modeListOpen[1])
        return ModeListClick(1, x, y);
    const int row = layout.ModeRowAt(x, y);
    if (row >= 0)
        ToggleModeRow(row, x, y);
    return layout.InWindow(x, y) ? kConsumed : kPassed;
}

void CSystemMenu::ToggleModeRow(int row, int, int)
{
    if (row == 0 || row == 1) {
        // The new state is read before the clear; read afterwards, it would be 1 every time and
        // the row could not toggle shut.
        const int open = !modeListOpen[row];
        std::memset(modeListOpen, 0, sizeof modeListOpen);
        modeListOpen[row] = open;
        return;
    }
    // This setting lives behind the host and not in the option words, so it works without options
    // and skips the Save below.
    if (row == 3) {
        if (host.toggleHelpWindowSetting)
            host.toggleHelpWindowSetting();
        return;
    }
    int32_t* words = Words();
    if (words == nullptr)
        return;
    switch (row) {
    case 2:
        // With a gear bit set the click can't turn the word off: it is forced to 1, and the method
        // returns before the toggle and the Save.
        if (((host.unitKind ? host.unitKind() : 0) & kAGearBits) != 0) {
            words[12] = 1;   // an A-Gear always lets the windows take the mouse
            return;
        }
        words[12] = !words[12];
        break;
    case 4: words[20] = !words[20]; break;
    case 5:
    case 6: {
        const int word = row == 5 ? kOptionMirrorMouseY : kOptionMirrorMouseX;
        words[word] = !words[word];
        // Changing the mirror setting moves the mirrored image of the same raw point. In full
        // screen the cursor is therefore placed where the click's raw point now falls, which is
        // why the toggle has to come first.
        if (host.fullScreen && host.fullScreen() && host.setCursorPos) {
            int cx = rawX_, cy = rawY_;
            if (host.mirrorPoint)
                host.mirrorPoint(&cx, &cy);
            host.setCursorPos(cx, cy);
        }
        break;
    }
    case 7: words[21] = !words[21]; break;
    case 8:
        words[22] = !words[22];
        if (host.setMusicPlayerShown)
            host.setMusicPlayerShown(words[22]);
        break;
    default: return;
    }
    Save();
}

int CSystemMenu::ModeListClick(int row, int x, int y)
{
    const int k = layout.ModeListEntryAt(row, x, y);
    int32_t* words = Words();
    if (k >= 0 && words != nullptr) {
        modeChoice[row] = k;
        if (row == 0) {
            // Entry 0 stores 1 and entry 1 stores 0, the reverse of the entry numbers, so the list
            // index can't be written directly.
            if (k == 0) {
                words[kOptionViewMode] = 1;
                // On the ground the view does not change yet; the choice is marked for take-off.
                // In the air, or when the host can't tell, it changes at once.
                if (host.craftGrounded && host.craftGrounded()) {
                    if (host.markFirstPersonOnTakeOff)
                        host.markFirstPersonOnTakeOff();
                } else if (host.setPersonView) {
                    host.setPersonView(1);
                }
            } else if (k == 1) {
                words[kOptionViewMode] = 0;
                // While first person is still marked, only the option word changes and the view
                // switch is skipped.
                const bool marked = host.firstPersonMarked && host.firstPersonMarked();
                if (!marked && host.setPersonView)
                    host.setPersonView(0);
            }
        } else {
            // Stored as a volume, not as the step; RenderMode converts it back with
            // EffectStepOfVolume.
            words[kOptionEffectVolume] = EffectVolumeOfStep(k);
        }
        Save();
    }
    modeListOpen[row] = 0;
    return layout.InWindow(x, y) ? kConsumed : kPassed;
}

// ---------------------------------------------------------------------------------------
// Countdown and game end

void CSystemMenu::StartLeaveCountdown(int mode)
{
    // These four effect states, 1000002 to 1000005, refuse the countdown without a message; an
    // open private shop refuses it with one.
    const int effect = host.effectState ? host.effectState() : 0;
    if (effect >= 1000002 && effect <= 1000005)
        return;
    if (host.privateShopOpen && host.privateShopOpen()) {
        if (host.print)
            host.print("Cannot be used while using private shop.", kRefusalColour, 0);
        return;
    }
    // Checked before the panels are closed, so an unknown mode has no side effects.
    if (mode != 0 && mode != 1)
        return;
    // The panels close first: closing them closes the open boxes, and with a countdown's box
    // that countdown (a log-off still counting when the exit is chosen) is cancelled. The
    // new countdown starts after that, so it runs and its box is the one left open.
    if (host.openRightPanel)
        host.openRightPanel(0, host.rightPanelType ? host.rightPanelType() : 0);
    if (host.openLeftPanel)
        host.openLeftPanel(0, host.leftPanelType ? host.leftPanelType() : 0);
    countdown.active = 1;
    // The countdown leads to what was chosen: a game exit is an exit whatever an earlier
    // log-off left in the flag.
    countdown.isLogOff = mode == 0 ? 1 : 0;
    countdown.startMs = host.timeMs ? host.timeMs() : 0;
    countdown.shownMs = 0;
    countdown.expireNow = 0;
    // Added last, after the flag is final, because the box text depends on whether this is a
    // log-off or an exit.
    if (host.addBox)
        host.addBox(LeaveStartText(countdown.isLogOff), kCountdownBox);
}

void CSystemMenu::StopLeaveCountdown()
{
    countdown.Stop();
}

void CSystemMenu::ForceLogOff()
{
    // Sets flags only: the next Tick passes them to Advance. Unlike StartLeaveCountdown it skips
    // the refusals, leaves the panels alone and opens no box.
    countdown.active = 1;
    countdown.isLogOff = 1;
    countdown.expireNow = 1;
}

void CSystemMenu::Tick()
{
    CTracedWindow::Tick();
    if (!countdown.active)
        return;
    char text[96];
    // Runs each frame while the countdown is active. The text buffer is used only for kCounted; on
    // expiry the leave itself begins.
    switch (countdown.Advance(host.timeMs ? host.timeMs() : 0, text, sizeof text)) {
    case LeaveCountdown::kCounted:
        if (host.setBoxText)
            host.setBoxText(text, kCountdownBox);
        break;
    case LeaveCountdown::kExpired:
        OnCountdownExpired();
        break;
    default:
        break;
    }
}

void CSystemMenu::OnCountdownExpired()
{
    if (host.print)
        host.print("Exit.", kExitColour, 0);
    // Exit and log-off share the rest of this path; the quit request is what sets an exit apart.
    if (!countdown.isLogOff && host.setQuit)
        host.setQuit();
    const int state = host.gameState ? host.gameState() : 0;
    // In the city state the message goes out at once. Elsewhere the craft first flies the leave
    // track if one can be placed, and a missing callback counts as no track.
    if (state == kCityState) {
        SendGameEnd();
    } else if (host.placeLeaveTrack && host.placeLeaveTrack() == 1) {
        // The craft follows the leave track; the end of that flight ends the game.
        if (host.startLeaveFlight)
            host.startLeaveFlight();
        if (host.saveCharacterEnv)
            host.saveCharacterEnv();
    } else {
        // Without the leave track the game ends now rather than never.
        SendGameEnd();
    }
    if (host.stopSound)
        for (int sound : {364, 361, 362, 361})
            host.stopSound(sound);
}

void CSystemMenu::SendGameEnd()
{
    // The leaving state is set at the end of this method, so a second call stops here and the
    // message is not sent twice.
    if (host.gameState && host.gameState() == kLeavingState)
        return;
    if (host.requestWindowItemList)
        host.requestWindowItemList();
    const uint16_t index = host.clientIndex ? host.clientIndex() : 0;
    // The index is sent low byte first whatever the machine's byte order: 0x0123 becomes 0x23,
    // 0x01.
    const uint8_t body[2] = {uint8_t(index & 0xFF), uint8_t(index >> 8)};
    if (host.writeField)
        host.writeField(kGameEnd, body, sizeof body);
    if (host.setGameState)
        host.setGameState(kLeavingState);
}

// ---------------------------------------------------------------------------------------
// Drawing

void CSystemMenu::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    // Input and the countdown don't depend on the canvas, so without one the menu still works but
    // draws nothing.
    if (canvas == nullptr)
        return;
    const int W = layout.W, T = layout.T;
    canvas->DrawImage("Op_Log", float(W - 211), float(T + 5));
    switch (currentPage) {
    case 0: RenderLogout(*canvas); break;
    case 1: RenderOption(*canvas); break;
    case 2: RenderMode(*canvas); break;
    default: break;
    }
}

void CSystemMenu::RenderLogout(CHudCanvas& canvas)
{
    const int W = layout.W, T = layout.T;
    canvas.DrawImage("logout", float(W - 196), float(T + 30));
    // A plain button needs no picture of its own; the hover and pressed ones are laid over the
    // page background.
    if (logOffButtonState == kHover || logOffButtonState == kPressed)
        canvas.DrawImage(logOffButtonState == kHover ? "Selover" : "Selpush", float(W - 146), float(T + 116));
    if (exitButtonState == kHover || exitButtonState == kPressed)
        canvas.DrawImage(exitButtonState == kHover ? "enover" : "enpush", float(W - 146), float(T + 144));
}

void CSystemMenu::RenderOption(CHudCanvas& canvas)
{
    const int W = layout.W, T = layout.T;
    canvas.DrawImage("option", float(W - 196), float(T + 30));
    const int32_t* words = Words();
    // Row 0 needs no option words, so it is drawn before the null test below and shows even
    // without options.
    std::snprintf(optionValue[0], sizeof optionValue[0], "%d*%d", layout.W,
                  host.screenHeight ? host.screenHeight() : 600);
    canvas.DrawTextLine(kSlotValue, float(W - 98), float(T + 68), optionValue[0], kWhite);
    if (words == nullptr)
        return;
    for (int row = 1; row <= 7; ++row) {
        const int32_t value = words[kOptionRowWord[row]];
        char text[32];
        float x = float(W - 75);
        const bool effectRow = row == 6 || row == 7;
        // A missing capability callback counts as unsupported. Row 6 asks for capability 0 and row
        // 7 for capability 1.
        const bool supported = !effectRow || (host.shaderCapability && host.shaderCapability(row - 6));
        if (!supported) {
            std::snprintf(text, sizeof text, "Not supported");
            // Words start 23 pixels further left than numbers, which leaves room for the longer
            // text.
            x = float(W - 98);
        } else if (effectRow && value == 0) {
            std::snprintf(text, sizeof text, "Not used");
            x = float(W - 98);
        } else {
            Format(text, value);
        }
        canvas.DrawTextLine(kSlotValue + row, x, float(T + 68 + 20 * row), text, kWhite);
    }
    for (int row = 0; row < 8; ++row) {
        if (!optionListOpen[row])
            continue;
        const bool effectRow = row == 6 || row == 7;
        if (!effectRow || (host.shaderCapability && host.shaderCapability(row - 6))) {
            for (int k = 0; k < 10; ++k) {
                // The list begins 13 pixels below its row's text and steps by 13: entry 4 of row 2
                // lies at T + 81 + 40 + 52 = T + 173.
                const float y = float(T + 81 + 20 * row + 13 * k);
                char text[32];
                OptionEntryText(row, k, text);
                canvas.DrawImage("s_combo", float(W - 98), y);
                const bool notUsed = effectRow && k == 0;
                canvas.DrawTextLine(kSlotList + k, float(notUsed ? W - 98 : W - 75), y, text, kListColour);
            }
        }
        break;   // only the first open list
    }
    if (words[kOptionEffectReduction] == 1)
        canvas.DrawImage("CHECK", float(W - 48), float(T + 232));
}

void CSystemMenu::RenderMode(CHudCanvas& canvas)
{
    const int W = layout.W, T = layout.T;
    canvas.DrawImage("mode", float(W - 196), float(T + 30));
    const int32_t* words = Words();
    if (words == nullptr)
        return;
    canvas.DrawTextLine(kSlotValue, float(W - 85), float(T + 71), words[kOptionViewMode] == 1 ? "1_ST" : "3_RD",
                        kWhite);
    const int step = EffectStepOfVolume(words[kOptionEffectVolume]);
    // A negative step stands for a volume with no matching step, and the value is then left blank.
    if (step >= 0) {
        char text[32];
        Format(text, step);
        canvas.DrawTextLine(kSlotValue + 1, float(W - 75), float(T + 91), text, kWhite);
    }
    if (modeListOpen[0]) {
        const char* const views[2] = {"1_ST", "3_RD"};
        for (int k = 0; k < 2; ++k) {
            const float y = float(T + 84 + 13 * k);
            canvas.DrawImage("s_combo", float(W - 98), y);
            canvas.DrawTextLine(kSlotList + k, float(W - 88), y, views[k], kListColour);
        }
    } else if (modeListOpen[1]) {
        for (int k = 0; k < 10; ++k) {
            const float y = float(T + 104 + 13 * k);
            char text[32];
            Format(text, k);
            canvas.DrawImage("s_combo", float(W - 98), y);
            canvas.DrawTextLine(kSlotList + k, float(W - 75), y, text, kListColour);
        }
    }
    // The first mark shows for a gear even while word 12 is still 0, matching ToggleModeRow, which
    // forces that word to 1 on a click.
    const bool gear = ((host.unitKind ? host.unitKind() : 0) & kAGearBits) != 0;
    const bool marks[7] = {words[12] != 0 || gear,
                           host.helpWindowSetting ? host.helpWindowSetting() != 0 : false,
                           words[20] != 0,
                           words[19] != 0,
                           words[18] != 0,
                           words[21] != 0,
                           words[22] != 0};
    // Mark j belongs to mode row j + 2, since rows 0 and 1 show values instead. Row 5 is mark 3,
    // at T + 111 + 60 = T + 171. A new row must keep this order.
    for (int j = 0; j < 7; ++j)
        if (marks[j])
            canvas.DrawImage("CHECK", float(W - 48), float(T + 111 + 20 * j));
    if (gearTooltipShown) {
        // Estimates the width at 6.5 pixels a character: the notice has 24, giving 156.
        const int width = int(6.5f * float(std::strlen(kGearNotice)));
        if (host.drawTooltipFrame)
            host.drawTooltipFrame(W - 319, T + 103, width);
        // Drawn after the frame so that the text lies on top of it.
        canvas.DrawTextLine(kSlotTooltip, float(W - 319), float(T + 103), kGearNotice, kTooltipColour);
    }
}
