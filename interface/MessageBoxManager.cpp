/*
 * Keeps the list of open message boxes, oldest first, and runs them: AddBox decides whether a new
 * box may join, DispatchToBoxes offers them input before the side panels see it, and Tick counts
 * down their timeouts. An answer comes back as a plan, which Perform carries out by sending
 * messages, printing lines and passing calls to owner handlers or the perform hook. It also draws
 * the left and right panel frames, and their drawn width decides where WndProc accepts presses.
 * Pictures and text go through hooks that BindCanvas fills, so a canvas must be bound before
 * anything shows.
 */
#include "interface/MessageBoxManager.h"

#include "interface/HudCanvas.h"
#include "interface/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Set only by a manager of the InGame variant; a select-screen manager never registers here, so
// this can be null while boxes are in use.
CMessageBoxManager* g_pMessageBoxManager = nullptr;
std::function<void(CMessageBoxManager*)> g_bindBoxHooks;

namespace {

constexpr uint32_t kInvitationColour = 0x64FFFF;

}  // namespace

CMessageBoxManager::CMessageBoxManager(CNodeBase* parent, Variant variant)
    : CUiWindow(parent), variant(variant)
{
    if (variant == Variant::InGame)
        g_pMessageBoxManager = this;
}

CMessageBoxManager::~CMessageBoxManager()
{
    // Tearing the interface down plays no box's closing sound: the boxes go silently.
    playSound = [](int) {};
    for (CMessageBox* box : boxes)
        delete box;
    boxes.clear();
    if (ownedCanvas_)
        ownedCanvas_->DeleteDeviceObjects();
    // Cleared only if it still points here, so destroying an older manager doesn't unregister a
    // newer one that has taken its place.
    if (g_pMessageBoxManager == this)
        g_pMessageBoxManager = nullptr;
}

void CMessageBoxManager::CheckBindings() const
{
    // The drawing hooks drawImage, drawText and measureText are not in either list: BindCanvas
    // sets and clears them, and their callers cope with them being empty.
    CheckHooksBound(screenWidth, screenHeight, gameState, frameSeconds, mirrorPoint, playSound, setImeOwner, imeOwner,
                    drawImeCandidates, bringToFront, frontWindow, editMessage, setEditText, clearImeComposition,
                    setTextInputActive, setMessageBoxOpen, whisperPartner, characterNameAt, ownNameNear, fillFacts,
                    send, print, perform);
    // The panel, trade and formation hooks are demanded only in game; WndProc and the frame
    // drawing fall back to an empty PanelState where the panel hooks are unbound.
    if (variant == Variant::InGame)
        CheckHooksBound(leftPanel, rightPanel, openLeftPanel, openRightPanel, tradeInProgress, ownCraftLanded,
                        pickPartner, formationWindowShown, pickInvitee);
}

int CMessageBoxManager::Measure(const std::string& line) const
{
    // Without a canvas a line counts as 6 pixels per byte, so a 10-byte line measures 60. The hook
    // bound in BindCanvas uses the same estimate.
    return measureText ? measureText(line) : int(line.size()) * 6;
}

// Takes the box out of the list before releasing and deleting it. Later indices move down by one,
// so callers must stop their loop or look positions up again after this.
void CMessageBoxManager::Remove(size_t index)
{
    CMessageBox* box = boxes[index];
    boxes.erase(boxes.begin() + long(index));
    box->InvalidateDeviceObjects();
    box->DeleteDeviceObjects();
    delete box;
}

