/*
 * Runs one message box on screen: it sizes and draws the box, turns mouse, key and typing messages
 * into button states and text, and passes the answer on. GroupOf maps the kind number to a layout
 * group on which Layout, Render, the hit tests and the typing path branch, while some kinds get
 * extra handling by number. Messages enter through WndProc, whose result tells the caller whether
 * to close the box. The typed text sits in input with a trailing '_' as cursor, rebuilt from the
 * manager's edit after each typing message. OnAnswer gathers the box's state into facts,
 * BuildBoxAnswer makes a plan of them, and the manager performs it.
 */
#include "interface/MessageBox.h"

#include "core/services/TextLayout.h"
#include "interface/MessageBoxManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kChar = 0x0102;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kLeftUp = 0x0202;
constexpr uint32_t kLeftDoubleClick = 0x0203;
constexpr uint32_t kInputLanguageChange = 0x0051;
constexpr uint32_t kImeStart = 0x010D, kImeEnd = 0x010E, kImeComposition = 0x010F;
constexpr uint32_t kImeNotify = 0x0282;
constexpr uintptr_t kEscape = 0x1B, kEnter = 0x0D, kBackspace = 0x08;
// Longest edit text in bytes that OnCharInput keeps; with the cursor and the terminator that makes
// 60 bytes of input. Picked names are written to input directly and do not pass this limit.
constexpr size_t kTypedLimit = 58;

// In(px, cx - 18, cx + 18) therefore accepts 35 pixels, from cx - 17 to cx + 17.
bool In(int v, int low, int high) { return v > low && v < high; }    // open interval

bool IsKindOf(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

}  // namespace

// A kind found in no list falls through to two buttons, for example 0 or 6. The text and number
// lists name the same kinds as IsTextInputKind and IsNumberInputKind, so a new typing kind has to
// be entered in both places.
CMessageBox::Group CMessageBox::GroupOf(int kind)
{
    if (IsKindOf(kind, {7, 9, 10, 11, 17, 31, 38, 42, 47, 58, 60, 69, 73, 74, 75, 78, 82}))
        return kText;
    if (IsKindOf(kind, {22, 27, 28, 44, 46, 49, 56, 57, 66, 67}))
        return kNumber;
    if (kind == 80)
        return kChoice;
    if (IsKindOf(kind, {39, 40, 41, 65, 84, 86, 87, 89, 90, 93}))
        return kSingleOk;
    if (IsKindOf(kind, {36, 81}))
        return kSingleCancel;
    if (IsKindOf(kind, {4, 5, 8, 21, 29, 34}))
        return kNoButton;
    return kTwoButtons;
}

bool CMessageBox::IsExclusive(int kind)
{
    // The listed numbers go around the range 56 to 75; 55, 76 and 77 are in neither and so are not
    // exclusive.
    return IsKindOf(kind, {9, 10, 11, 14, 15, 16, 17, 26, 27, 31, 32, 36, 38, 41, 42, 43, 44,
                           50, 51, 54, 78, 79, 81, 82, 83, 85, 86, 87, 88, 89, 90, 92, 94, 95,
                           96, 97}) ||
           (kind >= 56 && kind <= 75);
}

// Kinds whose box KeyDown answers with OK on Enter. Of the typing kinds, 38 alone is left out, so
// Enter does not answer that one here.
bool CMessageBox::IsEnterKind(int kind)
{
    return IsKindOf(kind, {7, 9, 10, 11, 17, 22, 23, 27, 28, 31, 42, 44, 46, 47, 49, 56, 57,
                           58, 60, 78, 79, 81, 82, 83, 85, 88}) ||
           (kind >= 66 && kind <= 75);
}

bool CMessageBox::TakesTyping(int kind)
{
    const Group group = GroupOf(kind);
    return group == kText || group == kNumber;
}

CMessageBox::CMessageBox(CMessageBoxManager* manager, int kind)
    : CNodeBase(manager), manager(manager), kind(kind)
{
    // Starts with just the cursor, which the answer strips again, so an untouched box answers with
    // an empty text.
    input[0] = '_';
    // A provisional place: Layout centres the box again once its text gives the real size.
    x = manager->Width() / 2 - 50;
    y = manager->Height() / 2 - 50;
    if (manager->playSound)
        manager->playSound(kOpenSound);
    // A box that takes typing starts from an empty text edit (and input-method
    // composition). Any other box leaves the edit alone: it is the chat line's while the
    // player types there, and a notice arriving in the middle of a line would otherwise
    // throw the words typed so far away.
    if (TakesTyping(kind) && manager->setEditText)
        manager->setEditText(std::string());
}

