/*
 * Takes the lines the client prints, files them by kind into a scrollable buffer, a notice text or
 * per-partner whisper windows, and draws them with the typing strip through a borrowed canvas.
 * AddLine is the way in for printed lines; the buffer, the row timers and the scroll thumb it
 * updates are what Render later reads. WndProc offers a message to the whisper windows first, then
 * sends text, keys and mouse input to their handlers, which change the same framed, thumb and
 * inputActive state. Hit tests and drawing repeat the same pixel offsets, so a change to one needs
 * the same change in the other. Unbound host hooks fall back to defaults or are skipped.
 */
#include "windows/community/ChatWindow.h"

#include "core/services/TextLayout.h"
#include "interface/HudCanvas.h"
#include "windows/community/WhisperWindow.h"
#include "windows/community/ChatMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cctype>

CChatWindow* g_pChatWindow = nullptr;

namespace {

using namespace chatmsg;
// Scan code 0x14 (T), repeat count 1, not auto-repeated.
constexpr intptr_t kFrameToggleKey = 0x140001;

// Canvas text slots of the chat window.
constexpr int kInputSlot = 3000;
// The slot ranges must not overlap: help pieces take 3010 to 3029, chat rows start at 3100, and
// RouteWhisper gives out whisper slots from 4000 up.
constexpr int kNoticeSlot = 3001;
constexpr int kInfluenceSlot = 3002;
constexpr int kHelpSlot = 3010;
constexpr int kHelpLines = 20;
constexpr int kLineSlot = 3100;

constexpr uint32_t kNoticeColour = 0x00FFA8;
constexpr uint32_t kInfluenceColour = 0xFFFF00;

// The stored prefix bytes that survive an editor reset.
bool IsKeptPrefix(char c)
{
    return c == '~' || c == '@' || c == '#' || c == '!' || c == '$' || c == '&';
}

// Character names compared over their 20 bytes, ignoring the case of ASCII letters.
bool SameName(const char* a, const char* b)
{
    // A name may fill all 20 bytes without a terminator, so the loop is bounded by the count.
    // Names that agree over 20 bytes are equal even if one goes on.
    for (int i = 0; i < 20; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        // Both names end here. Stopping keeps bytes after the terminator out of the comparison and
        // the reads inside shorter strings.
        if (ca == 0)
            return true;
    }
    return true;
}

// Copies at most `limit` bytes and leaves room for a terminator, so `size` must be at least 1. The
// target is cleared first: a null text empties it, and `text` must not point into `to`.
void CopyCut(char* to, size_t size, const char* text, size_t limit)
{
    std::memset(to, 0, size);
    if (text == nullptr)
        return;
    const size_t length = std::min(std::strlen(text), std::min(limit, size - 1));
    std::memcpy(to, text, length);
}

} // namespace

CChatWindow::CChatWindow(CNodeBase* parent) : CUiWindow(parent)
{
    g_pChatWindow = this;
}

CChatWindow::~CChatWindow()
{
    whisperWindows.clear();
    // The pointer is cleared only if it still names this window, so destroying an older window
    // does not unregister a newer one.
    if (g_pChatWindow == this)
        g_pChatWindow = nullptr;
}

int CChatWindow::ScreenWidth() const
{
    return canvas != nullptr ? canvas->ScreenWidth() : 800;
}

