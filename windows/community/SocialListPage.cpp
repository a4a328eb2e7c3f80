/*
 * Runs a ten-row scrolling name list with a register and a delete button, as a base for pages that
 * supply entries, texts and request type through virtual methods. Tick refreshes the scroll
 * geometry, Render draws from it, and WndProc offers the mouse to the scroll bar before the
 * buttons and rows. A deletion takes several steps: releasing the delete button stores the entry's
 * name and opens a question, ConfirmDelete sets a flag, and the next Tick sends the request.
 * selectedRow is a place on the screen, so scrolling changes the entry it stands for.
 */
#include "windows/community/SocialListPage.h"

#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;
constexpr uint32_t kMsgLeftDouble = 0x0203;
constexpr uint32_t kMsgWheel = 0x020A;

constexpr int kButtonTop = 231, kButtonBottom = 246;
constexpr int kRegisterLeft = 119, kRegisterRight = 154;
constexpr int kDeleteLeft = 155, kDeleteRight = 190;
}  // namespace

CSocialListPage::CSocialListPage(const char* className, CNodeBase* parent) : CTracedWindow(className, parent)
{
    scroll.Configure(197, 55, 172, kRows, 11, 38);
}

CSocialListPage::~CSocialListPage() = default;

int32_t CSocialListPage::RestoreDeviceObjects()
{
    if (CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr)
        for (int row = 0; row < kRows; ++row) {
            canvas->SetTextFont(TextSlot(row), 9, 4, 0, 1024, 32);
            canvas->SetTextFont(TextSlot(row) + 1, 9, 4, 0, 1024, 32);
        }
    return CTracedWindow::RestoreDeviceObjects();
}

int CSocialListPage::Top() const
{
    return host.panelTop ? host.panelTop() : 0;
}

void CSocialListPage::Send(uint16_t type, const void* body, size_t length)
{
    if (host.sendIm)
        host.sendIm(type, body, length);
}

// Turns the screen row into a list index: with the list scrolled to 5, row 3 gives 5 + 3 - 1 = 7.
// A row past the end of a short list gives -1, as row 7 does with four entries.
int CSocialListPage::SelectedIndex() const
{
    if (selectedRow < 1 || selectedRow > kRows)
        return -1;
    const int index = scroll.position + selectedRow - 1;
    return index >= 0 && index < EntryCount() ? index : -1;
}

// ---- Tick ----------------------------------------------------------------------------------

void CSocialListPage::Tick()
{
    CTracedWindow::Tick();
    const int top = Top();
    // Count and geometry are renewed each tick because the entries and the panel's top can both
    // change between ticks; the constructor's geometry has no panel top in it.
    scroll.SetItemCount(EntryCount());
    scroll.Configure(197, top + 55, 172, kRows, 11, 38);
    scroll.SetListArea(19, top + 72, 190, top + 226);
    ServeDeleteRequest();
    TickExtra();
}

// The entry the question named is deleted, wherever it stands now; when the list no longer
// holds it (a reload or another delete came between), nothing is sent.
void CSocialListPage::ServeDeleteRequest()
{
    if (!deleteRequest)
        return;
    // Cleared before the search, so one answer leads to at most one request, whether or not the
    // name is found.
    deleteRequest = 0;
    for (int i = 0; i < EntryCount(); ++i) {
        if (!SameName(EntryName(i), pendingDeleteName))
            continue;
        // The body is the 20-byte name field; a name of 20 bytes fills it without a zero.
        char body[kNameBytes] = {};
        std::memcpy(body, EntryName(i), strnlen(EntryName(i), sizeof body));
        Send(DeleteRequestType(), body, sizeof body);
        break;
    }
    pendingDeleteName[0] = '\0';
}

// ---- Render --------------------------------------------------------------------------------

void CSocialListPage::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas == nullptr)
        return;
    const int top = Top();
    canvas->DrawImage(BackgroundImage(), 13.0f, float(top + 30));
    if (selectedRow > 0)
        canvas->DrawImage("frselect", 19.0f, float(top + 38 + kRowHeight * selectedRow));
    // Indexed by the button look, so the order must follow the kLook enum; the first place stands
    // for no look.
    static const char* const kLooks[] = {nullptr, "Regover", "Regpush", "Detover", "Detpush"};
    if (buttonLook == kLookRegisterHover || buttonLook == kLookRegisterPressed)
        canvas->DrawImage(kLooks[buttonLook], float(kRegisterLeft), float(top + kButtonTop));
    else if (buttonLook == kLookDeleteHover || buttonLook == kLookDeletePressed)
        canvas->DrawImage(kLooks[buttonLook], float(kDeleteLeft), float(top + kButtonTop));
    scroll.Render(*canvas);
    for (int row = 0; row < kRows; ++row) {
        const int index = scroll.position + row;
        if (index < 0 || index >= EntryCount())
            break;
        const bool selected = row + 1 == selectedRow;
        const float y = float(top + 55 + kRowHeight * row);
        // The spare byte keeps a zero after a name that fills all 20 bytes, which strncpy would
        // not add.
        char name[kNameBytes + 1] = {};
        std::strncpy(name, EntryName(index), kNameBytes);
        canvas->DrawTextLine(TextSlot(row), 22.0f, y, name, selected ? kSelectedColour : kNameColour);
        RenderRowExtra(*canvas, index, TextSlot(row) + 1, y, selected);
    }
}

