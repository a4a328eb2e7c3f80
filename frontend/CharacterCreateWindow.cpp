/*
 * Runs the character creation bar: it turns mouse messages into button states and actions, keeps
 * the create request in `record`, and draws the bar from that state. SetGear fills the record,
 * StepFace changes its face, and Send adds the current name and account just before writing it
 * out. RestoreDeviceObjects computes the layout that drawing and hit testing share, so it must run
 * after InitDeviceObjects has made the canvas. Calls to the application and the owner go through
 * optional hooks, tested before use.
 */
#include "frontend/CharacterCreateWindow.h"

#include "net/MessageTypes.h"

#include <cstdio>
#include <cstring>

CCharacterCreateWindow* g_pCharacterCreateWindow = nullptr;
CharacterCreateServices g_characterCreateServices;
HudCanvasFactory g_characterCreateCanvasFactory;

namespace {

// The Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, spelled out so that no
// Windows header is needed.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr int kGameStateSelect = 3;
constexpr int kSceneModeSelect = 3;

// Indexed by tipState: 0 name missing, 2 not allowed, 3 taken. State 1 has no picture.
const char* const kTipPictures[4] = {"selfocn", nullptr, "selfoc1", "selfoc2"};

// Button number first, then its state: cancel while pressed gives "crebtn11".
void ButtonPictureName(char* out, size_t size, int button, uint32_t picture)
{
    std::snprintf(out, size, "crebtn%d%u", button, picture);
}

}  // namespace

CCharacterCreateWindow::CCharacterCreateWindow(CCharacterSelectScreen* screen) : owner(screen)
{
    // Gives the record a valid face before any SetGear: start index 6 is face 101, which belongs
    // to group 1.
    std::memcpy(faceTable, CharacterCreate::kFaceTable, sizeof faceTable);
    record.face = static_cast<uint8_t>(faceTable[faceIndex]);
    record.faceGroup = CharacterCreate::FaceGroupOf(faceTable[faceIndex]);
    g_pCharacterCreateWindow = this;
}

CCharacterCreateWindow::~CCharacterCreateWindow()
{
    if (canvas)
        canvas->DeleteDeviceObjects();
    canvas.reset();
    // Another window made later may have taken the pointer over, so it is cleared only while it
    // still names this one.
    if (g_pCharacterCreateWindow == this)
        g_pCharacterCreateWindow = nullptr;
}

int32_t CCharacterCreateWindow::InitDeviceObjects()
{
    // An existing canvas is kept, so a repeated call does not replace it.
    if (!canvas && g_characterCreateCanvasFactory)
        canvas = g_characterCreateCanvasFactory(GetArchive());
    if (!canvas)
        return 0;
    canvas->SetTextFont(kNameTextSlot, 10, 4, 1, 512, 32);
    // The eight lines take slots 1 to 8, after the name in slot 0.
    for (int i = 0; i < 8; ++i)
        canvas->SetTextFont(kLineTextSlot + i, 9, 4, 0, 128, 32);
    // The pictures are made now, in this order; a missing entry draws nothing.
    static const char* const kPictures[] = {"creback", "selfocn", "selfoc1", "selfoc2", "cretitle",
                                            "crebtn00", "crebtn01", "crebtn10", "crebtn11", "crebtn20",
                                            "crebtn21", "crebtn30", "crebtn31", "boxtip0", "boxtip1", "boxtip2"};
    for (const char* picture : kPictures) {
        int width = 0, height = 0;
        canvas->ImageSize(picture, &width, &height);
    }
    return 0;
}

int32_t CCharacterCreateWindow::RestoreDeviceObjects()
{
    if (canvas) {
        canvas->RestoreDeviceObjects();
        // Computed on each restore because the screen size may have changed. Until the first one,
        // all coordinates in `layout` are zero.
        layout = CharacterCreate::ComputeLayout(static_cast<uint32_t>(canvas->ScreenWidth()),
                                                static_cast<uint32_t>(canvas->ScreenHeight()));
    }
    restored = 1;
    return 0;
}

