/*
 * Drives a movable window that searches a CFaqBook: typed text becomes a keyword, the keyword
 * fills rows, and a chosen row fills answerLines. WndProc offers a message to the two scroll bars
 * first, then to text entry, then to the key and mouse handlers. Render reads both lists from
 * their bar's position, so each refill is followed by a new item count for that bar. All layout is
 * relative to x and y, which PlaceBars carries over to the bars. Host hooks are tested before they
 * are called.
 */
#include "windows/community/FaqWindow.h"

#include "interface/HudCanvas.h"
#include "windows/community/ChatMessages.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace chatmsg;

// Text slots of the main interface's canvas: the search line, the answer lines, the rows.
constexpr int kSearchSlot = 9300;
// Answer lines take the slots from here up to kRowSlot, so kAnswerLines can be at most 9 before
// the two ranges overlap.
constexpr int kAnswerSlot = 9301;
constexpr int kRowSlot = 9310;
constexpr int kRowStep = 17;

// Copies at most `limit` bytes of `text` into a zero-filled field of `size` bytes.
void SetField(char* field, size_t size, const std::string& text, size_t limit)
{
    std::memset(field, 0, size);
    const size_t n = text.size() < limit ? text.size() : limit;
    // Copying stops at size - 1 at the latest, so the zero fill always leaves an ending zero.
    std::memcpy(field, text.data(), n < size ? n : size - 1);
}

} // namespace

CFaqWindow::CFaqWindow(CNodeBase* parent) : CTracedWindow("CFaqWindow", parent)
{
    // Centred on the screen the window is made for; the canvas is not bound yet, so the
    // interface's 800 x 600 stands in until the first placement from the canvas.
    x = 800 / 2 - kWidth / 2;
    y = 600 / 2 - kHeight / 2;
    PlaceBars();
}

CFaqWindow::~CFaqWindow() = default;

CHudCanvas* CFaqWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

bool CFaqWindow::Shown() const
{
    // With no hook bound the window counts as shown, so it still takes presses.
    return host.shown ? host.shown() != 0 : true;
}

// The bars are given absolute positions, so this has to follow every change of x or y. Tick
// repeats it as well.
void CFaqWindow::PlaceBars()
{
    listBar.Configure(x + 394, y + 117, 200, kRows, 11, 38);
    listBar.SetListArea(x + 28, y + 120, x + 400, y + 323);
    answerBar.Configure(x + 394, y + 337, 138, kAnswerLines, 11, 38);
    answerBar.SetListArea(x + 28, y + 339, x + 400, y + 476);
}

bool CFaqWindow::LoadFaqFile(const char* fileName)
{
    return book.LoadFile(fileName);
}

void CFaqWindow::Search(const char* keyword)
{
    // The book appends its matches and adds the no-result row only to an empty list, so
    // StartSearch clears rows before it calls this.
    book.Search(keyword, rows);
}

void CFaqWindow::WrapText(const char* text)
{
    CFaqBook::WrapText(text, answerLines);
}

int32_t CFaqWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    // The files are read once for the whole run; later device steps keep what was read.
    if (!filesRead) {
        // LoadFile appends, so a second read would double every entry. The flag also guards the
        // centring, so a window that has been dragged keeps its place on later device steps.
        filesRead = 1;
        // Centred on the canvas's screen (the main interface binds the host before this step).
        if (const CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr) {
            x = canvas->ScreenWidth() / 2 - kWidth / 2;
            y = canvas->ScreenHeight() / 2 - kHeight / 2;
        }
        // The result is ignored: a file that cannot be opened just adds no entries. Matches are
        // listed in entry order, so those of the first file come before those of the second.
        LoadFaqFile("FAQ_MAIN.txt");
        LoadFaqFile("FAQ_SUB.txt");
    }
    PlaceBars();
    return 0;
}

int32_t CFaqWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    if (CHudCanvas* canvas = Canvas()) {
        canvas->SetTextFont(kSearchSlot, 9, 4, 1, 256, 32);
        for (int j = 0; j < kAnswerLines; ++j)
            canvas->SetTextFont(kAnswerSlot + j, 9, 4, 1, 512, 32);
        for (int r = 0; r < kRows; ++r)
            canvas->SetTextFont(kRowSlot + r, 9, 4, 0, 512, 32);
    }
    return 0;
}