// ---- Input ---------------------------------------------------------------------------------

int CSocialListPage::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The casts through int16_t keep the sign, so 0xFFFF becomes -1 and not 65535 for a point left
    // of or above the window.
    int x = int(int16_t(lParam & 0xFFFF)), y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (message == kMsgWheel) {
        const int delta = int(int16_t((wParam >> 16) & 0xFFFF));
        return scroll.Wheel(delta, x, y) == CListScroll::kConsumed ? 2 : 1;
    }
    if (message != kMsgMouseMove && message != kMsgLeftDown && message != kMsgLeftUp && message != kMsgLeftDouble)
        return 1;
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    switch (message) {
    case kMsgMouseMove:
        // The scroll bar goes first on moves, presses and releases; what it consumes does not
        // reach the buttons or rows.
        if (scroll.MouseMove(x, y) == CListScroll::kConsumed)
            return 2;
        return OnMouseMove(x, y);
    case kMsgLeftDown:
        if (scroll.ButtonDown(x, y) == CListScroll::kConsumed)
            return 2;
        return OnLeftDown(x, y);
    case kMsgLeftUp:
        if (scroll.ButtonUp() == CListScroll::kConsumed)
            return 2;
        return OnLeftUp(x, y);
    // No row test has been made here; an override has to check the point itself, with RowAt for
    // example.
    default: return OnDoubleClick(x, y);
    }
}

// Right and bottom edges are exclusive: the register button takes x 119 to 153 and the delete
// button 155 to 189, so x 154 belongs to neither.
bool CSocialListPage::InRegister(int x, int y) const
{
    const int top = Top();
    return kRegisterLeft <= x && x < kRegisterRight && top + kButtonTop <= y && y < top + kButtonBottom;
}

bool CSocialListPage::InDelete(int x, int y) const
{
    const int top = Top();
    return kDeleteLeft <= x && x < kDeleteRight && top + kButtonTop <= y && y < top + kButtonBottom;
}

// The row 1 to 10 under a point, 0 off the rows.
int CSocialListPage::RowAt(int x, int y) const
{
    if (!(17 < x && x < 189))
        return 0;
    const int top = Top();
    // With the panel at 0, row 1 covers y 54 to 70 and row 3 starts at 54 + 34 = 88.
    for (int d = 1; d <= kRows; ++d)
        if (top + 54 + kRowHeight * (d - 1) <= y && y < top + 54 + kRowHeight * d)
            return d;
    return 0;
}

int CSocialListPage::OnMouseMove(int x, int y)
{
    buttonLook = InRegister(x, y) ? kLookRegisterHover : InDelete(x, y) ? kLookDeleteHover : kLookNone;
    return 1;
}

int CSocialListPage::OnLeftDown(int x, int y)
{
    // Button presses return before the selection is touched; otherwise pressing the delete button
    // would clear the row it is meant to act on.
    if (InRegister(x, y)) {
        registerPressed = 1;
        buttonLook = kLookRegisterPressed;
        return 2;
    }
    if (InDelete(x, y)) {
        deletePressed = 1;
        buttonLook = kLookDeletePressed;
        return 2;
    }
    buttonLook = kLookNone;
    selectedRow = RowAt(x, y);
    const int top = Top();
    return 0 < x && x < 219 && top < y && y < top + PageBottom() ? 2 : 1;
}

int CSocialListPage::OnLeftUp(int x, int y)
{
    if (InRegister(x, y) && registerPressed) {
        buttonLook = kLookNone;
        if (host.addBox)
            host.addBox(RegisterBoxText(), RegisterBoxKind());
    } else if (InDelete(x, y) && deletePressed) {
        const int index = SelectedIndex();
        if (index >= 0) {
            buttonLook = kLookNone;
            std::memset(pendingDeleteName, 0, sizeof pendingDeleteName);
            // The name is stored rather than the index, because the list may change while the
            // question is open. The cleared last byte ends a name of 20 bytes.
            std::strncpy(pendingDeleteName, EntryName(index), kNameBytes);
            char text[160];
            std::snprintf(text, sizeof text, DeleteBoxFormat(), pendingDeleteName);
            if (host.addBox)
                host.addBox(text, DeleteBoxKind());
        }
    }
    // Both flags drop wherever the release lands, so a press dragged off its button cannot fire on
    // a later release.
    registerPressed = deletePressed = 0;
    return 1;
}
