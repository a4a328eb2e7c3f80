// The chat bar along the bottom edge (side-menu button, input bar, language and frame
// toggle), the side menu's filter, voice-chat and FAQ rows, and the facility shortcut.
#include "windows/community/ChatWindow.h"

#include "interface/HudCanvas.h"

#include <cstdio>

namespace {

// Message id under which ToggleFilter sends the one-byte mask built by ChannelFlags.
constexpr uint16_t kChatChangeChatFlag = 0x810C;
constexpr int kVoiceWindowType = 11;
constexpr int kFaqWindowType = 10;

// Both ends are excluded: Inside(x, 4, 25) accepts 5 to 24, and two areas that share a bound leave
// that pixel to neither.
bool Inside(int v, int low, int high)
{
    return v > low && v < high;
}

// Side-menu row b: x inside (3, 153), y inside (H - 18b - 46, H - 18b - 28).
bool InRow(int x, int y, int H, int b)
{
    // With H = 600, row 0 takes y 555 to 571 and row 1 takes 537 to 553. RenderSideButtons places
    // its images by the same H - 18 * b - 46, so drawing and hit test must change together.
    return Inside(x, 3, 153) && Inside(y, H - 18 * b - 46, H - 18 * b - 28);
}

} // namespace

// Starts with every bit set and clears one bit for a kind that is switched off. With just kSell
// and kMap off, 0xFF loses 0x02 and 0x04 and the result is 0xF9.
uint8_t CChatWindow::ChannelFlags() const
{
    // System lines (kind 0) have no channel; bits 0x01, 0x08, 0x40 and 0x80 stay set.
    uint8_t flags = 0xFF;
    if (kindFlags[kFormation] == 0)
        flags &= uint8_t(~0x20);
    if (kindFlags[kBrigade] == 0)
        flags &= uint8_t(~0x10);
    if (kindFlags[kSell] == 0)
        flags &= uint8_t(~0x02);
    if (kindFlags[kMap] == 0)
        flags &= uint8_t(~0x04);
    return flags;
}

bool CChatWindow::ShortcutActive() const
{
    // A missing hook counts as not hidden, so the shortcut then depends on the window's own state
    // alone.
    if (host.shortcutHidden && host.shortcutHidden() != 0)
        return false;
    return Shown() && GetState() != 8;
}

void CChatWindow::DrawBar()
{
    // The canvas must already be set here. The images are placed from the bottom edge, and the hit
    // tests in BarHover, BarPress and BarRelease repeat these offsets.
    const int H = ScreenHeight();
    char name[16];
    std::snprintf(name, sizeof name, "c_nme%d", sideButtonState);
    canvas->DrawImage(name, 4.0f, float(H - 27));
    canvas->DrawImage("c_nbar", 25.0f, float(H - 27));
    const int mode = host.imeMode ? host.imeMode() : 1;
    // The mode is clamped to 1 to 4 because it becomes part of an image name: 0 gives lang_1 and 7
    // gives lang_4.
    std::snprintf(name, sizeof name, "lang_%d", mode < 1 ? 1 : mode > 4 ? 4 : mode);
    canvas->DrawImage(name, 224.0f, float(H - 27));
    std::snprintf(name, sizeof name, "c_npop%d", frameToggleState);
    canvas->DrawImage(name, 245.0f, float(H - 27));
}

void CChatWindow::DrawShortcut()
{
    if (!ShortcutActive())
        return;
    char name[16];
    // The state completes the image name: 0 is the pointer resting on the button, 1 the button
    // held down, 3 the pointer elsewhere.
    std::snprintf(name, sizeof name, "shbtn100%d", shortcutState);
    canvas->DrawImage(name, float(ScreenWidth() - 68), float(ScreenHeight() - shortcutOffset - 61));
}

void CChatWindow::RenderSideButtons()
{
    if (canvas == nullptr)
        return;
    const int H = ScreenHeight();
    char name[16];
    canvas->BeginBatch();
    // The row number is also the index into kindFlags, so row b shows and switches kind b. The
    // check mark is drawn after the row image so that it lies on top.
    for (int b = 0; b < 5; ++b) {
        std::snprintf(name, sizeof name, "c_nli%d", b);
        canvas->DrawImage(name, 3.0f, float(H - 18 * b - 46));
        if (kindFlags[b] == 1)
            canvas->DrawImage("c_nchk", 13.0f, float(H - 18 * b - 46));
    }
    const int voice = host.voiceState ? host.voiceState() : 0;
    std::snprintf(name, sizeof name, voice != 0 ? "c_vof%d" : "c_von%d", voiceRowState);
    // 136 and 154 are 18 * b + 46 for b = 5 and b = 6, which keeps these two rows in line with
    // InRow.
    canvas->DrawImage(name, 3.0f, float(H - 136));
    std::snprintf(name, sizeof name, "c_nfa%d", rowState[1]);
    canvas->DrawImage(name, 3.0f, float(H - 154));
    canvas->EndBatch();
}