int32_t CFaqWindow::InvalidateDeviceObjects()
{
    return CTracedWindow::InvalidateDeviceObjects();
}

int32_t CFaqWindow::DeleteDeviceObjects()
{
    return CTracedWindow::DeleteDeviceObjects();
}

void CFaqWindow::Tick()
{
    CTracedWindow::Tick();
    PlaceBars();
}

void CFaqWindow::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    canvas->BeginBatch();
    canvas->DrawImage("Faq_b", float(x), float(y));
    // The normal state draws nothing over the background. For the other two, the state's value is
    // the number in the image name.
    if (buttonState == kButtonHover || buttonState == kButtonPressed) {
        char name[16];
        std::snprintf(name, sizeof name, "Faq_df%d", buttonState);
        canvas->DrawImage(name, float(x + 353), float(y + 59));
    }
    if (searchActive) {
        // Holds a full search text, the underscore added after it and the ending zero.
        char line[sizeof searchText + 2];
        std::snprintf(line, sizeof line, "%s_", searchText);
        canvas->DrawTextLine(kSearchSlot, float(x + 28), float(y + 60), line, kTextColour);
        if (host.imeOwner && host.imeOwner() == kImeOwner && host.drawImeCandidates) {
            canvas->Flush();   // the candidate list lies over the lines queued so far
            host.drawImeCandidates(x + 28, y + 45);
        }
    }
    const int first = listBar.position;
    for (int r = 0; r < kRows && first + r < int(rows.size()); ++r) {
        const int index = first + r;
        const bool selected = index == selectedRow;
        if (selected)
            canvas->DrawImage("Faq_HL", float(x + 28), float(y + 119 + kRowStep * r));
        canvas->DrawTextLine(kRowSlot + r, float(x + 28), float(y + 117 + kRowStep * r), rows[size_t(index)].text,
                             selected ? kSelectedColour : kTextColour);
    }
    // The queued rows go out before the bar draws itself; the answer lines below follow the same
    // order.
    canvas->Flush();
    listBar.Render(*canvas);
    const int firstLine = answerBar.position;
    for (int j = 0; j < kAnswerLines && firstLine + j < int(answerLines.size()); ++j)
        canvas->DrawTextLine(kAnswerSlot + j, float(x + 28), float(y + 339 + kRowStep * j),
                             answerLines[size_t(firstLine + j)].c_str(), kTextColour);
    canvas->Flush();
    answerBar.Render(*canvas);
    canvas->EndBatch();
}

// Bounds are offsets from the window's corner and are exclusive: a top of 0 and a bottom of 19
// accept y + 1 to y + 18.
bool CFaqWindow::Inside(int px, int py, int left, int top, int right, int bottom) const
{
    return x + left < px && px < x + right && y + top < py && py < y + bottom;
}

void CFaqWindow::BringToFront()
{
    if (host.bringToFront)
        host.bringToFront(kFrontType);
}

void CFaqWindow::Hide()
{
    if (host.setShown)
        host.setShown(0);
}

// The search line gives up the keyboard; the application's flag stays with the chat line
// when that one is typing.
void CFaqWindow::EndTextEntry()
{
    searchActive = 0;
    const bool chatTyping = host.chatInputActive && host.chatInputActive() != 0;
    if (!chatTyping && host.setTextInputActive)
        host.setTextInputActive(0);
}

