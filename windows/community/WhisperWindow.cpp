#include "windows/community/WhisperWindow.h"

#include "core/services/TextLayout.h"
#include "interface/HudCanvas.h"
#include "windows/community/ChatMessages.h"
#include "windows/community/ChatWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace chatmsg;

constexpr uint16_t kChatPtop = 0x8103;

// Cursor shapes asked of the interface's cursor.
enum Cursor { kNormal = 0, kDiagonalDown = 6, kDiagonalUp = 7, kHorizontal = 8, kVertical = 9, kMove = 10 };

// Half-open rectangle test: lower bounds inclusive, upper exclusive.
bool In(int u, int t, int left, int right, int top, int bottom)
{
    return u >= left && u < right && t >= top && t < bottom;
}

#pragma pack(push, 1)
struct WhisperBody {
    char sender[20];
    char recipient[20];
    uint8_t length;
    char text[100];
};
#pragma pack(pop)
static_assert(sizeof(WhisperBody) == 141, "the whisper body: two names, a length and up to 100 bytes");

} // namespace

CWhisperWindow::CWhisperWindow(CChatWindow* ownerWindow) : CUiWindow(ownerWindow), owner(ownerWindow) {}

CWhisperWindow::~CWhisperWindow() = default;

int32_t CWhisperWindow::RestoreDeviceObjects()
{
    RebuildRows();
    return 0;
}

void CWhisperWindow::RebuildRows()
{
    // The row count is fixed here; later resizing keeps it until the next restore.
    rowTexts = std::max(0, (height - 5) / 15);
}

int CWhisperWindow::BarX() const
{
    return owner->whisperAnchorX;
}

int CWhisperWindow::BarY() const
{
    return owner->whisperAnchorY - kBarStep * zKey;
}

int CWhisperWindow::VisibleRows() const
{
    return std::min((height - 40) / 15, rowTexts);
}

void CWhisperWindow::RecomputeThumb()
{
    thumb = 19 + lines.ThumbOffset(height - 78, (height - 40) / 15);
}

void CWhisperWindow::AddLine(const char* text, uint32_t colour)
{
    lines.Add(text, colour);
    if (!thumbDragging)
        RecomputeThumb();
}

void CWhisperWindow::RequestFront(int flag)
{
    frontRequest = flag;
    if (flag == 1 && owner->frontRequest == -1 && zKey != 0)
        owner->frontRequest = zKey;
    else
        frontRequest = 0;
}

void CWhisperWindow::ClearInputState()
{
    if (owner->host.resetEditor)
        owner->host.resetEditor();
    owner->inputActive = 0;
    std::memset(owner->inputLine, 0, CChatWindow::kInputLimit);
    std::memset(inputLine, 0, CChatWindow::kInputLimit);
}

void CWhisperWindow::Tick()
{
    if (!focus && owner->host.elapsed)
        blinkTimer -= owner->host.elapsed();
}

void CWhisperWindow::SetCursor(int kind)
{
    cursorKind = kind;
    if (owner->host.setCursor)
        owner->host.setCursor(kind);
}

// ---- Drawing ----

// A frame piece stretched to a size in pixels (0 keeps the picture's own size on that
// axis), whatever size the archive gives the picture: the window's pieces stay inside the
// rectangle they are laid out for.
void CWhisperWindow::DrawPiece(const char* name, int px, int py, int w, int h)
{
    CHudCanvas* canvas = owner->canvas;
    int pictureW = 0, pictureH = 0;
    if (!canvas->ImageSize(name, &pictureW, &pictureH) || pictureW <= 0 || pictureH <= 0)
        return;
    const float sx = w > 0 ? float(w) / float(pictureW) : 1.0f;
    const float sy = h > 0 ? float(h) / float(pictureH) : 1.0f;
    canvas->DrawImage(name, float(px), float(py), 0xFFFFFFFF, nullptr, sx, sy);
}