CMessageBox::~CMessageBox()
{
    // Reads the manager's hook, so the manager has to outlive its boxes.
    if (manager->playSound)
        manager->playSound(kCloseSound);
}

int32_t CMessageBox::DeleteDeviceObjects()
{
    // Counterpart of the switch-on in Layout. The test on the kind keeps a plain notice from
    // turning off text input it did not turn on.
    if (TakesTyping(kind) && manager->setTextInputActive)
        manager->setTextInputActive(0);
    return CNodeBase::DeleteDeviceObjects();
}

// Stored raw, because the meaning depends on the kind: param2 is the upper limit for the number
// controls, and several answers join param4 (high half) and param3 (low half) into one 64-bit
// value.
void CMessageBox::SetParams(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)
{
    param1 = p1;
    param2 = p2;
    param3 = p3;
    param4 = p4;
}

std::string CMessageBox::GetDisplayText() const
{
    std::string display = text;
    // Exactly zero means that the box has no time-out, so no line is added.
    if (secondsLeft != 0.0f) {
        char line[64];
        // Whole seconds left, rounded up: 10 at the start of a 10-second box and still 10
        // with 9.5 left.
        const int whole = int(secondsLeft);
        // The doubled backslashes put a literal backslash and letter into the text, not control
        // characters.
        std::snprintf(line, sizeof line, "\\rThis will disappear after %d seconds.\\w",
                      float(whole) < secondsLeft ? whole + 1 : whole);
        display = display + " " + line;
    }
    if (display.size() > 1023)
        display.resize(1023);
    return display;
}

// Works in a fixed order, since each step needs the one before: store the text, wrap it, take the
// width, take the height, then centre. A time-out has to be set beforehand for its line to count
// in the size. newKind is not stored, and Render and the hit tests use the member kind, so the two
// have to agree.
void CMessageBox::Layout(const char* newText, int newKind)
{
    // Null is stored as an empty text, and anything beyond 255 bytes is cut.
    std::snprintf(text, sizeof text, "%s", newText != nullptr ? newText : "");
    const std::vector<std::string> lines = WrapLines(GetDisplayText());
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, manager->Measure(line));
    lineCount = int(lines.size());
    // The body is drawn 20 pixels in from the left, which leaves 18 on the right: a widest line of
    // 300 pixels gives a box 338 wide.
    width = std::max(width, widest + 38);
    x = manager->Width() / 2 - width / 2;
    const Group group = GroupOf(newKind);
    if (group == kText || group == kNumber) {
        // Typing boxes get a fixed minimum height whatever the number of body lines, because
        // Render draws the field at a fixed distance from the top.
        height = std::max(height, group == kText ? 95 : 103);
        if (manager->setTextInputActive)
            manager->setTextInputActive(1);
    } else if (newKind == 80) {
        choiceCount = int(manager->choices.size());
        // A column count of zero or less is taken as one, which keeps the division below from
        // dividing by zero. Six choices in two columns give 3 * 15 + 108 = 153 pixels.
        const int columns = manager->choiceColumns > 0 ? manager->choiceColumns : 1;
        height = (choiceCount / columns) * 15 + 108;
    } else if (height < 76) {
        // Three lines give 106 pixels. One line already gives 76, so a box laid out with text
        // keeps its height when it is laid out again.
        height = lineCount * 15 + 61;
    }
    y = manager->Height() / 2 - height / 2;
}

std::vector<std::string> CMessageBox::WrapLines(const std::string& display) const
{
    // Lines narrower than 400 pixels, broken between any two characters; a colour escape
    // still open at a break starts the next line again.
    TextList lines;
    // An empty text gives no lines rather than one empty line, so it adds nothing to the height.
    if (display.empty())
        return lines;
    const TextWidthMeasure measure = [this](const char* line) { return manager->Measure(line); };
    // When the split fails the whole text becomes a single line, however wide, so the box still
    // has something to show.
    if (!SplitTextByWidth(display.c_str(), kWrapWidth, lines, measure))
        lines.assign(1, display);
    return lines;
}