int32_t CCharacterCreateWindow::InvalidateDeviceObjects()
{
    if (canvas)
        canvas->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CCharacterCreateWindow::DeleteDeviceObjects()
{
    if (canvas)
        canvas->DeleteDeviceObjects();
    // Unlike InvalidateDeviceObjects, this drops the canvas itself, so drawing stops until
    // InitDeviceObjects makes a new one.
    canvas.reset();
    restored = 0;
    return 0;
}

void CCharacterCreateWindow::Render()
{
    if (!canvas)
        return;
    const int halfWidth = static_cast<int>(static_cast<uint32_t>(canvas->ScreenWidth()) / 2);
    const int height = canvas->ScreenHeight();

    canvas->DrawImage("cretitle", static_cast<float>(halfWidth - 147), 0.0f);
    canvas->DrawImage("creback", static_cast<float>(halfWidth - 320), static_cast<float>(height - 148));

    for (int button = 0; button < 4; ++button) {
        // A normal button has no picture of its own: the loaded names end in 0 (hovered) or 1
        // (pressed), and normal is 2.
        if (buttonStates[button] == kButtonNormal)
            continue;
        char pictureName[16];
        ButtonPictureName(pictureName, sizeof pictureName, button, buttonStates[button]);
        // InsideButton adds the same offset; changing it on one side only would part the picture
        // from its clickable area.
        canvas->DrawImage(pictureName, layout.buttonX[button] + CharacterCreate::kButtonDrawOffset,
                          layout.buttonY[button]);
    }

    if (hooks.drawFace)
        hooks.drawFace(record.face, static_cast<float>(halfWidth - 274), static_cast<float>(height - 122));

    // Room for 20 name bytes, the cursor underscore and the terminator. The precision passed to
    // snprintf keeps it within `name` even if no zero byte is there.
    char shown[kNameSize + 2] = {};
    const int nameLength = static_cast<int>(strnlen(name, kNameSize));
    std::snprintf(shown, sizeof shown, blink ? "%.*s_" : "%.*s", nameLength, name);
    // An empty name still shows a lone "_" while the cursor is in its visible phase.
    if (shown[0] != '\0')
        canvas->DrawTextLine(kNameTextSlot, layout.nameX, layout.nameY, shown, kTextColour);

    // The race label and the start stats in their lines of the stat grid.
    canvas->DrawTextLine(kLineTextSlot + 0, layout.lineX[0] - 25, layout.lineY[0], CharacterCreate::RaceLabel(record.race),
                     kTextColour);
    static const int kStatLine[6] = {3, 7, 5, 4, 6, 2};
    for (int stat = 0; stat < 6; ++stat) {
        char value[8];
        std::snprintf(value, sizeof value, "%d", static_cast<int>(record.stats[stat]));
        const int line = kStatLine[stat];
        canvas->DrawTextLine(kLineTextSlot + line, layout.lineX[line], layout.lineY[line], value, kTextColour);
    }

    // SetTipState accepts any number, so the range is tested before the table is indexed; kTipNone
    // (-1) stops here.
    if (tipState >= 0 && tipState < 4 && kTipPictures[tipState] != nullptr)
        canvas->DrawImage(kTipPictures[tipState], static_cast<float>(halfWidth - 113), static_cast<float>(height - 158));

    // While the name takes the typing, the input method's candidates stand above it.
    const CharacterCreateServices& app = g_characterCreateServices;
    if (app.imeOwner && app.drawImeCandidates && app.imeOwner() == kImeOwnerName)
        app.drawImeCandidates(NameX(canvas->ScreenWidth()), NameY(canvas->ScreenHeight()) - 15.0f);
}

void CCharacterCreateWindow::Tick()
{
    // Without a clock the timer stands still and the cursor never blinks.
    blinkTimer += g_characterCreateServices.frameSeconds ? g_characterCreateServices.frameSeconds() : 0.0f;
    if (blinkTimer > kBlinkSeconds) {
        blink = blink ? 0 : 1;
        // Restarts from zero instead of keeping the excess, so one call flips the cursor at most
        // once, however long the frame was.
        blinkTimer = 0.0f;
    }
}

int CCharacterCreateWindow::WndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    int32_t x = 0;
    int32_t y = 0;
    DecodeMousePoint(lParam, &x, &y);
    // The point is corrected before dispatch, so all three handlers test the same kind of
    // coordinates. For other messages the decoded values are not used.
    if (message == kMouseMove || message == kLeftButtonDown || message == kLeftButtonUp) {
        if (g_characterCreateServices.mirrorPoint)
            g_characterCreateServices.mirrorPoint(&x, &y);
    }
    switch (message) {
    case kMouseMove:
        OnMouseMove(x, y);
        break;
    case kLeftButtonDown:
        OnLeftButtonDown(x, y);
        break;
    case kLeftButtonUp:
        OnLeftButtonUp(x, y);
        break;
    default:
        break;
    }
    return kPassed;
}