void CWhisperWindow::DrawBar(int bx, int by, int w, int h)
{
    DrawPiece("w_w00", bx, by);
    DrawPiece("w_w01", bx + 19, by, w - 38, 0);
    DrawPiece("w_w02", bx + w - 19, by);
    DrawPiece("w_w20", bx, by + h);
    DrawPiece("w_w21", bx + 19, by + h, w - 38, 0);
    DrawPiece("w_w22", bx + w - 19, by + h);
    DrawPiece("xclose", bx + 126, by + 5);
}

void CWhisperWindow::DrawFrame(int fx, int fy, int w, int h)
{
    for (int row = 0; row < 3; ++row) {
        const int rowY = row == 0 ? fy : row == 1 ? fy + 19 : fy + h - 5;
        const int rowHeight = row == 1 ? h - 24 : 0;
        char name[8];
        std::snprintf(name, sizeof name, "w_w%d0", row);
        DrawPiece(name, fx, rowY, 0, rowHeight);
        std::snprintf(name, sizeof name, "w_w%d1", row);
        DrawPiece(name, fx + 19, rowY, w - 38, rowHeight);
        std::snprintf(name, sizeof name, "w_w%d2", row);
        DrawPiece(name, fx + w - 19, rowY, 0, rowHeight);
        if (row == 1) {
            const int inputY = fy + h - 21;
            DrawPiece("wcharin00", fx + 10, inputY);
            DrawPiece("wcharin01", fx + 14, inputY, w - 28, 0);
            DrawPiece("wcharin02", fx + w - 14, inputY);
        }
    }
}

void CWhisperWindow::Render()
{
    CHudCanvas* canvas = owner->canvas;
    if (canvas == nullptr)
        return;
    canvas->BeginBatch();
    if (!open) {
        const int bx = BarX(), by = BarY();
        DrawBar(bx, by, kBarWidth, kBarHeight);
        if (blinkTimer < 0.0f) {
            blinkTimer = 1.0f;
            blinkPhase = blinkPhase ? 0 : 1;
        }
        if (!(unseen && blinkPhase == 0))
            canvas->DrawTextLine(slotBase, float(bx + 7), float(by + 5), partnerName, kNameColour);
        canvas->EndBatch();
        return;
    }
    DrawFrame(x, y, width, height);
    canvas->DrawImage("w_wMin", float(x + width - 28), float(y + 5));
    canvas->DrawImage("xclose", float(x + width - 14), float(y + 5));
    if (thumb < 19) {
        thumb = 19;
        lines.SetViewFromThumb(height - 78, 0);
    } else if (thumb > height - 59) {
        thumb = height - 59;
        lines.SetViewFromThumb(height - 78, height - 78);
    }
    DrawPiece("c_s1", x + width - 12, y + 27, 0, height - 58);
    canvas->DrawImage("c_scrlb", float(x + width - 16), float(y + thumb));
    if (focus) {
        char text[sizeof inputLine + 2];
        std::snprintf(text, sizeof text, "%s_", inputLine);
        // The field shows 279 pixels of the typed line, its end with the cursor.
        const std::string shown =
            TextTailWithin(text, kInputClipWidth, [canvas](const char* t) { return canvas->TextWidth(t); });
        canvas->DrawTextLine(slotBase + 1, float(x + 10), float(y + height - 21), shown.c_str(), kInputColour);
    }
    const int rows = VisibleRows();
    int row = 0;
    if (lines.Count() > 0 && rows > 0) {
        auto measure = [canvas](const char* t) { return canvas->TextWidth(t); };
        for (int index = lines.ViewIndex(); row < rows; index = CChatLineBuffer::Older(index)) {
            const char* line = lines.TextAt(index);
            if (line != nullptr) {
                TextList pieces;
                if (canvas->TextWidth(line) <= width - 24 || !SplitTextByWidth(line, width - 24, pieces, measure) ||
                    pieces.empty())
                    pieces.assign(1, line);
                for (int p = int(pieces.size()) - 1; p >= 0 && row < rows; --p, ++row)
                    canvas->DrawTextLine(slotBase + 2 + row, float(x + 6), float(y + height - 36 - 15 * row),
                                         pieces[p].c_str(), lines.ColorAt(index));
            }
            if (index == lines.OldestIndex())
                break;
        }
    }
    if (row > 0) {
        unseen = 0;
        canvas->DrawTextLine(slotBase, float(x + 7), float(y + 2), partnerName, kNameColour);
    }
    canvas->EndBatch();
    if (owner->host.imeOwner && owner->host.imeOwner() == 1 && focus && owner->host.drawImeCandidates)
        owner->host.drawImeCandidates(x + 10, y + height - 37);
}