void CFaqWindow::StartSearch(SearchStart how)
{
    // A search started from the search box keeps typing on; one started by the button or Enter
    // ends it.
    if (how == SearchStart::SearchBox) {
        searchActive = 1;
        if (host.setTextInputActive)
            host.setTextInputActive(1);
    } else {
        searchActive = 0;
        if (host.setTextInputActive)
            host.setTextInputActive(0);
    }
    // With no text the earlier rows and answer stay listed, though the selection is still dropped
    // below.
    if (searchText[0] != '\0') {
        if (how != SearchStart::SearchBox) {
            listBar.Reset();
            answerBar.Reset();
        }
        answerLines.clear();
        answerBar.SetItemCount(0);
        rows.clear();
        std::memcpy(searchCopy, searchText, sizeof searchCopy);
        Search(searchCopy);
        listBar.SetItemCount(int(rows.size()));
    }
    if (host.resetChatInput)
        host.resetChatInput();
    // The line is emptied after every start, searched or not; the last keyword remains in
    // searchCopy.
    std::memset(searchText, 0, sizeof searchText);
    selectedRow = -1;
}

void CFaqWindow::SelectRow(int row)
{
    BringToFront();
    selectedRow = listBar.position + row;
    answerBar.Reset();
    if (selectedRow >= 0 && selectedRow < int(rows.size())) {
        WrapText(book.AnswerOf(rows[size_t(selectedRow)]));
        answerBar.SetItemCount(int(answerLines.size()));
        return;
    }
    // Below the last row of a short list: no entry and no answer.
    selectedRow = -1;
    answerLines.clear();
    answerBar.SetItemCount(0);
}

int CFaqWindow::OnText(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::string text = host.editMessage ? host.editMessage(message, wParam, lParam) : std::string();
    if (host.setImeOwner)
        host.setImeOwner(kImeOwner);
    // A cut made here is sent back through setEditText, so the editor does not go on holding more
    // than searchText.
    if (text.size() > kSearchBytes) {
        text.resize(kSearchBytes);
        if (host.setEditText)
            host.setEditText(text);
    }
    // A quote typed as the only character is completed with the whisper partner's name and a
    // blank: with partner Bob the line becomes "Bob and a blank. The result is cut to the limit
    // again, since the name may exceed it.
    if (message == kChar && wParam == '"' && text.size() == 1) {
        const std::string partner = host.whisperPartner ? host.whisperPartner() : std::string();
        if (!partner.empty()) {
            text += partner + " ";
            if (text.size() > kSearchBytes)
                text.resize(kSearchBytes);
            if (host.setEditText)
                host.setEditText(text);
        }
    }
    SetField(searchText, sizeof searchText, text, kSearchBytes);
    return EditorConsumes(message) ? kConsumed : kPassed;
}

int CFaqWindow::OfferToBars(uint32_t message, uintptr_t wParam, int px, int py)
{
    switch (message) {
    case kMouseMove:
        // The answer bar sees the move only if the list bar did not consume it.
        return listBar.MouseMove(px, py) == kConsumed || answerBar.MouseMove(px, py) == kConsumed ? kConsumed
                                                                                                  : kPassed;
    case kLeftButtonDown:
        return listBar.ButtonDown(px, py) == kConsumed || answerBar.ButtonDown(px, py) == kConsumed ? kConsumed
                                                                                                    : kPassed;
    case kLeftButtonUp:
        // Both bars hear of the release, and it is passed on regardless, so that OnButtonUp can
        // still end a window drag or start a search.
        listBar.ButtonUp();
        answerBar.ButtonUp();
        return kPassed;
    case kMouseWheel: {
        // A wheel message carries screen coordinates in lParam, so the pointer is asked from the
        // host instead of using px and py.
        int cx = 0, cy = 0;
        if (host.cursorPoint)
            host.cursorPoint(&cx, &cy);
        // The high word is signed: 0xFF88 means -120, a turn the other way.
        const int delta = int(int16_t((wParam >> 16) & 0xFFFF));
        return listBar.Wheel(delta, cx, cy) == kConsumed || answerBar.Wheel(delta, cx, cy) == kConsumed ? kConsumed
                                                                                                        : kPassed;
    }
    default:
        return kPassed;
    }
}