// A pressed button stays pressed while the mouse is inside it. Leaving sets it to normal, so
// coming back only hovers and releasing there no longer triggers it.
void CCharacterCreateWindow::OnMouseMove(int x, int y)
{
    bool hovered = false;
    for (int button = 0; button < 4; ++button) {
        if (CharacterCreate::InsideButton(layout, button, x, y)) {
            if (buttonStates[button] != kButtonPressed)
                buttonStates[button] = kButtonHovered;
            hovered = true;
            if (hooks.setCursorPicture)
                hooks.setCursorPicture(1);
        } else {
            buttonStates[button] = kButtonNormal;
            // Once a button is hit, the remaining ones must not reset the cursor. Over button 1,
            // button 0 sets picture 0, button 1 sets picture 1, and buttons 2 and 3 leave it
            // alone.
            if (!hovered && hooks.setCursorPicture)
                hooks.setCursorPicture(0);
        }
    }
}

void CCharacterCreateWindow::OnLeftButtonDown(int x, int y)
{
    // A click in the name box only removes the tip; the button states stay as they were.
    if (CharacterCreate::InsideNameBox(layout, x, y)) {
        tipState = kTipNone;
        return;
    }
    for (int button = 0; button < 4; ++button) {
        if (CharacterCreate::InsideButton(layout, button, x, y)) {
            buttonStates[button] = kButtonPressed;
            if (g_characterCreateServices.playSound)
                g_characterCreateServices.playSound(kButtonSound);
        } else {
            buttonStates[button] = kButtonNormal;
        }
    }
}

void CCharacterCreateWindow::OnLeftButtonUp(int x, int y)
{
    for (int button = 0; button < 4; ++button) {
        // A click needs both halves: the press must have begun on this button, and the release
        // must fall inside it.
        if (CharacterCreate::InsideButton(layout, button, x, y) && buttonStates[button] == kButtonPressed) {
            buttonStates[button] = kButtonHovered;
            OnButton(button);
        } else {
            buttonStates[button] = kButtonNormal;
        }
    }
    // Clears the hovered state set above as well, so the highlight returns only with the next
    // mouse move.
    for (uint32_t& state : buttonStates)
        state = kButtonNormal;
}

// Rebuilds the whole record for the new gear while keeping the typed name and the chosen face. A
// mask without a stats row leaves the stats at zero.
void CCharacterCreateWindow::SetGear(uint16_t unitKindMask)
{
    const uint32_t account = g_characterCreateServices.accountNumber ? g_characterCreateServices.accountNumber() : 0;
    char typed[kNameSize] = {};
    std::memcpy(typed, name, strnlen(name, kNameSize - 1));
    CharacterCreate::FillRecordForGear(record, unitKindMask, account, typed, CurrentFace());
}