// ---- Input ----

void CWhisperWindow::SendInput()
{
    const size_t length = strnlen(inputLine, sizeof WhisperBody::text - 1);
    if (length == 0)
        return;
    WhisperBody body{};
    const std::string own = owner->host.ownName ? owner->host.ownName() : std::string();
    std::memcpy(body.sender, own.data(), std::min(own.size(), sizeof body.sender - 1));
    std::memcpy(body.recipient, partnerName, strnlen(partnerName, sizeof body.recipient - 1));
    body.length = uint8_t(length + 1);
    std::memcpy(body.text, inputLine, length);
    if (owner->host.writeImMessage)
        owner->host.writeImMessage(kChatPtop, &body, offsetof(WhisperBody, text) + length + 1);
    if (owner->host.playSound)
        owner->host.playSound(45);
}

int CWhisperWindow::OnText(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto& h = owner->host;
    std::string text = h.editMessage ? h.editMessage(message, wParam, lParam) : std::string();
    if (text.size() > 80) {
        text.resize(81);
        if (h.setEditText)
            h.setEditText(text);
    }
    if (wParam == '"' && text.size() == 1) {
        const std::string partner = h.whisperPartner ? h.whisperPartner() : std::string();
        if (!partner.empty()) {
            text += partner.substr(0, 20) + " ";
            if (h.setEditText)
                h.setEditText(text);
        }
    }
    if (!text.empty()) {
        std::memset(inputLine, 0, CChatWindow::kInputLimit);
        std::memcpy(inputLine, text.data(), std::min(text.size(), size_t(CChatWindow::kInputLimit - 1)));
    } else {
        std::memset(inputLine, 0, sizeof inputLine);
    }
    const bool consumed = EditorConsumes(message);
    return consumed ? kConsumed : kPassed;
}

int CWhisperWindow::OnKey(uintptr_t wParam)
{
    auto& h = owner->host;
    if (h.setTextInputActive)
        h.setTextInputActive(1);
    if (wParam != kEscapeKey && wParam != kReturnKey)
        return kPassed;
    if (wParam == kEscapeKey) {
        focus = 0;
        if (h.setTextInputActive)
            h.setTextInputActive(0);
    } else {
        SendInput();
    }
    if (h.resetEditor)
        h.resetEditor();
    std::memset(inputLine, 0, CChatWindow::kInputLimit);
    return kConsumed;
}

bool CWhisperWindow::InStripButton(int u, int t) const
{
    const int H = owner->ScreenHeight();
    return u > 224 && u < 246 && t > H - 27 && t < H - 5;
}