// Recomputes the hover looks from the pointer position. While the window is suspended, the
// shortcut and the rows keep their last state, but the frame toggle and side button fall back to
// 0.
void CChatWindow::BarHover(int x, int y)
{
    const int W = ScreenWidth(), H = ScreenHeight();
    const bool suspended = Suspended();
    if (!suspended) {
        if (ShortcutActive()) {
            const int top = H - shortcutOffset - 61;
            shortcutState = Inside(x, W - 68, W - 3) && Inside(y, top, top + 19) ? (shortcutPressed ? 1 : 0) : 3;
        }
        // The voice row is drawn from voiceRowState, not from rowState[0], so both have to be set
        // together. It is cleared first so that a closed side menu leaves no highlight behind.
        voiceRowState = 0;
        if (sideMenuOpen)
            for (int b = 5; b <= 7; ++b) {
                const bool in = InRow(x, y, H, b);
                rowState[b - 5] = in ? 1 : 0;
                if (in && b == 5)
                    voiceRowState = 1;
            }
    }
    const bool strip = Inside(y, H - 27, H - 5);
    frameToggleState = !suspended && Inside(x, 245, 260) && Inside(y, H - 27, H - 6) ? 1 : 0;
    // A held button shows 2. Otherwise 0 rises to 1 on entry and a state already set is kept until
    // the pointer leaves.
    if (!suspended && strip && Inside(x, 4, 25))
        sideButtonState = sideButtonPressed ? 2 : (sideButtonState == 0 ? 1 : sideButtonState);
    else
        sideButtonState = 0;
}

// Flips one kind, stores it as option word 13 + row (row 4 is word 17), saves, then reports the
// channels. Row 0 has no channel bit, so its toggle sends an unchanged mask.
void CChatWindow::ToggleFilter(int row)
{
    kindFlags[row] = kindFlags[row] ? 0 : 1;
    if (host.setOptionWord)
        host.setOptionWord(13 + row, kindFlags[row]);
    if (host.saveOptions)
        host.saveOptions();
    // Built after the flip, so the message carries the new setting.
    const uint8_t flags = ChannelFlags();
    if (host.writeImMessage)
        host.writeImMessage(kChatChangeChatFlag, &flags, 1);
}

// One step of the press order: 1 the shortcut, 2 the frame toggle and language buttons,
// 3 the side button and the side-menu rows.
int CChatWindow::BarPress(int x, int y, int step)
{
    const int W = ScreenWidth(), H = ScreenHeight();
    const bool strip = Inside(y, H - 27, H - 5);
    if (step == 1) {
        if (!ShortcutActive())
            return kPassed;
        const int top = H - shortcutOffset - 61;
        if (!(Inside(x, W - 65, W) && Inside(y, top, top + 19)))
            return kPassed;
        // On land the press is consumed even when a trade partner is set, but then the button is
        // not marked as pressed, and BarRelease will not open the facility.
        if (host.isLanded && host.isLanded() != 0) {
            if (!(host.tradePartnerSet && host.tradePartnerSet() != 0)) {
                shortcutState = 1;
                shortcutPressed = 1;
            }
            return kConsumed;
        }
        shortcutState = 3;
        return kPassed;
    }
    if (step == 2) {
        // This area ends at x 259 and starts at 246, while the language button accepts 225 to 245,
        // so one press cannot match both.
        if (Inside(x, 245, 260) && Inside(y, H - 27, H - 6)) {
            frameToggleState = 2;
            framed = framed ? 0 : 1;
            sideMenuOpen = 0;
            return kConsumed;
        }
        if (strip && Inside(x, 224, 246)) {
            languagePressed = 1;
            return kConsumed;
        }
        return kPassed;
    }
    // Either condition is enough to allow the side button. With both hooks missing it stays
    // locked.
    const bool allowed = (host.characterMode && host.characterMode() != 0) || (host.shipBusy && host.shipBusy() != 0);
    if (strip && Inside(x, 4, 25) && allowed) {
        sideButtonPressed = 1;
        sideButtonState = 2;
        return kConsumed;
    }
    if (!sideMenuOpen)
        return kPassed;
    for (int b = 0; b < 5; ++b)
        if (InRow(x, y, H, b)) {
            ToggleFilter(b);
            return kConsumed;
        }
    // These rows act on release: the 2 stored here is what BarRelease looks for. The filter rows
    // above act at once on the press.
    for (int b = 5; b <= 7; ++b)
        if (InRow(x, y, H, b)) {
            rowState[b - 5] = 2;
            if (b == 5)
                voiceRowState = 2;
            return kConsumed;
        }
    // A press that hit no row closes the menu, yet is passed on so that whatever lies under the
    // pointer can still react.
    sideMenuOpen = 0;
    return kPassed;
}