// Opens a box unless one already open has precedence. Exclusive kinds, 39 and 91 are checked
// against the open boxes from the oldest on, and the first one that matters decides; other kinds
// always stack. The caller isn't told when the box was dropped.
void CMessageBoxManager::AddBox(const char* text, int kind, uint32_t param1, uint32_t param2,
                                int timeoutSeconds, uint32_t param3, uint32_t param4,
                                const char* senderName)
{
    const bool exclusive = CMessageBox::IsExclusive(kind);
    if (exclusive || kind == 39 || kind == 91) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const int open = boxes[i]->kind;
            // An open 39 gives way to any newcomer that gets this far, and the scan ends there, so
            // boxes behind it are not examined.
            if (open == 39) {
                Remove(i);
                break;
            }
            // A new 91 looks only at the oldest box: if its kind is in the list the 91 is dropped,
            // otherwise that box is removed and the 91 takes its place. With 32 open nothing
            // changes.
            if (kind == 91) {
                static const int kKeep[] = {32, 73, 75, 77, 81, 82, 88, 89, 90, 92};
                for (int keep : kKeep)
                    if (open == keep)
                        return;
                Remove(i);
                break;
            }
            if (CMessageBox::IsExclusive(open))
                return;
            // 91 is tested separately so that it also holds back exclusive newcomers, not just
            // those that IsExclusive would match against it.
            if (open == 91 && exclusive)
                return;
        }
    }
    if (bringToFront)
        bringToFront(1);
    // In this mode no box of any kind is created. The kinds RefuseInvitation knows are turned down
    // at once, and the rest vanish without a message or line.
    if (closeWindowMode == 1) {
        RefuseInvitation(kind, param1, param2, senderName);
        return;
    }
    CMessageBox* box = new CMessageBox(this, kind);
    box->InitDeviceObjects();
    box->RestoreDeviceObjects();
    // Zero means the box never expires; Tick skips such boxes.
    box->secondsLeft = float(timeoutSeconds);
    box->Layout(text, kind);
    box->SetParams(param1, param2, param3, param4);
    boxes.push_back(box);
}

// Answers an invitation with a refusal without showing a box. Depending on the kind this sends a
// packet, makes a call on the responsible component, prints a line or combines these; kinds 30, 52
// and 55 only print. param1 supplies the 16-bit number that goes into the packets.
void CMessageBoxManager::RefuseInvitation(int kind, uint32_t param1, uint32_t, const char* senderName)
{
    auto line = [this](const std::string& text) {
        if (print)
            print({text, kInvitationColour, 0});
    };
    // Prints two lines, the request with the sender's name in brackets and then the reason. A null
    // name leaves the brackets empty.
    auto from = [&](const char* request) {
        line(std::string(request) + " [" + (senderName != nullptr ? senderName : "") + "]");
        line("Close window option has been cancelled.");
    };
    // The body is the low 16 bits of param1, low byte first: 0x1234 goes out as 34 12. Higher bits
    // are dropped.
    auto body16 = [&](uint16_t type) {
        if (send)
            send({AnswerSocket::Field, type, {uint8_t(param1), uint8_t(param1 >> 8)}});
    };
    // Party and brigade battle refusals share message 0x3F04 and a 24-byte body: param1 in bytes 0
    // and 1, the request type in byte 22 (5 party, 6 brigade), and zeros elsewhere.
    auto groupReject = [&](uint8_t requestType) {
        std::vector<uint8_t> body(24, 0);
        body[0] = uint8_t(param1);
        body[1] = uint8_t(param1 >> 8);
        body[22] = requestType;
        if (send)
            send({AnswerSocket::Field, 0x3F04, body});
    };
    auto call = [this](AnswerCall c, int64_t a = 0) { PerformCall({c, a, 0, {}}); };
    switch (kind) {
    case 1:
        call(AnswerCall::FormationAnswerInvitation, 1);
        from("Formation invitation from");
        break;
    case 18:
        call(AnswerCall::TradeReject);
        from("Trade request from");
        break;
    case 30:
        from("Voice chatting request from");
        break;
    case 33:
        body16(0x3111);
        call(AnswerCall::ClearDuelPending);
        from("Duel request from");
        break;
    case 35:
        body16(0x3116);
        from("Surrender request from");
        break;
    case 37:
        groupReject(5);
        call(AnswerCall::FormationSetShown, 1);
        line("Party battle request has been rejected.");
        break;
    case 45:
        groupReject(6);
        line("Brigade battle request has been rejected.");
        break;
    case 52:
        line("Formation voice chat request has been rejected.");
        break;
    case 55:
        line("Brigade voice chat request has been rejected.");
        break;
    default:
        break;
    }
}

// Closes only the oldest box of the kind; a second one of the same kind stays open. Does nothing
// when there is none.
void CMessageBoxManager::CloseBox(int kind)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->kind == kind) {
            Remove(i);
            return;
        }
}