int CChatWindow::ScreenHeight() const
{
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

int CChatWindow::GetState() const
{
    // Without the hook the state reads 7, which takes the ordinary layout; the code here singles
    // out only state 9.
    return host.gameState ? host.gameState() : 7;
}

bool CChatWindow::Shown() const
{
    return host.interfaceShown ? host.interfaceShown() != 0 : true;
}

bool CChatWindow::Suspended() const
{
    return host.windowInputSuspended && host.windowInputSuspended() != 0;
}

// The window hangs from its bottom edge, so a larger height moves the top up. With height 120 on a
// 600 pixel screen the top is 436, or 391 in state 9. Render computes the same values itself; the
// two must stay equal or clicks miss what is drawn.
int CChatWindow::Top() const
{
    return GetState() == 9 ? ScreenHeight() - height - 89 : ScreenHeight() - height - 44;
}

// Only the first five flags are loaded; the later kinds keep what they had. Voice errors have no
// option word of their own and follow the system flag in AddLine.
int32_t CChatWindow::InitDeviceObjects()
{
    // Kinds 0..4 follow the option words 13..17.
    if (host.optionWord)
        for (int kind = 0; kind < 5; ++kind)
            kindFlags[kind] = host.optionWord(13 + kind);
    return 0;
}

// A 600 pixel high screen gives 600 / 2 / 15 = 20 line texts, which covers the tallest frame,
// since resizing stops at half the screen. SetFonts notices a changed count and sets the fonts
// again.
int32_t CChatWindow::RestoreDeviceObjects()
{
    // One line text per 15 pixels of half the screen; the fade starts again.
    lineTextCount = int(unsigned(ScreenHeight()) / 2u / 15u);
    // Index 0 is the lowest row. Higher rows start with less time, so the compact view fades from
    // the top down.
    const float timers[6] = {10.0f, 9.0f, 8.0f, 7.0f, 6.0f, 5.0f};
    std::copy(timers, timers + 6, lineTimers);
    for (auto& window : whisperWindows)
        window->RestoreDeviceObjects();
    return 0;
}

int32_t CChatWindow::InvalidateDeviceObjects()
{
    for (auto& window : whisperWindows)
        window->InvalidateDeviceObjects();
    return 0;
}

int32_t CChatWindow::DeleteDeviceObjects()
{
    // Forgetting the canvas makes the next SetFonts run in full even if the same canvas object
    // comes back.
    fontCanvas_ = nullptr;
    for (auto& window : whisperWindows) {
        window->InvalidateDeviceObjects();
        window->DeleteDeviceObjects();
    }
    whisperWindows.clear();
    return 0;
}

// ---- Filing ----

void CChatWindow::MoveTimers()
{
    // Runs from the far end so that a timer is copied before it is overwritten. The lowest row
    // then starts again at 10 seconds.
    for (int i = 5; i > 0; --i)
        lineTimers[i] = lineTimers[i - 1];
    lineTimers[0] = 10.0f;
}

void CChatWindow::FileLine(const char* text, uint32_t colour)
{
    MoveTimers();
    buffer.Add(text, colour);
}

// The track is height - 56 long and the thumb is counted from the window's top, hence the added
// 18. At height 120 the thumb moves between 18 and 82 and six rows are visible.
int CChatWindow::ThumbForView() const
{
    return buffer.ThumbOffset(height - 56, (height - 18) / 15) + 18;
}

void CChatWindow::RecomputeThumb()
{
    thumb = ThumbForView();
}

void CChatWindow::AddLine(int kind, const char* text, uint32_t colour, const char* whisperPartner,
                          const char* whisperSender)
{
    if (text == nullptr)
        text = "";
    // The record of printed lines keeps the newest few hundred: a long session prints lines
    // without end, and the older half is dropped at once so that trimming stays cheap.
    if (lines.size() >= 2 * kRecordedLines)
        lines.erase(lines.begin(), lines.begin() + kRecordedLines);
    // Recorded before the kind is checked, so a line of an unknown kind is kept too. The overload
    // taking whisperData writes to lines.back() right after this call and relies on this entry
    // being the last one.
    lines.push_back({kind, text, colour, whisperPartner != nullptr ? whisperPartner : "", 0,
                     whisperSender != nullptr ? whisperSender : ""});
    // Also guards the kindFlags index below.
    if (kind < 0 || kind >= kKinds)
        return;
    switch (kind) {
    // Region and cash lines ignore the kind flags, so the filters cannot hide them.
    case kRegion:
    case kCash:
        FileLine(text, colour);
        break;
    // The line goes into the main chat whatever RouteWhisper decides, including when no whisper
    // window could be made for it.
    case kWhisper:
        RouteWhisper(text, colour, whisperPartner, whisperSender);
        FileLine(text, colour);
        break;
    case kVoiceError:
        // The fade restarts even when system lines are not filed.
        MoveTimers();
        if (kindFlags[kSystem] == 1)
            buffer.Add(text, colour);
        break;
    // Help text is not filed in the buffer; it only appears as the wrapped notice set up below.
    case kHelp:
        break;
    default:
        if (kindFlags[kind] == 1)
            FileLine(text, colour);
        break;
    }
    // Notice and help share one text and one timer, so the later one replaces the earlier;
    // helpShown tells DrawNotices how to lay it out. A notice is a single line cut at 84 bytes,
    // while help may fill the buffer because it is wrapped. The timers move here even if the
    // notice's own flag kept it out of the buffer.
    if (kind == kNotice) {
        helpShown = 0;
        CopyCut(notice, sizeof notice, text, 84);
        noticeTimer = 20.0f;
        MoveTimers();
    } else if (kind == kHelp) {
        helpShown = 1;
        CopyCut(notice, sizeof notice, text, sizeof notice - 1);
        noticeTimer = 20.0f;
    } else if (kind == kInfluence) {
        CopyCut(influence, sizeof influence, text, 84);
        influenceTimer = 20.0f;
        MoveTimers();
    }
    // While the player drags the thumb, a new line must not pull it away from the mouse.
    if (!thumbDragging)
        RecomputeThumb();
}

// Bypasses AddLine: the text is neither recorded in `lines` nor does it restart the row fade or
// move the thumb.
void CChatWindow::AddShownLine(const std::string& text)
{
    buffer.Add(text.c_str(), 0xFFFFFF);
}

// Walks from the view line towards older ones and includes the oldest. The end has to be tested by
// index because stepping older does not stop by itself, and the empty buffer is handled first
// because it has no line to start from.
std::vector<const char*> CChatWindow::ShownLines() const
{
    std::vector<const char*> texts;
    if (buffer.Count() == 0)
        return texts;
    for (int index = buffer.ViewIndex();; index = CChatLineBuffer::Older(index)) {
        texts.push_back(buffer.TextAt(index));
        if (index == buffer.OldestIndex())
            break;
    }
    return texts;
}

// Returns 1 when a window was removed and 0 when none could be. Open windows and `keep` are passed
// over: with serials 5, 9 and an open window at 3, the one at 5 goes. Pointers to the removed
// window are invalid afterwards.
int CChatWindow::DropWhisperWindowFor(CWhisperWindow* keep)
{
    // The minimised window whose last line is oldest makes room; none: no room.
    auto oldest = whisperWindows.end();
    for (auto it = whisperWindows.begin(); it != whisperWindows.end(); ++it)
        if (!(*it)->open && it->get() != keep &&
            (oldest == whisperWindows.end() || (*it)->lastLineSerial < (*oldest)->lastLineSerial))
            oldest = it;
    if (oldest == whisperWindows.end())
        return 0;
    (*oldest)->InvalidateDeviceObjects();
    (*oldest)->DeleteDeviceObjects();
    whisperWindows.erase(oldest);
    return 1;
}

void CChatWindow::RouteWhisper(const char* text, uint32_t colour, const char* addressee, const char* sender)
{
    if (text == nullptr || addressee == nullptr || sender == nullptr)
        return;
    // Both names go into zero-filled 20 byte arrays so that the memcmp below can compare them
    // whole. A name of exactly 20 bytes has no terminator here.
    char own[20] = {};
    if (host.ownName) {
        const std::string name = host.ownName();
        std::memcpy(own, name.data(), std::min(name.size(), sizeof own));
    }
    char from[20] = {};
    std::memcpy(from, sender, strnlen(sender, sizeof from));
    auto findPartner = [this](const char* name) -> CWhisperWindow* {
        for (auto& window : whisperWindows)
            if (SameName(window->partnerName, name))
                return window.get();
        return nullptr;
    };
    // A running number rather than a time: DropWhisperWindowFor only needs to know which window
    // had its line earlier.
    const uint64_t serial = ++whisperSerial;
    // The player's own whisper comes back: only an open conversation shows it.
    if (std::memcmp(own, from, sizeof own) == 0) {
        // The player's own line belongs to the addressee's window. If there is none, no window is
        // made for it.
        if (CWhisperWindow* window = findPartner(addressee)) {
            window->AddLine(text, colour);
            window->lastLineSerial = serial;
        }
        return;
    }
    if (host.isRejected && host.isRejected(sender))
        return;
    if (CWhisperWindow* window = findPartner(sender)) {
        window->AddLine(text, colour);
        window->lastLineSerial = serial;
        return;
    }
    // At the limit a minimised window has to go first. If all of them are open, the whisper gets
    // no window of its own.
    if (int(whisperWindows.size()) >= kMaxWhisperWindows && !DropWhisperWindowFor(nullptr))
        return;
    auto window = std::make_unique<CWhisperWindow>(this);
    std::memcpy(window->partnerName, from, sizeof from);
    window->SetArchive(archive_);
    // Blocks of 40 text slots: 4000, 4040 and so on up to 5960, after which the numbering starts
    // again at 4000.
    window->slotBase = 4000 + 40 * (nextWhisperSlots++ % 50);
    window->InitDeviceObjects();
    window->RestoreDeviceObjects();
    // Puts the new window behind the existing ones: with three windows keyed 0 to 2 it gets 3.
    window->zKey = int(whisperWindows.size());
    // Asked only when a window is made, because reading the flag clears it; a whisper for an
    // existing window leaves it set.
    if (host.takeOpenWhisperFlag && host.takeOpenWhisperFlag()) {
        window->open = 1;
        window->focus = 1;
        window->barPressed = 1;
    }
    // The owning pointer is moved into the vector and the vector is then sorted, so the window is
    // reached through its own address, which neither step changes.
    CWhisperWindow* made = window.get();
    whisperWindows.push_back(std::move(window));
    std::stable_sort(whisperWindows.begin(), whisperWindows.end(),
                     [](const auto& a, const auto& b) { return a->zKey < b->zKey; });
    made->AddLine(text, colour);
    made->lastLineSerial = serial;
}

// Empties what is shown, but not `lines`, the record of printed lines.
void CChatWindow::ClearAll()
{
    for (auto& window : whisperWindows) {
        window->InvalidateDeviceObjects();
        window->DeleteDeviceObjects();
    }
    whisperWindows.clear();
    buffer.Clear();
    std::fill(lineTimers, lineTimers + 6, 0.0f);
}

void CChatWindow::CancelInput()
{
    // Without this check a click elsewhere would switch off text input and reset the shared editor
    // while another field is using them.
    if (!inputActive)
        return;
    inputActive = 0;
    if (host.setTextInputActive)
        host.setTextInputActive(0);
    if (host.resetEditor)
        host.resetEditor();
    std::memset(inputLine, 0, kInputLimit);
}

// ---- Tick and drawing ----

void CChatWindow::Tick()
{
    const float dt = host.elapsed ? host.elapsed() : 0.0f;
    // The fade stands still while the player types, so the compact lines stay readable. The notice
    // and influence timers go on running.
    if (!inputActive)
        for (float& timer : lineTimers)
            timer -= dt;
    for (auto& window : whisperWindows)
        window->Tick();
    if (noticeTimer > 0.0f)
        noticeTimer -= dt;
    if (influenceTimer > 0.0f)
        influenceTimer -= dt;
    // Tried again on each tick for as long as the request stays pending.
    if (facilityPending)
        OpenPendingFacility();
}

void CChatWindow::Render()
{
    // The placement is worked out before the canvas check, so shortcutOffset is current even when
    // nothing can be drawn. After BeginBatch there must be no early return, or EndBatch is
    // skipped.
    const int H = ScreenHeight();
    const int state = GetState();
    // 1. Placement.
    int top;
    if (state == 9) {
        shortcutOffset = 45;
        top = H - height - 89;
        if (host.showInterface)
            host.showInterface();
    } else {
        const int map = host.mapIndex ? host.mapIndex() : 0;
        const bool avatar = host.characterMode && host.characterMode();
        shortcutOffset = avatar && map != 1001 && map != 1002 ? 32 : 0;
        top = H - height - 44;
    }
    if (canvas == nullptr)
        return;
    SetFonts();
    const bool shown = Shown();
    canvas->BeginBatch();
    // 2, 3. A hidden interface keeps only the typing strip.
    if (!shown && inputActive)
        canvas->DrawImage("Chatmage", 5.0f, float(H - 24), 0xFFFFFFFF, nullptr, 194.0f, 18.0f);
    // Hiding the interface closes the frame for good: it does not reopen by itself when the
    // interface returns.
    if (!shown)
        framed = 0;
    // 4, 5. Frame and bar.
    if (framed)
        DrawFrame(0, top, width, height);
    if (shown) {
        DrawBar();
        if (framed) {
            char name[16];
            std::snprintf(name, sizeof name, "c_down0%d", collapseState);
            canvas->DrawImage(name, float(width - 9), float(top + 4));
            canvas->DrawImage("Chatmage", 5.0f, float(top + 4));
        }
    }
    // 6. The input line.
    if (inputActive) {
        // Two bytes more than the line: one for the underscore that serves as the cursor, one for
        // the terminator.
        char text[kInputBytes + 2];
        std::snprintf(text, sizeof text, "%s_", inputLine);
        canvas->DrawTextLine(kInputSlot, shown ? 31.0f : 6.0f, float(H - 24), text, kInputColour);
    }
    // 7. Notices and lines.
    const int base = state == 9 ? top + height : H - 40;
    chatAreaHeight = framed ? height : 90;
    // Notices are drawn under this condition too, so they appear only once the buffer holds a
    // line.
    if (buffer.Count() > 0) {
        DrawNotices(framed ? top : base, base);
        DrawLines(top);
    }
    // 8. The shortcut. The application draws the candidate list of this strip (owner 0)
    // itself, after the interface.
    DrawShortcut();
    canvas->EndBatch();
}

// The chat's texts are outlined so that they read over the world, in textures wide enough
// for the widest framed window.
void CChatWindow::SetFonts()
{
    // Fonts are set again only when the canvas or the number of line texts changes, not on each
    // frame.
    if (fontCanvas_ == canvas && fontLines_ == lineTextCount)
        return;
    fontCanvas_ = canvas;
    fontLines_ = lineTextCount;
    for (int slot : {kInputSlot, kNoticeSlot, kInfluenceSlot})
        canvas->SetTextFont(slot, 9, 4, 1, 1024, 32);
    for (int i = 0; i < kHelpLines; ++i)
        canvas->SetTextFont(kHelpSlot + i, 9, 4, 1, 1024, 32);
    for (int i = 0; i < lineTextCount; ++i)
        canvas->SetTextFont(kLineSlot + i, 9, 4, 1, 1024, 32);
}

void CChatWindow::DrawNotices(int top, int base)
{
    const bool showNotice = noticeTimer > 0.0f;
    if (showNotice && !helpShown) {
        // In the compact view the sixth row lies at base - 90, so the notice at base - 120 and the
        // influence text at base - 135 stay clear of the lines.
        canvas->DrawTextLine(kNoticeSlot, 5.0f, float(framed ? top - 15 : base - 120), notice, kNoticeColour);
    } else if (showNotice && helpShown) {
        TextList pieces;
        WrapTextByWidth(notice, 280, pieces, [this](const char* t) { return canvas->TextWidth(t); });
        const int n = int(pieces.size());
        // In the compact view the `top` parameter holds the base line, so the real window top is
        // fetched. Pieces stack upwards from it: three of them lie 45, 30 and 15 pixels above.
        const int anchor = framed ? top : Top();
        for (int i = 0; i < n; ++i)
            canvas->DrawTextLine(kHelpSlot + std::min(i, kHelpLines - 1), 5.0f, float(anchor - 15 * (n - i)), pieces[i].c_str(),
                                 kNoticeColour);
    }
    // Wrapped help grows up through this place, so the influence text waits until the help is
    // gone.
    if (influenceTimer > 0.0f && !(showNotice && helpShown))
        canvas->DrawTextLine(kInfluenceSlot, 5.0f, float(framed ? top - 30 : base - 135), influence,
                             kInfluenceColour);
}

void CChatWindow::DrawLines(int top)
{
    const int H = ScreenHeight();
    // The compact view must not exceed six rows, because `row` indexes the six lineTimers. The
    // framed view does not read the timers; at height 120 it also has (120 - 18) / 15 = 6 rows.
    const int rows = framed ? (height - 18) / 15 : 6;
    const int base = framed ? top + height : (GetState() == 9 ? top + height : H - 40);
    const int maxWidth = width - 11;
    auto measure = [this](const char* t) { return canvas->TextWidth(t); };
    int row = 0, text = 0;
    for (int index = buffer.ViewIndex(); row < rows && text < lineTextCount; index = CChatLineBuffer::Older(index)) {
        const char* line = buffer.TextAt(index);
        if (line != nullptr) {
            TextList pieces;
            // A line that fits, or that cannot be split, is drawn whole as a single piece.
            if (canvas->TextWidth(line) <= maxWidth || !SplitTextByWidth(line, maxWidth, pieces, measure) ||
                pieces.empty())
                pieces.assign(1, line);
            // The last piece lies lowest.
            for (int p = int(pieces.size()) - 1; p >= 0 && row < rows && text < lineTextCount; --p) {
                // Timers do not increase towards older rows, so the first expired row means those
                // above it have expired too and drawing can stop. The framed view shows lines
                // regardless of age.
                if (!framed && lineTimers[row] < 0.0f)
                    return;
                // Rows count upwards from the base. A line in two pieces puts its second piece at
                // base - 15 and its first at base - 30; if the rows run out, the beginning of the
                // line is what is lost.
                canvas->DrawTextLine(kLineSlot + text, 5.0f, float(base - 15 - 15 * row), pieces[p].c_str(),
                                     buffer.ColorAt(index));
                ++row;
                ++text;
            }
        }
        if (index == buffer.OldestIndex())
            break;
    }
}

void CChatWindow::DrawFrame(int x, int y, int w, int h)
{
    struct Piece {
        int row, column, dx, dy;
        float sx, sy;
    };
    // A grid of three by three images: the corners keep their size while the edges and the middle
    // are stretched to fit w and h.
    const Piece pieces[] = {
        {0, 0, 0, 0, 1.0f, 1.0f},
        {0, 1, 18, 0, float(w - 18), 1.0f},
        {0, 2, w, 0, 1.0f, 1.0f},
        {1, 0, 0, 18, 1.0f, float(h - 18)},
        {1, 1, 4, 18, float(w + 10), float(h - 18)},
        {1, 2, w + 14, 18, 1.0f, float(h - 18)},
        {2, 0, 0, h, 1.0f, 1.0f},
        {2, 1, 19, h, float(w - 19), 1.0f},
        {2, 2, w - 1, h, 1.0f, 1.0f},
    };
    for (const Piece& p : pieces) {
        char name[8];
        std::snprintf(name, sizeof name, "c_c%d%d", p.row, p.column);
        canvas->DrawImage(name, float(x + p.dx), float(y + p.dy), 0xFFFFFFFF, nullptr, p.sx, p.sy);
    }
    // Keeps the thumb between 18 and h - 38 and moves the view to the matching end of the track,
    // so that thumb and shown lines agree.
    if (thumb < 18) {
        thumb = 18;
        buffer.SetViewFromThumb(h - 56, 0);
    } else if (thumb > h - 38) {
        thumb = h - 38;
        buffer.SetViewFromThumb(h - 56, h - 56);
    }
    canvas->DrawImage("c_s1", float(w + 7), float(y + 27), 0xFFFFFFFF, nullptr, 1.0f, float(h - 36));
    canvas->DrawImage("c_scrlb", float(w + 3), float(y + thumb));
}

void CChatWindow::RenderWhisperWindows()
{
    const int W = ScreenWidth(), H = ScreenHeight();
    const int state = GetState();
    const bool avatar = host.characterMode && host.characterMode();
    SetWhisperAnchor(W - 140, state == 9 ? H - 108 : avatar ? H - 98 : H - 63);
    // frontRequest holds the z key the asking window had. Windows in front of it step back by one
    // and it takes 0: with A 0, B 1, C 2 and a request from C, the result is C 0, A 1, B 2. Those
    // behind it keep their keys.
    if (frontRequest >= 0 && frontRequest < int(whisperWindows.size())) {
        for (auto& window : whisperWindows) {
            if (window->frontRequest) {
                window->zKey = 0;
                window->RequestFront(0);
            } else if (window->zKey < frontRequest) {
                ++window->zKey;
            }
        }
        frontRequest = -1;
        std::stable_sort(whisperWindows.begin(), whisperWindows.end(),
                         [](const auto& a, const auto& b) { return a->zKey < b->zKey; });
    }
    // Drawn from the back so that z key 0 ends on top. WndProc walks the list the other way, so
    // the front window gets input first.
    for (auto it = whisperWindows.rbegin(); it != whisperWindows.rend(); ++it)
        (*it)->Render();
}

// ---- Input ----

int CChatWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // 1. The whisper windows first, in list order.
    for (auto it = whisperWindows.begin(); it != whisperWindows.end(); ++it) {
        // A whisper window asks to be closed through its result and is destroyed only after its
        // own handler has returned. The erase invalidates the iterator, so the loop must end
        // there.
        const int result = (*it)->WndProc(message, wParam, lParam);
        if (result == CWhisperWindow::kClose) {
            (*it)->InvalidateDeviceObjects();
            (*it)->DeleteDeviceObjects();
            whisperWindows.erase(it);
            return kConsumed;
        }
        if (result == kConsumed) {
            if (host.setImeOwner)
                host.setImeOwner(1);
            return kConsumed;
        }
    }
    switch (message) {
    case kInputLangChange:
    case kChar:
    case kImeStartComposition:
    case kImeEndComposition:
    case kImeComposition:
    case kImeSetContext:
    case kImeNotify:
        return HandleText(message, wParam, lParam);
    case kKeyDown:
        return HandleKey(wParam, lParam);
    case kMouseMove:
    case kLeftButtonDown:
    case kLeftButtonUp:
    case kMouseWheel:
        break;
    default:
        return kPassed;
    }
    // Only mouse messages get this far; typing still works while the interface is hidden.
    if (!Shown())
        return kPassed;
    int x = 0, y = 0;
    // A wheel message carries screen coordinates in lParam, unlike the other mouse messages, so
    // the cursor position is asked for separately.
    if (message == kMouseWheel) {
        if (host.cursorPoint)
            host.cursorPoint(&x, &y);
    } else if (host.mousePoint) {
        host.mousePoint(lParam, &x, &y);
    } else {
        // The cast to 16 signed bits keeps positions left of or above the client area negative:
        // 0xFFFF becomes -1.
        x = int(int16_t(lParam & 0xFFFF));
        y = int(int16_t((lParam >> 16) & 0xFFFF));
    }
    // Handled before the suspension check, so a drag in progress keeps following the mouse.
    if (message == kMouseMove)
        return OnMouseMove(x, y);
    if (Suspended())
        return kPassed;
    if (message == kLeftButtonDown)
        return OnButtonDown(x, y);
    if (message == kLeftButtonUp)
        return OnButtonUp(x, y);
    if (!framed || !(x > 0 && x < width && y > Top() && y < Top() + height))
        return kPassed;
    // The wheel delta is the signed high word, so the sign of the 32 bit value gives the
    // direction.
    if (int32_t(uint32_t(wParam)) > 0)
        buffer.ScrollOlder();
    else
        buffer.ScrollNewer();
    RecomputeThumb();
    return kConsumed;
}