// Wraps the text anew on each call, so a changed secondsLeft shows in the next frame without
// another Layout. The frame goes first because everything else is drawn over it.
void CMessageBox::Render()
{
    manager->DrawBoxFrame(x, y, width, height, 1);
    if (text[0] != '\0') {
        const std::vector<std::string> lines = WrapLines(GetDisplayText());
        for (size_t i = 0; i < lines.size(); ++i)
            manager->Text(lines[i], x + 20, y + 24 + 15 * int(i), 0xDEDEDE, 0);
    }
    // The same centre and row are worked out again in OverOk and OverCancel. With x = 231 and
    // width = 338, cx is 400, OK is drawn at 359 and Cancel at 405; moving a picture means moving
    // its hit area too.
    const int cx = x + width / 2;
    const int row = y + height - 35;
    const Group group = GroupOf(kind);
    auto ok = [&](int at) { manager->Image(manager->OkPicture(okState), at, row); };
    auto cancel = [&](int at) { manager->Image(manager->CancelPicture(cancelState), at, row); };
    if (group == kTwoButtons || group == kText || group == kNumber || group == kChoice) {
        ok(cx - 41);
        cancel(cx + 5);
    }
    if (group == kText) {
        const size_t length = strnlen(input, sizeof input);
        // An empty input or one of 100 bytes or more draws nothing. strnlen keeps the count inside
        // the array.
        if (length > 0 && length < 100) {
            // The field shows the typed text's end, with the cursor, within width - 22.
            const TextWidthMeasure measure = [this](const char* line) { return manager->Measure(line); };
            manager->Text(TextTailWithin(input, width - 22, measure), x + 20, y + 43, 0xFFFF, width - 22);
        }
        // Draws the candidate list while this box is its owner, a claim made in WndProc. Kind 38
        // claims a different owner number there, so its list is not drawn here.
        if (manager->imeOwner && manager->imeOwner() == kImeOwnerBox && manager->drawImeCandidates)
            manager->drawImeCandidates(x + 20, y + 24);
    } else if (group == kNumber) {
        manager->Image("msgAll", cx - 62, y + 43);
        // State 0 shows the hover picture and 1 the pressed one; the normal state, 3, draws
        // nothing extra over the field picture.
        if (maxButtonState < 2)
            manager->Image(maxButtonState == 0 ? "all_over" : "all_push", cx + 28, y + 44);
        const size_t length = strnlen(input, sizeof input);
        // Shows the last 11 bytes, cursor included: an input of 14 bytes is drawn from offset 3.
        if (length > 0)
            manager->Text(input + (length > 11 ? length - 11 : 0), cx - 56, y + 44, 0xFFFF, 0);
    } else if (group == kChoice) {
        // Fills two columns from left to right: choice 3 lands in the right column of row 1, at y
        // + 67. The second bound keeps the index inside the manager's list if that has become
        // shorter since Layout counted it.
        for (int i = 0; i < choiceCount && i < int(manager->choices.size()); ++i) {
            const int rowY = y + 50 + 17 * (i / 2);
            const int pictureX = i % 2 == 0 ? x + 25 : cx + 5;
            manager->Image(i == selectedChoice ? "radio_a" : "radio_b", pictureX, rowY);
            manager->Text(manager->choices[size_t(i)], pictureX + 20, rowY, 0xDEDEDE, 0);
        }
    } else if (group == kSingleOk) {
        ok(cx - 18);
    } else if (group == kSingleCancel) {
        cancel(cx - 18);
    }
}

bool CMessageBox::FormationShown() const
{
    // A missing hook counts as not shown, which leaves the kinds that wait for this window
    // unanswered.
    return manager->formationWindowShown && manager->formationWindowShown() != 0;
}

bool CMessageBox::OverOk(int px, int py) const
{
    const int cx = x + width / 2;
    // The row lies between the two limits without touching them: for y = 200 and height = 100 it
    // takes 266 to 280.
    if (!In(py, y + height - 35, y + height - 19))
        return false;
    const Group group = GroupOf(kind);
    if (group == kSingleOk)
        return In(px, cx - 18, cx + 18);
    if (group == kSingleCancel || group == kNoButton)
        return false;
    return In(px, cx - 41, cx - 5);
}

bool CMessageBox::OverCancel(int px, int py) const
{
    const int cx = x + width / 2;
    if (!In(py, y + height - 35, y + height - 19))
        return false;
    const Group group = GroupOf(kind);
    if (group == kSingleCancel)
        return In(px, cx - 18, cx + 18);
    if (group == kSingleOk || group == kNoButton)
        return false;
    return In(px, cx + 5, cx + 41);
}