int CMessageBoxManager::IsBoxOpen(int kind) const
{
    for (const CMessageBox* box : boxes)
        if (box->kind == kind)
            return 1;
    return 0;
}

// Replaces the text in every open box of the kind. A null text leaves them unchanged, while an
// empty one clears them.
void CMessageBoxManager::SetBoxText(const char* text, int kind)
{
    if (text == nullptr)
        return;
    constexpr size_t kLimit = sizeof(CMessageBox::text) - 1;
    // Reads at most one byte past the limit, enough to tell that the text is too long without
    // walking all of it.
    size_t length = strnlen(text, kLimit + 1);
    if (length > kLimit) {
        // Cut at the limit without leaving the lead byte of a double-byte character.
        size_t whole = 0;
        while (whole < kLimit) {
            const size_t step = uint8_t(text[whole]) >= 0x80 ? 2 : 1;
            // A double-byte character whose lead byte is the last one that fits would need a byte
            // beyond the limit, so the cut falls one byte earlier, at kLimit - 1.
            if (whole + step > kLimit)
                break;
            whole += step;
        }
        length = whole;
    }
    for (CMessageBox* box : boxes)
        if (box->kind == kind) {
            std::memcpy(box->text, text, length);
            box->text[length] = '\0';
        }
}

// Appends one choice. A null text still takes up an entry, so the positions of later choices hold.
// The column count applies to the whole list, and the last call's value wins.
void CMessageBoxManager::AddChoice(const char* text, int columns)
{
    choices.emplace_back(text != nullptr ? text : "");
    choiceColumns = columns;
    if (clearImeComposition)
        clearImeComposition();
}

// Wipes the typed text of each open box that takes typing. Text input is switched off only when
// there is such a box, so other users of it are left alone.
void CMessageBoxManager::DropInputFocus()
{
    for (CMessageBox* box : boxes)
        if (CMessageBox::TakesTyping(box->kind)) {
            std::memset(box->input, 0, sizeof box->input);
            if (setTextInputActive)
                setTextInputActive(0);
        }
}

// Offers the message to the boxes from the oldest on. A box returns 0 when it is finished and must
// be removed, 2 when it used the message, and anything else to pass it on. The result is 2 when a
// box took it and 1 when others may still have it.
int CMessageBoxManager::DispatchToBoxes(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        CMessageBox* box = boxes[i];
        const int result = box->WndProc(message, wParam, lParam);
        if (result == 0) {
            // The answer may have opened or closed other boxes: remove this one by identity.
            for (size_t j = 0; j < boxes.size(); ++j)
                if (boxes[j] == box) {
                    Remove(j);
                    break;
                }
            return 2;
        }
        if (result == 2)
            return 2;
    }
    return 1;
}