// Runs when the editor has become empty and puts a kept channel prefix back into editor and strip,
// returning 1. Backspace (8) is let through so that the player can delete the prefix.
int CChatWindow::PrefixToComposition(uintptr_t wParam)
{
    if (!IsKeptPrefix(inputLine[0]) || wParam == 8)
        return 0;
    // Copied out first because CopyCut clears inputLine before it writes.
    const char prefix[2] = {inputLine[0], '\0'};
    if (host.setEditText)
        host.setEditText(prefix);
    CopyCut(inputLine, kInputLimit, prefix, 1);
    return 1;
}

int CChatWindow::HandleText(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!inputActive)
        return kPassed;
    if (host.setImeOwner)
        host.setImeOwner(0);
    std::string text = host.editMessage ? host.editMessage(message, wParam, lParam) : std::string();
    const bool consumed = EditorConsumes(message);
    // Returns before the strip is touched: a notification carries no text, and going on could wipe
    // what was typed.
    if (message == kImeNotify)
        return consumed ? kConsumed : kPassed;
    if (!text.empty()) {
        std::memset(inputLine, 0, kInputLimit);
        // A quote mark typed first fills in the last whisper partner.
        if (wParam == '"' && text.size() == 1) {
            const std::string partner = host.whisperPartner ? host.whisperPartner() : std::string();
            if (!partner.empty()) {
                text += partner.substr(0, 20) + " ";
                if (host.setEditText)
                    host.setEditText(text);
            }
        }
        CopyCut(inputLine, kInputLimit, text.c_str(), kInputLimit - 1);
    } else if (!PrefixToComposition(wParam)) {
        std::memset(inputLine, 0, sizeof inputLine);
    }
    if (host.playSound)
        host.playSound(41);
    return consumed ? kConsumed : kPassed;
}