// Sets the edit as well as the shown field. With the field alone, the next key would bring the old
// text back, since OnCharInput rebuilds input from the edit. The edit gets the number without the
// cursor; numberValue is the caller's to set.
void CMessageBox::WriteNumber(int32_t value)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    if (manager->setEditText)
        manager->setEditText(number);
    std::snprintf(input, sizeof input, "%s_", number);
}

int CMessageBox::MouseMove(int px, int py)
{
    const int cx = x + width / 2;
    // A pressed button stays pressed while the pointer moves, so ButtonUp can tell that the press
    // began on it.
    if (okState != kButtonPressed)
        okState = OverOk(px, py) ? kButtonHover : kButtonNormal;
    if (cancelState != kButtonPressed)
        cancelState = OverCancel(px, py) ? kButtonHover : kButtonNormal;
    // Kind 47 belongs to the text group yet also answers to the number controls, which is why it
    // is named beside the group here and in the button and typing code.
    if (GroupOf(kind) == kNumber || kind == 47)
        maxButtonState = In(px, cx + 28, cx + 61) && In(py, y + 44, y + 61) ? 0 : kButtonNormal;
    if (dragging) {
        // Moves by the distance from the last point: x = 100 with the pointer going from 50 to 60
        // gives 110. dragX and dragY then take the new point, or the same distance would count
        // again. The lower limit for y keeps the 19-pixel title strip on the screen.
        x = std::min(std::max(x + px - dragX, 0), manager->Width());
        y = std::min(std::max(y + py - dragY, 0), manager->Height() - 19);
        dragX = px;
        dragY = py;
        return 2;
    }
    // These kinds consume mouse moves wherever the pointer is, even outside the box.
    if (IsKindOf(kind, {38, 40, 41}))
        return 2;
    if (!(px >= x && px < x + width && py >= y && py < y + height))
        return 1;
    if (manager->hideItemTooltip)
        manager->hideItemTooltip();
    return 2;
}

// The first matching area that returns decides, in this order: choices, OK and Cancel, the maximum
// button, the title strip, the close cross, the upper body. A step of the number does not return;
// its click goes on through the later tests.
int CMessageBox::ButtonDown(int px, int py)
{
    const int cx = x + width / 2;
    auto front = [this] {
        if (manager->bringToFront)
            manager->bringToFront(1);
    };
    if (kind == 80) {
        for (int i = 0; i < choiceCount; ++i) {
            const int row = i / 2;
            const bool inColumn = i % 2 == 0 ? In(px, x + 25, x + 45) : In(px, cx + 5, cx + 25);
            // The hit area covers the radio picture and not its label. Picking a choice just
            // stores its index, which goes out with the answer.
            if (inColumn && In(py, y + 50 + 17 * row, y + 62 + 17 * row)) {
                front();
                selectedChoice = i;
                return 2;
            }
        }
    }
    if (GroupOf(kind) == kNumber || kind == 47) {
        // The steps stop at param2 above and at 0 below. Comparing in 64 bits keeps a param2
        // beyond the signed 32-bit range from turning negative.
        if (In(px, cx + 17, cx + 26) && In(py, y + 44, y + 51) && numberValue < int64_t(param2)) {
            front();
            WriteNumber(++numberValue);
        } else if (In(px, cx + 17, cx + 26) && In(py, y + 54, y + 61) && numberValue > 0) {
            front();
            WriteNumber(--numberValue);
        }
    }
    const bool ok = OverOk(px, py), cancel = OverCancel(px, py);
    // A press only arms the button; the answer comes on release. A press elsewhere puts both
    // states back to normal.
    okState = ok ? kButtonPressed : kButtonNormal;
    cancelState = cancel ? kButtonPressed : kButtonNormal;
    if (ok || cancel) {
        front();
        return 2;
    }
    if ((GroupOf(kind) == kNumber || kind == 47) && In(px, cx + 28, cx + 61) && In(py, y + 44, y + 61)) {
        maxButtonState = kButtonPressed;
        return 2;
    }
    // The title strip leaves out the 14 pixels on the right, where the close cross sits. The drag
    // runs until ButtonUp.
    if (In(px, x, x + width - 14) && In(py, y, y + 19)) {
        dragging = 1;
        dragX = px;
        dragY = py;
        front();
        return 2;
    }
    if (In(px, x + width - 14, x + width - 5) && In(py, y + 5, y + 15)) {
        // The cross answers as Cancel, and on the press rather than the release. These three kinds
        // refuse it until the formation window is shown.
        if (IsKindOf(kind, {32, 84, 90}) && !FormationShown())
            return 1;
        OnAnswer(1);
        return 0;
    }
    if (IsKindOf(kind, {38, 40, 41}))
        return 2;
    if (In(px, x, x + width - 14) && In(py, y, y + 95)) {
        front();
        return 2;
    }
    return 1;
}