// Boxes come first; only what they leave reaches the panel close buttons and title strips. Returns
// 2 when the press was used here and 1 to let it travel on.
int CMessageBoxManager::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (DispatchToBoxes(message, wParam, lParam) == 2)
        return 2;
    constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202;
    // Releasing the button ends both drags but is still passed on, since other windows may be
    // waiting for the release too.
    if (message == kLeftUp) {
        leftDragging = 0;
        rightDragging = 0;
        return 1;
    }
    if (message == kMouseMove || message != kLeftDown)
        return 1;
    // Inside a building (state 8) the side frames are not drawn: their close buttons and
    // title strips take no presses there, which would otherwise never reach the building
    // window under the invisible strip (the skill school's first row lies under the left one).
    if (gameState && gameState() == 8)
        return 1;
    // The halves of lParam are read as signed 16-bit numbers, so a point left of or above the
    // window, such as 0xFFFF, becomes -1 and not 65535.
    int px = int(int16_t(uint32_t(lParam) & 0xFFFF));
    int py = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
    if (mirrorPoint)
        mirrorPoint(&px, &py);
    // Both bounds are excluded: the range from leftW - 14 to leftW - 7 accepts leftW - 13 up to
    // leftW - 8, six pixel columns.
    auto in = [](int v, int low, int high) { return v > low && v < high; };
    const PanelState left = leftPanel ? leftPanel() : PanelState{};
    const PanelState right = rightPanel ? rightPanel() : PanelState{};
    const bool wideForm = left.type == 2 || left.type == 4;
    // Widths scale with the height from a 275-pixel-high design. At height 275 the panel is 445,
    // 426 or 219 wide, at 550 twice that. The multiplication comes first because integer division
    // would lose the fraction.
    const int leftW = wideForm ? left.height * 445 / 275
                               : (wideLeftPanel ? left.height * 426 / 275 : left.height * 219 / 275);
    if (left.type != 0 && in(px, leftW - 14, leftW - 7) && in(py, left.top + 5, left.top + 15)) {
        // Closing the panel during a trade would end it, so the player is asked first through box
        // 20 and the panel stays open for now.
        if (left.type == 2 && tradeInProgress && tradeInProgress())
            AddBox("Do you want to cancel the trade?", 20, 0, 0, 0, 0, 0, "");
        else if (openLeftPanel)
            openLeftPanel(1, 0);
        return 2;
    }
    if (in(px, 0, leftW) && in(py, left.top, left.top + 19)) {
        // The title strip starts a drag on the wide forms and uses up the press. A narrow panel
        // starts one too but returns 1, so the press goes on; a wide panel of another type can't
        // be dragged.
        if (wideForm) {
            leftDragging = 1;
            leftDragX = px;
            leftDragY = py;
            return 2;
        }
        if (!wideLeftPanel) {
            leftDragging = 1;
            leftDragX = px;
            leftDragY = py;
        }
        return 1;
    }
    const int width = Width();
    if (right.type != 0 && in(px, width - 14, width - 7) && in(py, right.top + 5, right.top + 15)) {
        if (openRightPanel)
            openRightPanel(1, 0);
        return 2;
    }
    // The right strip reacts only while the left panel is narrow and the own craft has landed;
    // otherwise the press passes through.
    if (in(px, width - right.height * 219 / 275, width) && in(py, right.top, right.top + 19) &&
        !wideLeftPanel && ownCraftLanded && ownCraftLanded()) {
        rightDragging = 1;
        rightDragX = px;
        rightDragY = py;
        return 2;
    }
    return 1;
}

// Type 2 gets no width of its own here. DrawLeftPanelFrame adds the picture tradebs from 426/275
// of the height onward, and the press test in WndProc uses 445/275 for that type.
int CMessageBoxManager::LeftFrameWidth(int height, int type, int wide) const
{
    if (type == 4)
        return height * 445 / 275;
    return wide ? height * 426 / 275 : height * 219 / 275;
}

void CMessageBoxManager::DrawLeftPanelFrame()
{
    const PanelState left = leftPanel ? leftPanel() : PanelState{};
    const int width = LeftFrameWidth(left.height, left.type, leftFrameWide);
    const bool wide = leftFrameWide || left.type == 4;
    // WndProc reads this for its press areas, so they follow the frame as last drawn. A wide frame
    // is drawn without its centre piece.
    wideLeftPanel = wide ? 1 : 0;
    DrawPanelPieces(0, left.top, width, left.height, !wide);
    if (left.type == 2)
        Image("tradebs", left.height * 426 / 275, left.top);
    Image("roll00", 0, left.top - 36);
    Image("roll01", 0, left.top + left.height);
}

void CMessageBoxManager::DrawRightPanelFrame()
{
    const PanelState right = rightPanel ? rightPanel() : PanelState{};
    const int width = right.height * 219 / 275;
    DrawPanelPieces(Width() - width, right.top, width, right.height, true);
    Image("roll10", Width() - 25, right.top - 36);
    Image("roll11", Width() - 25, right.top + right.height);
}

void CMessageBoxManager::DrawPanelPieces(int x, int y, int width, int height, bool centre)
{
    DrawFramePieces(x, y, width, height, centre);
    // The offset has to agree with the close-button area in WndProc, which starts at the same 14
    // pixels from the right edge.
    Image("xclose", x + width - 14, y + 6);
}