int CWhisperWindow::OnPressExpanded(int u, int t)
{
    const int w = width, h = height;
    int mode = 0;
    if (In(u, t, x, x + 5, y + 19, y + h - 19))
        mode = 1;
    else if (In(u, t, x + w - 5, x + w, y + 19, y + h - 19))
        mode = 2;
    else if (In(u, t, x + 19, x + w - 19, y + h - 5, y + h))
        mode = 3;
    else if (In(u, t, x + 19, x + w - 19, y, y + 5))
        mode = 4;
    else if (In(u, t, x, x + 19, y, y + 19))
        mode = 5;
    else if (In(u, t, x + w - 5, x + w, y, y + 19) || In(u, t, x + w - 19, x + w, y, y + 5))
        mode = 6;
    else if (In(u, t, x, x + 19, y + h - 19, y + h))
        mode = 7;
    else if (In(u, t, x + w - 19, x + w, y + h - 19, y + h))
        mode = 8;
    if (mode != 0) {
        dragMode = mode;
        dragStartX = x, dragStartY = y, dragStartWidth = w, dragStartHeight = h;
        dragMouseX = u, dragMouseY = t;
    } else if (In(u, t, x, x + w - 28, y, y + 19)) {
        moving = 1;
        SetCursor(kMove);
        dragStartX = x, dragStartY = y;
        dragMouseX = u, dragMouseY = t;
    } else if (In(u, t, x + w - 16, x + w - 5, y + thumb, y + thumb + 38)) {
        thumbDragging = 1;
        thumbStart = thumb;
        dragMouseX = u, dragMouseY = t;
        ClearInputState();
        return kConsumed;
    } else if (!In(u, t, x, x + w, y + 19, y + h)) {
        minimisePressed = closePressed = barPressed = 0;
        if (!In(u, t, x, x + w, y, y + h)) {
            if (!InStripButton(u, t)) {
                std::memset(inputLine, 0, CChatWindow::kInputLimit);
                if (owner->host.setTextInputActive)
                    owner->host.setTextInputActive(0);
            }
            return kPassed;
        }
        if (In(u, t, x + w - 14, x + w - 5, y + 5, y + 19)) {
            closePressed = 1;
            ClearInputState();
        } else if (In(u, t, x + w - 28, x + w - 19, y + 5, y + 19)) {
            minimisePressed = 1;
            ClearInputState();
        }
        if (owner->host.resetEditor)
            owner->host.resetEditor();
        std::memset(inputLine, 0, CChatWindow::kInputLimit);
        return kConsumed;
    }
    RequestFront(1);
    ClearInputState();
    return kConsumed;
}

int CWhisperWindow::OnReleaseExpanded(int u, int t)
{
    auto& h = owner->host;
    if (moving)
        SetCursor(kNormal);
    moving = 0;
    dragMode = 0;
    thumbDragging = 0;
    if (In(u, t, x + width - 14, x + width - 5, y + 5, y + 14) && closePressed) {
        ClearInputState();
        if (h.setTextInputActive)
            h.setTextInputActive(0);
        return kClose;
    }
    if (In(u, t, x + width - 28, x + width - 19, y + 5, y + 14) && minimisePressed) {
        ClearInputState();
        focus = 0;
        open = 0;
        if (h.setTextInputActive)
            h.setTextInputActive(0);
        return kConsumed;
    }
    if (In(u, t, x, x + width, y, y + height)) {
        focus = 1;
        if (h.setTextInputActive)
            h.setTextInputActive(1);
        return kPassed;
    }
    if (InStripButton(u, t))
        return kPassed;
    focus = 0;
    if (h.resetEditor)
        h.resetEditor();
    return kPassed;
}

int CWhisperWindow::CursorFor(int u, int t) const
{
    const int w = width, h = height;
    if (In(u, t, x, x + 5, y + 19, y + h - 19) || In(u, t, x + w - 5, x + w, y + 19, y + h - 19))
        return kHorizontal;
    if (In(u, t, x + 19, x + w - 19, y, y + 5) || In(u, t, x + 19, x + w - 19, y + h - 5, y + h))
        return kVertical;
    if (In(u, t, x, x + 19, y, y + 5) || In(u, t, x, x + 5, y, y + 19) ||
        In(u, t, x + w - 19, x + w, y + h - 5, y + h) || In(u, t, x + w - 5, x + w, y + h - 19, y + h))
        return kDiagonalDown;
    if (In(u, t, x + w - 19, x + w, y, y + 5) || In(u, t, x + w - 5, x + w, y, y + 19) ||
        In(u, t, x, x + 19, y + h - 5, y + h) || In(u, t, x, x + 5, y + h - 19, y + h))
        return kDiagonalUp;
    return kNormal;
}