// Ends a drag wherever the release falls. OK and Cancel answer when both press and release were on
// the same button; a release over a button that was not armed just shows it as hovered.
int CMessageBox::ButtonUp(int px, int py)
{
    dragging = 0;
    const int cx = x + width / 2;
    if ((GroupOf(kind) == kNumber || kind == 47) && In(px, cx + 28, cx + 61) && In(py, y + 44, y + 61)) {
        if (maxButtonState == kButtonPressed) {
            numberValue = int32_t(param2);
            WriteNumber(numberValue);
        }
        maxButtonState = 0;
        return 2;
    }
    // Unlike at the close cross and Escape, kind 32 is not held back here, so its buttons answer
    // at once.
    const bool formationGate = IsKindOf(kind, {84, 90}) && !FormationShown();
    if (OverOk(px, py)) {
        if (okState == kButtonPressed) {
            if (formationGate)
                return 1;
            OnAnswer(0);
            return 0;
        }
        okState = kButtonHover;
        return 2;
    }
    okState = kButtonNormal;
    if (OverCancel(px, py)) {
        if (cancelState == kButtonPressed) {
            OnAnswer(1);
            return 0;
        }
        cancelState = kButtonHover;
        return 2;
    }
    cancelState = kButtonNormal;
    if (IsKindOf(kind, {31, 42, 74})) {
        PickName(px, py);
        return 1;
    }
    if (kind == 7 && manager->pickInvitee) {
        // The hook's text is stored as it comes, so it has to end in the cursor already: the
        // answer drops the last character. The partner pick below works the same way.
        std::string text;
        if (manager->pickInvitee(text, px, py))
            std::snprintf(input, sizeof input, "%s", text.c_str());
        return 1;
    }
    if (IsKindOf(kind, {11, 17}) && manager->pickPartner) {
        std::string text;
        if (manager->pickPartner(text, px, py))
            std::snprintf(input, sizeof input, "%s", text.c_str());
        return 1;
    }
    return IsKindOf(kind, {38, 40, 41}) ? 2 : 1;
}

// A release beside a name box takes the name of the character drawn at the point (box 74:
// the own name first, when the own craft is drawn near it), followed by the cursor.
void CMessageBox::PickName(int px, int py)
{
    std::string name;
    if (kind == 74 && manager->ownNameNear)
        name = manager->ownNameNear(px, py);
    if (name.empty() && manager->characterNameAt)
        name = manager->characterNameAt(px, py);
    // Finding no name leaves the input as it was. A name goes into input alone, so the next typing
    // message rebuilds input from the edit.
    if (!name.empty())
        std::snprintf(input, sizeof input, "%s_", name.c_str());
}

int CMessageBox::KeyDown(uintptr_t key)
{
    if (key == kEscape) {
        if (IsKindOf(kind, {32, 84, 90}) && !FormationShown())
            return 1;
        OnAnswer(1);
        return 0;
    }
    if (key == kEnter) {
        if (!IsEnterKind(kind))
            return 1;
        OnAnswer(0);
        return 0;
    }
    // Window number 1 is the one the box passes to bringToFront. A typing box consumes other keys
    // just while it is in front; without the hook it counts as not in front.
    const bool front = manager->frontWindow && manager->frontWindow() == 1;
    return front && (TakesTyping(kind) || IsKindOf(kind, {38, 40, 41})) ? 2 : 1;
}