void CChatWindow::OpenInput()
{
    // The editor is reset only when typing starts, so a click into the strip while typing keeps
    // the text.
    if (!inputActive && host.resetEditor)
        host.resetEditor();
    if (host.setTextInputActive)
        host.setTextInputActive(1);
    inputActive = 1;
    if (host.playSound)
        host.playSound(41);
}

void CChatWindow::CloseFrame()
{
    framed = 0;
    collapseState = 1;
    collapseUsed = 1;
    // The compact view draws from the same view line as the frame, so closing puts the thumb and
    // the view back at the bottom end of the track.
    thumb = height - 38;
    buffer.SetViewFromThumb(height - 56, height - 56);
}

int CChatWindow::HandleKey(uintptr_t wParam, intptr_t lParam)
{
    // Escape is consumed only while typing; otherwise it is passed on for others to handle.
    if (wParam == kEscapeKey) {
        if (!inputActive)
            return kPassed;
        if (host.setTextInputActive)
            host.setTextInputActive(0);
        inputActive = 0;
        if (host.resetEditor)
            host.resetEditor();
        std::memset(inputLine, 0, kInputLimit);
        return kConsumed;
    }
    if (lParam == kFrameToggleKey && Shown() && !inputActive &&
        !(host.textInputActive && host.textInputActive() != 0)) {
        if (!framed) {
            framed = 1;
            frameToggleState = 2;
        } else {
            CloseFrame();
        }
        return kConsumed;
    }
    // Return both opens and closes the strip, and only closing submits. The editor is not reset
    // before SubmitInput, which needs the typed line. The key is passed on in either case.
    if (wParam == kReturnKey) {
        inputActive = !inputActive;
        if (host.setTextInputActive)
            host.setTextInputActive(inputActive);
        if (!inputActive)
            SubmitInput();
        return kPassed;
    }
    return kPassed;
}