int CFaqWindow::OnMouseMove(int px, int py)
{
    if (Inside(px, py, 353, 59, 391, 76)) {
        // A press on the button stays pressed until it is released.
        buttonState = buttonState == kButtonPressed ? kButtonPressed : kButtonHover;
        return kConsumed;
    }
    if (dragging) {
        // The offset is taken from the press point, not the last move, so no error builds up: a
        // window at 200 pressed at 250 stands at 210 when the pointer reaches 260.
        x = dragStartX + px - dragMouseX;
        y = dragStartY + py - dragMouseY;
        PlaceBars();
        return kConsumed;
    }
    if (Shown() && Inside(px, py, 0, 0, kWidth, kHeight))
        return kConsumed;
    buttonState = kButtonNormal;
    return kPassed;
}

int CFaqWindow::OnButtonDown(int px, int py)
{
    // Any press that gets here stops typing; only the search box branch turns it on again.
    searchActive = 0;
    if (!Shown() || !Inside(px, py, 0, 0, kWidth, kHeight)) {
        if (host.resetChatInput)
            host.resetChatInput();
        if (host.setTextInputActive)
            host.setTextInputActive(0);
        return kPassed;
    }
    // Tested before the title strip, whose height covers this box; the other way round, a press
    // here would begin a drag instead of closing.
    if (Inside(px, py, 398, 6, 412, 18)) {
        Hide();
        EndTextEntry();
        if (host.resetChatInput)
            host.resetChatInput();
        std::memset(searchText, 0, sizeof searchText);
        BringToFront();
        return kConsumed;
    }
    if (Inside(px, py, 353, 59, 391, 76)) {
        BringToFront();
        buttonState = kButtonPressed;
        return kConsumed;
    }
    if (Inside(px, py, 0, 0, kWidth, 19)) {
        // Window and pointer positions are stored together, because OnMouseMove works out each new
        // place from this pair.
        dragging = 1;
        dragStartX = x;
        dragStartY = y;
        dragMouseX = px;
        dragMouseY = py;
        BringToFront();
        return kConsumed;
    }
    for (int r = 0; r < kRows; ++r)
        if (Inside(px, py, 28, 120 + kRowStep * r, 383, 137 + kRowStep * r)) {
            SelectRow(r);
            return kConsumed;
        }
    if (Inside(px, py, 22, 54, 348, 82)) {
        searchActive = 1;
        if (host.setTextInputActive)
            host.setTextInputActive(1);
        if (host.resetChatInput)
            host.resetChatInput();
        // Text still in the line is searched at once, and StartSearch then empties it for new
        // typing.
        if (searchText[0] != '\0')
            StartSearch(SearchStart::SearchBox);
        BringToFront();
        return kConsumed;
    }
    BringToFront();
    return kConsumed;
}

int CFaqWindow::OnButtonUp(int px, int py)
{
    // Cleared before the button test, so a drag ends wherever the release happens.
    dragging = 0;
    if (!Inside(px, py, 353, 59, 391, 76))
        return kPassed;
    // The search runs on release, and only if the button is in its pressed state; a release after
    // a press elsewhere is just consumed.
    if (buttonState == kButtonPressed) {
        StartSearch(SearchStart::Button);
        buttonState = kButtonNormal;
    }
    return kConsumed;
}

int CFaqWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    int px = int(int16_t(lParam & 0xFFFF));
    int py = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&px, &py);
    // The bars come first because a press they consume must not also select a row or start a drag.
    if (OfferToBars(message, wParam, px, py) == kConsumed)
        return kConsumed;
    // Text messages end here either way: without an active search line they are passed on and
    // never reach the key handling.
    if (IsTextMessage(message))
        return searchActive ? OnText(message, wParam, lParam) : kPassed;
    switch (message) {
    case kKeyDown:
        // Return is taken only while the search line is active; otherwise it is passed on.
        if (wParam == kReturnKey && searchActive) {
            StartSearch(SearchStart::Enter);
            return kConsumed;
        }
        if (wParam == kEscapeKey) {
            Hide();
            EndTextEntry();
            if (host.resetChatInput)
                host.resetChatInput();
            std::memset(searchText, 0, sizeof searchText);
            return kConsumed;
        }
        return kPassed;
    case kMouseMove:
        return OnMouseMove(px, py);
    case kLeftButtonDown:
        return OnButtonDown(px, py);
    case kLeftButtonUp:
        return OnButtonUp(px, py);
    default:
        return kPassed;
    }
}