// Runs the timeouts and then reports whether a box is open. Time left that reaches exactly zero
// expires in the same pass, before the zero could be taken for "no timeout".
void CMessageBoxManager::Tick()
{
    const float elapsed = frameSeconds ? frameSeconds() : 0.0f;
    // Every box open at the start of the frame counts down once. An expiring box's answer
    // may open or close others, so each one is looked up again before its turn; boxes the
    // answers opened start counting next frame.
    const std::vector<CMessageBox*> counted = boxes;
    // Compares pointers without touching the box, because one in the copied list may already have
    // been deleted by an earlier answer. Returns boxes.size() when it is gone.
    const auto indexOf = [this](const CMessageBox* box) {
        for (size_t j = 0; j < boxes.size(); ++j)
            if (boxes[j] == box)
                return j;
        return boxes.size();
    };
    for (CMessageBox* box : counted) {
        if (indexOf(box) == boxes.size() || box->secondsLeft == 0.0f)
            continue;
        box->secondsLeft -= elapsed;
        if (box->secondsLeft > 0.0f)
            continue;
        // The answer may already have closed this box, hence the fresh lookup before removing it.
        box->OnAnswer(1);
        const size_t at = indexOf(box);
        if (at != boxes.size())
            Remove(at);
    }
    // Reported after the removals, so the flag matches what is still open at the end of the frame.
    if (setMessageBoxOpen)
        setMessageBoxOpen(boxes.empty() ? 0 : 1);
    CUiWindow::Tick();
}

void CMessageBoxManager::Render()
{
    const int state = gameState ? gameState() : 0;
    // State 8 hides both frames, matching WndProc, which takes no panel presses in that state.
    if (leftFrameShown && state != 8)
        DrawLeftPanelFrame();
    if (rightFrameShown && state != 8)
        DrawRightPanelFrame();
    CUiWindow::Render();
}

void CMessageBoxManager::Image(const char* name, int x, int y, int width, int height) const
{
    if (drawImage)
        drawImage(name, x, y, width, height);
}

void CMessageBoxManager::Text(const std::string& text, int x, int y, uint32_t colour, int clip) const
{
    if (drawText)
        drawText(text, x, y, colour, clip);
}

void CMessageBoxManager::DrawBoxFrame(int x, int y, int width, int height, int withClose)
{
    DrawFramePieces(x, y, width, height, true);
    if (withClose)
        Image("xclose", x + width - 14, y + 6);
}

void CMessageBoxManager::DrawFrameBorder(int x, int y, int width, int height)
{
    DrawFramePieces(x, y, width, height, false);
}

// Builds a frame from nine pictures, box00 to box22, named by row and column, with 19-pixel
// corners. For a width of 219 the middle column is 181 wide and the right one starts at x + 200.
// Without the centre only the border is drawn.
void CMessageBoxManager::DrawFramePieces(int x, int y, int width, int height, bool centre)
{
    constexpr int kCorner = 19;
    // Below 38 pixels there is no room between the corners. The inner size becomes 0 and not
    // negative, and the bound drawImage takes 0 as the picture's own size.
    const int innerW = std::max(width - 2 * kCorner, 0);
    const int innerH = std::max(height - 2 * kCorner, 0);
    const int columnX[3] = {x, x + kCorner, x + width - kCorner};
    const int rowY[3] = {y, y + kCorner, y + height - kCorner};
    const int columnW[3] = {0, innerW, 0};
    const int rowH[3] = {0, innerH, 0};
    char name[8];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            std::snprintf(name, sizeof name, "box%d%d", row, column);
            // Corners keep their size; edges stretch along their side, the centre both ways.
            const int w = columnW[column] > 0 ? columnW[column] : (column == 1 ? 0 : kCorner);
            const int h = rowH[row] > 0 ? rowH[row] : (row == 1 ? 0 : kCorner);
            if (row == 1 && column == 1 && !centre)
                continue;
            Image(name, columnX[column], rowY[row], w, h);
        }
}

void CMessageBoxManager::RenderBoxes()
{
    // Starting again at slot 0 each time gives unchanged boxes the same text slots on every
    // drawing. Later boxes are drawn over earlier ones.
    textSlot_ = 0;
    for (CMessageBox* box : boxes)
        box->Render();
}

const char* CMessageBoxManager::OkPicture(int state) const
{
    static const char* const kInGame[4] = {"sok0", "sok1", "sok2", "sok3"};
    static const char* const kSelect[4] = {"Appover", "Apppush", "Appdis", "Appnor"};
    // The mask keeps the index within the four pictures whatever state is passed in.
    return (variant == Variant::SelectScreen ? kSelect : kInGame)[state & 3];
}

