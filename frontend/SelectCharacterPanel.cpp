/*
 * Draws the character-select panel, with the selected character's level, name, stats and gauges,
 * and turns mouse messages into button states and calls on the owner. InitDeviceObjects makes the
 * canvas and notes which button pictures exist; RestoreDeviceObjects works out the positions that
 * Render and InsideButton share, so it has to run before drawing or hit testing. WndProc writes
 * buttonStates and Render reads them to pick pictures. A press followed by a release inside the
 * same button reaches OnButton, which acts through the owner. Character values are read from the
 * record at fixed byte offsets.
 */
#include "frontend/SelectCharacterPanel.h"

#include "frontend/CharacterSelectScene.h"
#include "handlers/CharacterRecords.h"
#include "interface/HudCanvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr int kSoundButton = 55;

// Text slots of the canvas.
constexpr int kLevelSlot = 0;
constexpr int kNameSlot = 1;
constexpr int kLineSlot0 = 2;
// Line texts start at slot 2 and gauges at slot 10, which leaves room for eight lines before the
// two ranges collide.
constexpr int kGaugeSlot0 = 10;

// Copying the bytes allows any offset, aligned or not. The caller must keep offset + sizeof(T)
// within the record and choose a T that matches the stored field.
template <typename T>
T RecordField(const CharacterRecord& record, size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof(T));
    return v;
}

// A text field of the record, cut at its end.
std::string RecordText(const CharacterRecord& record, size_t offset, size_t size)
{
    const char* p = reinterpret_cast<const char*>(&record) + offset;
    size_t n = 0;
    // The size test comes first, so a text that fills its field without a terminator is read in
    // full and no further.
    while (n < size && p[n] != '\0')
        ++n;
    return std::string(p, n);
}

}  // namespace

int SelectGaugeWidth(float current, int32_t maximum)
{
    // Guards the division below, and keeps a NaN or infinite value from the record out of the
    // calculation.
    if (maximum <= 0 || !std::isfinite(current))
        return 0;
    const float width = current / static_cast<float>(maximum) * CSelectCharacterPanel::kGaugeWidth;
    if (!(width > 0.0f))
        return 0;
    // A current value above the maximum, such as 120 of 100, shows a full gauge. Capping before
    // the cast also matters because converting a float too large for int is undefined.
    if (width >= CSelectCharacterPanel::kGaugeWidth)
        return CSelectCharacterPanel::kGaugeWidth;
    // Truncates, so a remainder worth less than one pixel gives 0 and DrawRecord leaves the gauge
    // out.
    return static_cast<int>(width);
}

CSelectCharacterPanel::CSelectCharacterPanel(ISelectScreenOwner* o) : owner(o) {}

CSelectCharacterPanel::~CSelectCharacterPanel() = default;

int32_t CSelectCharacterPanel::InitDeviceObjects()
{
    // An existing canvas is kept on a repeated call. Without an archive or a factory there is
    // none, and Render then draws nothing.
    if (!canvas && archive_ && g_hudCanvasFactory)
        canvas = g_hudCanvasFactory(archive_);
    if (canvas)
        SetFonts(*canvas);
    for (int b = 0; b < kButtons; ++b)
        for (int p = 0; p < 2; ++p) {
            char name[16];
            std::snprintf(name, sizeof(name), "selbtn%d%d", b, p);
            // The second digit is the state value that Render uses as index: "selbtn21" is button
            // 2 in state 1. A missing picture is remembered here so Render does not ask for it.
            buttonPicture[b][p] = FindImage(name) != nullptr;
        }
    return 0;
}

int32_t CSelectCharacterPanel::RestoreDeviceObjects()
{
    if (canvas)
        canvas->RestoreDeviceObjects();
    // Positions depend on the screen size, so they are worked out at each restore; a new size has
    // no effect on them before that.
    if (owner)
        LayOut(owner->ScreenWidth(), owner->ScreenHeight());
    restored = 1;
    return 0;
}