int CChatWindow::BarRelease(int x, int y, int step)
{
    const int W = ScreenWidth(), H = ScreenHeight();
    const bool strip = Inside(y, H - 27, H - 5);
    if (step == 1) {
        const int top = H - shortcutOffset - 61;
        // The flag is copied and then cleared before the tests, so letting go away from the button
        // also ends the press without opening anything.
        const bool pressed = shortcutPressed != 0;
        shortcutPressed = 0;
        if (ShortcutActive() && pressed && Inside(x, W - 65, W) && Inside(y, top, top + 19)) {
            OpenFacilityShortcut();
            shortcutState = 0;
            return kConsumed;
        }
        if (languagePressed && strip && Inside(x, 224, 246)) {
            languagePressed = 0;
            if (host.resetImeMode)
                host.resetImeMode();
            return kConsumed;
        }
        return kPassed;
    }
    // The same condition as in BarPress, asked again because it may have changed while the button
    // was held.
    const bool allowed = (host.characterMode && host.characterMode() != 0) || (host.shipBusy && host.shipBusy() != 0);
    if (strip && Inside(x, 4, 25) && allowed) {
        if (sideButtonPressed) {
            if (host.bringToFront)
                host.bringToFront(kSideButtonsType);
            sideMenuOpen = sideMenuOpen ? 0 : 1;
        }
        sideButtonState = 1;
    }
    sideButtonPressed = 0;
    frameToggleState = 0;
    if (!sideMenuOpen)
        return kPassed;
    // Needs both the press mark and a release over the same row, so a press that began elsewhere
    // does nothing here.
    if (InRow(x, y, H, 5) && rowState[0] == 2) {
        // Refused before the window is touched; the side menu stays open.
        if (host.privateShopOpen && host.privateShopOpen() != 0) {
            AddLine(kSystem, "Cannot be used while using private shop.", 0x00FFF6, nullptr, nullptr);
            return kConsumed;
        }
        if (host.bringToFront)
            host.bringToFront(kVoiceWindowType);
        // A result of 1 means the window has just been shown; a missing hook counts as not shown.
        const int shownNow = host.toggleVoiceWindow ? host.toggleVoiceWindow() : 0;
        if (shownNow == 1) {
            voiceRowState = 0;
            if (host.setWindowOpen)
                host.setWindowOpen(1);
            int stillShown = 1;
            if (host.voiceState && host.voiceState() != 0) {
                // A running voice chat ends instead; its window stays closed.
                if (host.setVoiceWindowShown)
                    host.setVoiceWindowShown(0);
                stillShown = 0;
                CloseGroupVoiceChat();
            }
            if (stillShown && host.playSound)
                host.playSound(81);
        } else if (host.setWindowOpen) {
            host.setWindowOpen(0);
        }
        sideMenuOpen = 0;
        return kConsumed;
    }
    if (InRow(x, y, H, 6) && rowState[1] == 2) {
        if (host.bringToFront)
            host.bringToFront(kFaqWindowType);
        // The toggle's result is handed straight to setWindowOpen, so 0 reports the window as
        // closed.
        const int shownNow = host.toggleFaqWindow ? host.toggleFaqWindow() : 0;
        if (host.setWindowOpen)
            host.setWindowOpen(shownNow);
        sideMenuOpen = 0;
        return kConsumed;
    }
    // The last row just closes the menu, and the release is still passed on.
    if (InRow(x, y, H, 7) && rowState[2] == 2)
        sideMenuOpen = 0;
    return kPassed;
}

// Asks for the building list unless the state is 9, then tries to open the facility at once. A
// failed try, or a missing hook, leaves facilityPending set for OpenPendingFacility.
void CChatWindow::OpenFacilityShortcut()
{
    if (GetState() != 9 && host.requestBuildingList)
        host.requestBuildingList();
    // The building list may still be on its way: the tick tries again every frame.
    if (!(host.openFacility && host.openFacility()))
        facilityPending = 1;
}

// Repeats the opening without asking for the list again. The pending mark is cleared on success
// alone, so a failed try leaves it for the next call.
void CChatWindow::OpenPendingFacility()
{
    if (host.openFacility && host.openFacility())
        facilityPending = 0;
}