int CMessageBox::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Each half of lParam is read as signed, so 0xFFFB becomes -5 and not 65531, as needed when
    // the pointer is left of or above the window.
    int px = int(int16_t(uint32_t(lParam) & 0xFFFF));
    int py = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
    const bool mouse = message >= kMouseMove && message <= kLeftDoubleClick;
    if (mouse && manager->mirrorPoint)
        manager->mirrorPoint(&px, &py);
    switch (message) {
    case kMouseMove:
        return MouseMove(px, py);
    case kLeftDown:
        return ButtonDown(px, py);
    // The second press of a quick pair arrives as this message in place of kLeftDown, so it raises
    // the box but arms no button.
    case kLeftDoubleClick:
        if (In(px, x, x + width - 14) && In(py, y, y + 95)) {
            if (manager->bringToFront)
                manager->bringToFront(1);
            return 2;
        }
        return 1;
    case kLeftUp:
        return ButtonUp(px, py);
    case kKeyDown:
        return KeyDown(wParam);
    case kChar:
    case kInputLanguageChange:
    case kImeStart:
    case kImeEnd:
    case kImeComposition:
    case kImeNotify: {
        const int state = manager->gameState ? manager->gameState() : 0;
        const bool front = manager->frontWindow && manager->frontWindow() == 1;
        // Typing is taken when the box is in front, or in game states 3 to 5 even when it is not.
        if (!front && (state < 3 || state > 5))
            return 1;
        if (kind == 40 || kind == 41)
            return 2;
        if (!TakesTyping(kind))
            return 1;
        // The candidate list belongs to this box's text field (the select screen draws
        // the delete question's own).
        if (manager->setImeOwner)
            manager->setImeOwner(kind == 38 ? kImeOwnerDeleteQuestion : kImeOwnerBox);
        OnCharInput(message, wParam, lParam);
        return 2;
    }
    // Closes without OnAnswer, so nothing is sent. The chat input reset that the answer plan would
    // bring has to be made here instead.
    case kClose:
        if (TakesTyping(kind))
            manager->PerformCall({AnswerCall::ResetChatInput, 0, 0, {}});
        return 0;
    default:
        return 1;
    }
}

void CMessageBox::OnCharInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::string edit = manager->editMessage ? manager->editMessage(message, wParam, lParam)
                                            : std::string();
    if (edit.size() > kTypedLimit) {
        // The cut text is written back to the edit, or the next key would extend the longer text.
        edit.resize(kTypedLimit);
        if (manager->setEditText)
            manager->setEditText(edit);
    }
    if (edit.empty()) {
        // Clears the cursor too; the number kinds and kind 47 get it back further down, where an
        // empty text reads as 0.
        std::memset(input, 0, sizeof input);
    } else {
        std::memset(input, 0, 100);
        // A double quote typed first calls up the current whisper partner.
        if (message == kChar && wParam == '"' && edit == "\"" && manager->whisperPartner) {
            const std::string partner = manager->whisperPartner();
            if (!partner.empty()) {
                // Turns a lone quote into quote, partner name and a space, ready for the message
                // to follow.
                edit += partner + " ";
                if (edit.size() > kTypedLimit)
                    edit.resize(kTypedLimit);
                if (manager->setEditText)
                    manager->setEditText(edit);
            }
        }
        char typed[kTypedLimit + 1];   // the edit was cut to the typed limit above
        std::snprintf(typed, sizeof typed, "%s", edit.c_str());
        if (kind == 9) {
            // Brigade names take no punctuation: what was removed is taken back from the
            // edit too, one Backspace each.
            const int removed = StripSpecialCharacters(1, typed);
            for (int i = 0; i < removed && manager->editMessage; ++i)
                manager->editMessage(kChar, kBackspace, 0);
        }
        std::snprintf(input, sizeof input, "%s_", typed);
    }
    if (GroupOf(kind) == kNumber || kind == 47) {
        // Text without leading digits gives 0, and 12a gives 12. The typed value is not held to
        // param2 here.
        numberValue = int32_t(std::strtol(edit.c_str(), nullptr, 10));
        if (numberValue == 0)
            std::snprintf(input, sizeof input, "%s_", edit.c_str());
    }
}

// Kind and params are set before the hooks run, because these may look things up by them, and are
// set again afterwards so that the box's own values win. The box is not closed here; the callers
// return 0 for that.
void CMessageBox::OnAnswer(int cancel)
{
    AnswerFacts facts;
    // The client's facts may depend on the box (a sell box's item is named by its params).
    facts.kind = kind;
    facts.param1 = param1;
    facts.param2 = param2;
    facts.param3 = param3;
    facts.param4 = param4;
    if (manager->fillFacts)
        manager->fillFacts(facts);
    manager->FillOwnerFacts(facts);
    facts.kind = kind;
    facts.cancel = cancel != 0 ? 1 : 0;
    facts.input = input;
    facts.numberValue = numberValue;
    facts.selectedChoice = selectedChoice;
    facts.param1 = param1;
    facts.param2 = param2;
    facts.param3 = param3;
    facts.param4 = param4;
    manager->Perform(BuildBoxAnswer(facts), this);
}