int CChatWindow::OnMouseMove(int x, int y)
{
    const int top = Top();
    BarHover(x, y);
    collapseState = x > width - 9 && x < width && y > top + 4 && y < top + 16 && !Suspended()
                        ? (collapseUsed ? 1 : 2)
                        : 0;
    if (thumbDragging) {
        // Measured from where the drag began: grabbed at y 500 with the thumb at 82, a mouse at
        // 480 gives 62, which is offset 44 on the track.
        thumb = std::clamp(y - dragStartY + thumbOrigin, 18, height - 38);
        buffer.SetViewFromThumb(height - 56, thumb - 18);
    }
    // Over the resize corner the move ends here without resizing. The drag start is left as it
    // was, so the distance is made up on the next move outside the corner.
    if (framed && x > width && x < width + 18 && y > top && y < top + 18) {
        if (host.setCursor)
            host.setCursor(7);
        return kConsumed;
    }
    if (host.setCursor && (resizing || framed))
        host.setCursor(0);
    if (resizing) {
        width += x - dragStartX;
        // The bottom edge is fixed, so moving the mouse up makes the window taller.
        height += dragStartY - y;
        const int maxWidth = int(float(ScreenWidth()) * 0.6666667f);
        // The minimum is applied last and wins on a small screen. At 800 by 600 the width stays
        // within 253 to 533 and the height within 120 to 300.
        width = std::max(std::min(width, maxWidth), 253);
        height = std::max(std::min(height, ScreenHeight() / 2), 120);
        dragStartX = x;
        dragStartY = y;
        RecomputeThumb();
    }
    return kPassed;
}