void CCharacterCreateWindow::OnButton(int button)
{
    const CharacterCreateServices& app = g_characterCreateServices;
    switch (button) {
    case CharacterCreate::kButtonCreate:
        // Handled apart from the name check, which sets no minimum length.
        if (name[0] == '\0') {
            tipState = kTipNameMissing;
            return;
        }
        if (!IsValidName(name))
            tipState = kTipNameNotAllowed;
        else
            Send();
        // Comes after Send, which copies the name into the record. A refused name is cleared too,
        // so the player types a new one.
        std::memset(name, 0, sizeof name);
        if (app.resetChatInput)
            app.resetChatInput();
        break;
    case CharacterCreate::kButtonCancel:
        tipState = kTipNone;
        buttonStates[CharacterCreate::kButtonCancel] = kButtonNormal;
        if (hooks.setSceneMode)
            hooks.setSceneMode(kSceneModeSelect);
        if (hooks.clearSceneModelsBuilt)
            hooks.clearSceneModelsBuilt();
        if (app.killEffectObjects)
            app.killEffectObjects();
        if (app.setGameState)
            app.setGameState(kGameStateSelect);
        break;
    case CharacterCreate::kButtonPreviousFace:
        StepFace(-1);
        break;
    case CharacterCreate::kButtonNextFace:
        StepFace(1);
        break;
    default:
        break;
    }
}

// Only name and account are refreshed here, since the player may have typed after the last
// SetGear. Gear, race and stats go out as SetGear left them, so it must have run before.
void CCharacterCreateWindow::Send()
{
    const CharacterCreateServices& app = g_characterCreateServices;
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, name, strnlen(name, sizeof record.name - 1));
    record.accountUniqueNumber = app.accountNumber ? app.accountNumber() : 0;
    if (app.writeFieldMessage)
        app.writeFieldMessage(T_FC_CHARACTER_CREATE, &record, sizeof record);
    // Marks the request as under way and puts the input into its waiting state; nothing in this
    // class resets either.
    requestPending = 1;
    if (app.setInputReady)
        app.setInputReady(0);
}

// Changing the face also discards the typed name, both here and in the application's text input,
// so the two stay in step.
void CCharacterCreateWindow::StepFace(int direction)
{
    std::memset(name, 0, sizeof name);
    if (g_characterCreateServices.resetChatInput)
        g_characterCreateServices.resetChatInput();
    faceIndex = CharacterCreate::StepFaceIndex(faceTable, faceIndex, direction);
    // The table value goes into the record, not the index: a step forward from index 6 stores face
    // 102 with group 1.
    record.face = static_cast<uint8_t>(faceTable[faceIndex]);
    record.faceGroup = CharacterCreate::FaceGroupOf(faceTable[faceIndex]);
}

int CCharacterCreateWindow::IsValidName(const char* text)
{
    const CharacterCreateServices& app = g_characterCreateServices;
    CharacterCreate::NameCheckContext context;
    // Without the hook the language is 0, which is not Korean, so the Hangul-only rule does not
    // apply.
    context.languageId = app.languageId ? app.languageId() : 0;
    // Only a bound hook is handed on: a copied empty hook would be a set function that throws.
    if (app.toUtf16)
        context.toUtf16 = app.toUtf16;
    if (app.bannedWords)
        context.bannedWords = app.bannedWords;
    return CharacterCreate::IsValidName(text, context) ? 1 : 0;
}

void CCharacterCreateWindow::DrawStatBar(float x, float y, float width)
{
    if (!canvas)
        return;
    // With x = 100 and width = 50, the left cap starts at 93, the middle at 100 and the right cap
    // at 150.
    canvas->DrawImage("boxtip0", x - 7.0f, y - 2.0f);
    canvas->DrawImage("boxtip1", x, y - 2.0f, 0xFFFFFFFF, nullptr, width);
    canvas->DrawImage("boxtip2", x + width, y - 2.0f);
}