const char* CMessageBoxManager::CancelPicture(int state) const
{
    static const char* const kInGame[4] = {"glcan00", "glcan01", "glcan02", "glcan03"};
    static const char* const kSelect[4] = {"Canover", "Canpush", "Candis", "Cannor"};
    return (variant == Variant::SelectScreen ? kSelect : kInGame)[state & 3];
}

// Points the drawing hooks at a canvas the caller keeps alive, or clears them for null. The hooks
// look at canvas_ on each call, so they also follow a later change of it.
void CMessageBoxManager::BindCanvas(CHudCanvas* canvas, int firstTextSlot)
{
    canvas_ = canvas;
    firstTextSlot_ = firstTextSlot;
    if (canvas == nullptr) {
        drawImage = nullptr;
        drawText = nullptr;
        measureText = nullptr;
        return;
    }
    drawImage = [this](const char* name, int x, int y, int width, int height) {
        int w = 0, h = 0;
        // A picture that is unknown or has no size is skipped, which also keeps the scale below
        // from dividing by zero.
        if (canvas_ == nullptr || !canvas_->ImageSize(name, &w, &h) || w <= 0 || h <= 0)
            return;
        // A requested size of 0 keeps the picture's own size on that side; 181 pixels from a
        // 19-pixel picture gives a scale of about 9.5.
        const float scaleX = width > 0 ? float(width) / float(w) : 1.0f;
        const float scaleY = height > 0 ? float(height) / float(h) : 1.0f;
        canvas_->DrawImage(name, float(x), float(y), 0xFFFFFFFF, nullptr, scaleX, scaleY);
    };
    drawText = [this](const std::string& text, int x, int y, uint32_t colour, int) {
        if (canvas_ == nullptr || text.empty())
            return;
        // Slots in drawing order: the same boxes draw the same lines into the same slots.
        const int slot = firstTextSlot_ + textSlot_ % kTextSlots;
        ++textSlot_;
        canvas_->DrawTextLine(slot, float(x), float(y), text.c_str(), colour & 0xFFFFFF);
    };
    measureText = [this](const std::string& line) {
        return canvas_ != nullptr ? canvas_->TextWidth(line.c_str()) : int(line.size()) * 6;
    };
}

// Takes ownership, unlike BindCanvas. The old canvas releases its device objects before it is
// destroyed, and rebinding must follow directly because canvas_ may still point at the old one. A
// null canvas unbinds the hooks.
void CMessageBoxManager::AdoptCanvas(std::unique_ptr<CHudCanvas> canvas)
{
    if (ownedCanvas_)
        ownedCanvas_->DeleteDeviceObjects();
    ownedCanvas_ = std::move(canvas);
    BindCanvas(ownedCanvas_.get(), firstTextSlot_);
}

int32_t CMessageBoxManager::InitSelectDeviceObjects()
{
    // Creates a canvas only if none is bound yet, so calling this again keeps the existing one.
    // Without an archive or factory the boxes simply have nothing to draw on.
    if (canvas_ == nullptr && archive_ != nullptr && g_hudCanvasFactory)
        AdoptCanvas(g_hudCanvasFactory(archive_));
    if (canvas_ != nullptr) {
        // The only pictures the select screen's boxes use; looked up once here.
        int w = 0, h = 0;
        char name[8];
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                std::snprintf(name, sizeof name, "box%d%d", row, column);
                canvas_->ImageSize(name, &w, &h);
            }
        canvas_->ImageSize("xclose", &w, &h);
        for (int state = 0; state < 4; ++state) {
            canvas_->ImageSize(OkPicture(state), &w, &h);
            canvas_->ImageSize(CancelPicture(state), &w, &h);
        }
    }
    for (CMessageBox* box : boxes)
        box->InitDeviceObjects();
    return 0;
}

int32_t CMessageBoxManager::RestoreSelectDeviceObjects()
{
    return RestoreDeviceObjects();
}

int32_t CMessageBoxManager::InvalidateSelectDeviceObjects()
{
    return InvalidateDeviceObjects();
}