int CWhisperWindow::OnMoveExpanded(int u, int t)
{
    const int W = owner->ScreenWidth(), H = owner->ScreenHeight();
    if (moving) {
        SetCursor(kMove);
        x = u + dragStartX - dragMouseX;
        y = t + dragStartY - dragMouseY;
        const int floorY = owner->whisperAnchorY + 24;
        if (x >= 1 && x <= 29)
            x = 0;
        else if (x + width < W && W < x + width + 30)
            x = W - width;
        else if (y >= 1 && y <= 29)
            y = 0;
        else if (y + height < floorY && floorY < y + height + 30)
            y = floorY - height;
        return kConsumed;
    }
    if (thumbDragging) {
        thumb = std::clamp(t + thumbStart - dragMouseY, 19, std::max(19, height - 59));
        lines.SetViewFromThumb(height - 78, thumb - 19);
    }
    if (dragMode != 0) {
        const int maxWidth = int(0.6666667f * float(W));
        const int maxHeight = H / 2;
        auto clampWidth = [&](int v) { return std::max(253, std::min(v, maxWidth)); };
        auto clampHeight = [&](int v) { return std::max(120, std::min(v, maxHeight)); };
        const bool left = dragMode == 1 || dragMode == 5 || dragMode == 7;
        const bool right = dragMode == 2 || dragMode == 6 || dragMode == 8;
        const bool top = dragMode == 4 || dragMode == 5 || dragMode == 6;
        const bool bottom = dragMode == 3 || dragMode == 7 || dragMode == 8;
        if (left) {
            width = clampWidth(dragStartWidth + dragMouseX - u);
            x = dragStartX + dragStartWidth - width;
        } else if (right) {
            width = clampWidth(dragStartWidth + u - dragMouseX);
        }
        if (top) {
            height = clampHeight(dragStartHeight + dragMouseY - t);
            y = dragStartY + dragStartHeight - height;
        } else if (bottom) {
            height = clampHeight(dragStartHeight + t - dragMouseY);
        }
        if (top || bottom)
            RecomputeThumb();
    }
    const int kind = CursorFor(u, t);
    if (kind != cursorKind || kind != kNormal)
        SetCursor(kind);
    return kind != kNormal ? kConsumed : kPassed;
}

int CWhisperWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto& h = owner->host;
    switch (message) {
    case kInputLangChange:
    case kChar:
    case kImeStartComposition:
    case kImeEndComposition:
    case kImeComposition:
    case kImeSetContext:
    case kImeNotify:
        return focus ? OnText(message, wParam, lParam) : kPassed;
    case kKeyDown:
        return focus ? OnKey(wParam) : kPassed;
    case kMouseWheel: {
        if (!open || !focus)
            return kPassed;
        if (int32_t(uint32_t(wParam)) > 0)
            lines.ScrollOlder();
        else
            lines.ScrollNewer();
        RecomputeThumb();
        return kConsumed;
    }
    case kMouseMove:
    case kLeftButtonDown:
    case kLeftButtonUp:
        break;
    default:
        return kPassed;
    }
    int u = 0, t = 0;
    if (h.mousePoint) {
        h.mousePoint(lParam, &u, &t);
    } else {
        u = int(int16_t(lParam & 0xFFFF));
        t = int(int16_t((lParam >> 16) & 0xFFFF));
    }
    if (open) {
        if (message == kLeftButtonDown)
            return OnPressExpanded(u, t);
        if (message == kLeftButtonUp)
            return OnReleaseExpanded(u, t);
        return OnMoveExpanded(u, t);
    }
    if (message == kMouseMove)
        return kPassed;
    const int bx = BarX(), by = BarY();
    if (message == kLeftButtonDown) {
        if (In(u, t, bx + 126, bx + 135, by + 5, by + 14)) {
            closePressed = 1;
            ClearInputState();
            return kConsumed;
        }
        if (In(u, t, bx, bx + 126, by, by + kBarHeight)) {
            barPressed = 1;
            ClearInputState();
            return kConsumed;
        }
        return kPassed;
    }
    focus = 0;
    const bool close = closePressed != 0, bar = barPressed != 0;
    closePressed = barPressed = 0;
    if (In(u, t, bx + 126, bx + 135, by + 5, by + 14) && close)
        return kClose;
    if (In(u, t, bx, bx + 126, by, by + kBarHeight) && bar) {
        RequestFront(1);
        open = 1;
        focus = 1;
        return kConsumed;
    }
    return kPassed;
}