// The order of the tests decides which control wins where areas overlap; the chat bar gets its
// turn at three points between them through the step number.
int CChatWindow::OnButtonDown(int x, int y)
{
    const int H = ScreenHeight();
    const int top = Top();
    if (BarPress(x, y, 1) == kConsumed)
        return kConsumed;
    if (framed && x > width - 9 && x < width && y > top + 4 && y < top + 16) {
        CloseFrame();
        sideMenuOpen = 0;
        return kConsumed;
    }
    if (BarPress(x, y, 2) == kConsumed)
        return kConsumed;
    if (framed && x > width && x < width + 18 && y > top && y < top + 18) {
        resizing = 1;
        dragStartX = x;
        dragStartY = y;
        return kConsumed;
    }
    if (framed && x >= width + 3 && x < width + 14 && y >= top + thumb && y < top + thumb + 38) {
        thumbDragging = 1;
        dragStartX = x;
        dragStartY = y;
        thumbOrigin = thumb;
        return kConsumed;
    }
    // The typing strip has a fixed place at the bottom of the screen and accepts clicks with or
    // without the frame.
    if (x > 25 && x < 245 && y > H - 27 && y < H - 5) {
        OpenInput();
        return kConsumed;
    }
    if (BarPress(x, y, 3) == kConsumed)
        return kConsumed;
    // Swallows clicks on the frame that hit no control, so they do not reach what lies behind the
    // window.
    if (framed && x > 0 && x < width + 18 && y > top && y < top + height)
        return kConsumed;
    return kPassed;
}

int CChatWindow::OnButtonUp(int x, int y)
{
    const int top = Top();
    if (BarRelease(x, y, 1) == kConsumed)
        return kConsumed;
    collapseState = x > width - 9 && x < width && y > top + 4 && y < top + 16 ? 2 : 0;
    collapseUsed = 0;
    if (BarRelease(x, y, 2) == kConsumed)
        return kConsumed;
    rowState[0] = rowState[1] = rowState[2] = 0;
    resizing = 0;
    thumbDragging = 0;
    // Passed on even after a drag has ended, so others see the button release too.
    return kPassed;
}