int32_t CMessageBoxManager::DeleteSelectDeviceObjects()
{
    return DeleteDeviceObjects();
}

int32_t CMessageBoxManager::RestoreDeviceObjects()
{
    // Only an owned canvas is restored, and before the boxes. One bound from outside is left to
    // its owner, and the same holds for invalidating and deleting.
    if (ownedCanvas_)
        ownedCanvas_->RestoreDeviceObjects();
    for (CMessageBox* box : boxes)
        box->RestoreDeviceObjects();
    return CUiWindow::RestoreDeviceObjects();
}

int32_t CMessageBoxManager::InvalidateDeviceObjects()
{
    if (ownedCanvas_)
        ownedCanvas_->InvalidateDeviceObjects();
    for (CMessageBox* box : boxes)
        box->InvalidateDeviceObjects();
    return CUiWindow::InvalidateDeviceObjects();
}

int32_t CMessageBoxManager::DeleteDeviceObjects()
{
    if (ownedCanvas_)
        ownedCanvas_->DeleteDeviceObjects();
    for (CMessageBox* box : boxes)
        box->DeleteDeviceObjects();
    return CUiWindow::DeleteDeviceObjects();
}

int CMessageBoxManager::AddFactFiller(std::function<void(AnswerFacts& facts)> filler)
{
    // Fillers and call handlers share one list and one key counter, so a key is unique across both
    // and RemoveOwnerHook accepts either sort.
    ownerHooks_.push_back({nextOwnerKey_, std::move(filler), nullptr});
    return nextOwnerKey_++;
}

int CMessageBoxManager::AddCallHandler(std::function<bool(const AnswerCallRecord& call)> handler)
{
    ownerHooks_.push_back({nextOwnerKey_, nullptr, std::move(handler)});
    return nextOwnerKey_++;
}

void CMessageBoxManager::RemoveOwnerHook(int key)
{
    // An unknown or already removed key changes nothing.
    ownerHooks_.erase(std::remove_if(ownerHooks_.begin(), ownerHooks_.end(),
                                     [key](const OwnerHook& hook) { return hook.key == key; }),
                      ownerHooks_.end());
}

// Fillers run in order of registration, so a later one can overwrite what an earlier one wrote.
// They must not add or remove hooks, as that would upset the loop over the list.
void CMessageBoxManager::FillOwnerFacts(AnswerFacts& facts) const
{
    for (const OwnerHook& hook : ownerHooks_)
        if (hook.filler)
            hook.filler(facts);
}

// The first handler that returns true ends the search, so registration order is precedence. Calls
// that no handler claims go to the perform hook.
void CMessageBoxManager::PerformCall(const AnswerCallRecord& call)
{
    for (const OwnerHook& hook : ownerHooks_)
        if (hook.handler && hook.handler(call))
            return;
    if (perform)
        perform(call);
}

// Carries out a plan in a fixed order: messages, then lines, then calls, because a call may depend
// on whether the messages went out. The box that was answered is passed for calls that change it,
// and may be null.
void CMessageBoxManager::Perform(const AnswerPlan& plan, CMessageBox* answered)
{
    bool written = true;
    // send stands first in the expression, so every message is attempted even after one has
    // failed. A single failure, or an unbound send, leaves written false; a plan without messages
    // leaves it true.
    for (const AnswerMessage& message : plan.messages)
        written = (send && send(message) == 1) && written;
    for (const AnswerLine& line : plan.lines)
        if (print)
            print(line);
    for (const AnswerCallRecord& call : plan.calls) {
        switch (call.call) {
        case AnswerCall::CloseBox:
            CloseBox(int(call.a));
            break;
        case AnswerCall::BlockInputUntilAnswer:
            // No answer comes for a request that was never written.
            if (written)
                PerformCall(call);
            break;
        case AnswerCall::OpenBox:
            // Boxes opened by an answer get no timeout, and their kind still has to pass the
            // checks in AddBox.
            AddBox(call.text.c_str(), int(call.a), uint32_t(call.b), 0, 0, 0, 0, "");
            break;
        case AnswerCall::ClearDuelPending:
            if (answered != nullptr)
                answered->param1 = 0;
            break;
        default:
            PerformCall(call);
            break;
        }
    }
}