int32_t CSelectCharacterPanel::InvalidateDeviceObjects()
{
    if (canvas)
        canvas->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CSelectCharacterPanel::DeleteDeviceObjects()
{
    if (canvas)
        canvas->DeleteDeviceObjects();
    // Dropping the canvas makes the next InitDeviceObjects create a new one and set its fonts
    // again.
    canvas.reset();
    return 0;
}

void CSelectCharacterPanel::SetFonts(CHudCanvas& target)
{
    // Level and name stand out at 11 points; the lines are 9 points; the gauge values are
    // 8 points with a rim so they read over the gauge pictures.
    target.SetTextFont(kLevelSlot, 11, 5, 0, 128, 32);
    target.SetTextFont(kNameSlot, 11, 5, 0, 256, 32);
    for (int i = 0; i < kLineTexts; ++i)
        target.SetTextFont(kLineSlot0 + i, 9, 4, 0, 128, 32);
    for (int k = 0; k < kGauges; ++k)
        target.SetTextFont(kGaugeSlot0 + k, 8, 4, 1, 128, 32);
}

void CSelectCharacterPanel::LayOut(uint32_t w, uint32_t h)
{
    // Converted to signed before the offsets are subtracted, so a small screen gives negative
    // coordinates instead of huge unsigned ones. x is measured from the centre and y from the
    // bottom edge.
    const int32_t cx = static_cast<int32_t>(w / 2);
    const int32_t hh = static_cast<int32_t>(h);
    levelText = {cx - 190, hh - 122};
    nameText = {cx - 157, hh - 124};
    for (int i = 0; i < kLineTexts; ++i)
        lineTexts[i] = {cx - 165 + (i % 2 ? 88 : 0), hh - 101 + 18 * (i / 2)};
    for (int k = 0; k < kGauges; ++k)
        gaugeTexts[k] = {cx + 12, hh - 92 + 21 * k};
    const float fx = static_cast<float>(cx), fh = static_cast<float>(hh);
    // Buttons 0 and 4 form the upper row, 3 and 1 the lower one. The offsets match the 54 by 23
    // size in InsideButton, so these four adjoin without overlapping; a change to one needs the
    // other changed too.
    buttonPositions[0] = {fx + 237, fh - 90};
    buttonPositions[1] = {fx + 291, fh - 67};
    buttonPositions[2] = {fx + 173, fh - 86};
    buttonPositions[3] = {fx + 237, fh - 67};
    buttonPositions[4] = {fx + 291, fh - 90};
}

bool CSelectCharacterPanel::InsideButton(int b, int32_t x, int32_t y) const
{
    if (b < 0 || b >= kButtons)
        return false;
    const int width = b == 2 ? 52 : 54;
    const int height = b == 2 ? 36 : 23;
    const float left = buttonPositions[b].x, top = buttonPositions[b].y;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The edges are outside: a point on the line shared by buttons 0 and 4 hits neither.
    return left < fx && fx < left + width && top < fy && fy < top + height;
}

void CSelectCharacterPanel::Render()
{
    if (!owner || !canvas)
        return;
    const uint32_t w = owner->ScreenWidth(), h = owner->ScreenHeight();
    // Title, background and buttons share one picture pass, the three gauges another.
    canvas->BeginBatch();
    canvas->DrawImage("seltitle", static_cast<float>(static_cast<int32_t>(w / 2) - 147), 0.0f);
    canvas->DrawImage("selback", static_cast<float>(static_cast<int32_t>(w / 2) - 375),
                      static_cast<float>(static_cast<int32_t>(h) - 148));
    for (int b = 0; b < kButtons; ++b) {
        const uint32_t state = buttonStates[b];
        // The range test stands before the lookup, so buttonPicture is not indexed with a state
        // above kPressed. A normal button gets no picture of its own.
        if (state == kNormal || state > kPressed || !buttonPicture[b][state])
            continue;
        char name[16];
        std::snprintf(name, sizeof(name), "selbtn%d%u", b, state);
        canvas->DrawImage(name, buttonPositions[b].x, buttonPositions[b].y);
    }
    const CCharacterSelectScene* scene = owner->Scene();
    // Without a scene, slot 0 is shown.
    const CharacterRecord* record = owner->SlotRecord(scene ? scene->selectedIndex : 0);
    // A unique number of 0 marks a slot without a character; the title, background and buttons are
    // still drawn.
    if (record && record->characterUniqueNumber != 0)
        DrawRecord(*record, w, h);
    canvas->EndBatch();
}

void CSelectCharacterPanel::DrawRecord(const CharacterRecord& r, uint32_t w, uint32_t h)
{
    const int32_t cx = static_cast<int32_t>(w / 2), hh = static_cast<int32_t>(h);
    char text[64];
    canvas->Flush();   // the face cache draws with the sprite itself
    // The numbers passed to RecordField and RecordText are byte offsets into CharacterRecord, so a
    // change to that layout must be followed here.
    owner->DrawFace(RecordField<uint8_t>(r, 53), static_cast<float>(cx - 347), static_cast<float>(hh - 122));
    std::snprintf(text, sizeof(text), "%d", RecordField<uint8_t>(r, 124));
    canvas->DrawTextLine(kLevelSlot, float(levelText.x), float(levelText.y), text, kTextColour);
    canvas->DrawTextLine(kNameSlot, float(nameText.x), float(nameText.y), RecordText(r, 28, 20).c_str(), kTextColour);
    // The 32-byte text at offset 88 is shown only when the word at offset 120 is non-zero, 18
    // pixels left of its line's normal place.
    if (RecordField<uint32_t>(r, 120) != 0)
        canvas->DrawTextLine(kLineSlot0, float(lineTexts[0].x - 18), float(lineTexts[0].y),
                             RecordText(r, 88, 32).c_str(), kTextColour);
    // Which stat word each line shows.
    static const int kStatLines[6][2] = {{2, 86}, {3, 76}, {4, 82}, {5, 80}, {6, 84}, {7, 78}};
    for (const auto& line : kStatLines) {
        std::snprintf(text, sizeof(text), "%d", RecordField<int16_t>(r, line[1]));
        canvas->DrawTextLine(kLineSlot0 + line[0], float(lineTexts[line[0]].x), float(lineTexts[line[0]].y), text,
                             kTextColour);
    }

    const float hpNow = RecordField<float>(r, 176), dpNow = RecordField<float>(r, 184);
    const int16_t hpMax = RecordField<int16_t>(r, 172), dpMax = RecordField<int16_t>(r, 180);
    const int16_t spMax = RecordField<int16_t>(r, 188), spNow = RecordField<int16_t>(r, 190);
    const float gx = static_cast<float>(cx + 12);
    // The computed width becomes the right edge of the rectangle handed to DrawImage, which is why
    // a right edge of 0 skips the picture below.
    const HudRect hp{0, 0, SelectGaugeWidth(hpNow, hpMax), 11};
    const HudRect sp{0, 0, SelectGaugeWidth(static_cast<float>(spNow), spMax), 11};
    const HudRect dp{0, 0, SelectGaugeWidth(dpNow, dpMax), 11};
    if (hp.right > 0)
        canvas->DrawImage("selHP", gx, static_cast<float>(hh - 90), 0xFFFFFFFF, &hp);
    if (sp.right > 0)
        canvas->DrawImage("selSP", gx, static_cast<float>(hh - 69), 0xFFFFFFFF, &sp);
    if (dp.right > 0)
        canvas->DrawImage("selDP", gx, static_cast<float>(hh - 48), 0xFFFFFFFF, &dp);
    // A non-finite value prints as 0, in line with its empty gauge. The text rounds while the
    // gauge truncates, and even the largest float, 39 digits long, fits in the buffer.
    std::snprintf(text, sizeof(text), "%.0f/%d", std::isfinite(hpNow) ? hpNow : 0.0f, hpMax);
    canvas->DrawTextLine(kGaugeSlot0, float(gaugeTexts[0].x), float(gaugeTexts[0].y), text, kTextColour);
    std::snprintf(text, sizeof(text), "%d/%d", spNow, spMax);
    canvas->DrawTextLine(kGaugeSlot0 + 1, float(gaugeTexts[1].x), float(gaugeTexts[1].y), text, kTextColour);
    std::snprintf(text, sizeof(text), "%.0f/%d", std::isfinite(dpNow) ? dpNow : 0.0f, dpMax);
    canvas->DrawTextLine(kGaugeSlot0 + 2, float(gaugeTexts[2].x), float(gaugeTexts[2].y), text, kTextColour);
}

int CSelectCharacterPanel::WndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    if (!owner || (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp))
        return kPassed;
    int32_t x = 0, y = 0;
    DecodeMousePoint(lParam, &x, &y);
    // Hit tests use the point as the owner mirrors it, so this must come before any InsideButton
    // call.
    owner->MirrorMousePoint(&x, &y);
    if (message == kMouseMove) {
        bool hovered = false;
        for (int b = 0; b < kButtons; ++b) {
            if (InsideButton(b, x, y)) {
                // A pressed button stays pressed while the pointer remains inside. Leaving it
                // resets it to normal, so dragging out and back in cancels the click.
                if (buttonStates[b] != kPressed)
                    buttonStates[b] = kHovered;
                owner->SetCursorPicture(1);
                hovered = true;
            } else {
                buttonStates[b] = kNormal;
                // Only buttons before the hit one may reset the cursor; once hovered is set, later
                // ones leave the chosen picture alone.
                if (!hovered)
                    owner->SetCursorPicture(0);
            }
        }
        return kPassed;
    }
    if (message == kLeftButtonDown) {
        for (int b = 0; b < kButtons; ++b) {
            if (InsideButton(b, x, y)) {
                buttonStates[b] = kPressed;
                owner->PlaySound(kSoundButton);
            } else {
                buttonStates[b] = kNormal;
            }
        }
        return kPassed;
    }
    for (int b = 0; b < kButtons; ++b) {
        // Counts as a click only if the press began on this button and the pointer has not been
        // seen outside it since.
        if (InsideButton(b, x, y) && buttonStates[b] == kPressed) {
            // Set before the call, because OnButton may put the button back to normal. Returning
            // early leaves no other button pressed, since the press had already reset the rest.
            buttonStates[b] = kHovered;
            return OnButton(b);
        }
        buttonStates[b] = kNormal;
    }
    return kPassed;
}

int CSelectCharacterPanel::OnButton(int button)
{
    if (!owner)
        return kConsumed;
    switch (button) {
    case 0:
        // With three slots used, nothing happens beyond consuming the click.
        if (owner->CountUsedSlots() < 3) {
            buttonStates[0] = kNormal;
            // A missing scene skips only the scene's own changes; the effects are still cleared
            // and the game state still changes.
            if (CCharacterSelectScene* scene = owner->Scene()) {
                scene->SetMode(4);
                scene->modelsBuilt = 0;
                scene->ReleasePreviewEffects();
            }
            owner->KillEffectObjects();
            owner->SetGameState(4);
        }
        break;
    case 1:
        // Posted, not sent: the close must not run inside this window procedure, which
        // the main window's own message handling called.
        owner->PostCloseMainWindow();
        break;
    case 2:
        owner->StartGame();
        break;
    case 4:
        owner->AskDeleteCharacter();
        break;
    default:
        break;
    }
    // The release is consumed even when no action was taken.
    return kConsumed;
}
