/*
 * Draws the HUD frame in three layouts from stored texts and ratios. Tick pulls the craft's values
 * through `host.gauges`, the setters turn them into strings and fill ratios, and the Render
 * methods combine the drawing passes that show them; speed, position and map name are read from
 * their hooks while drawing. The window procedures store the mouse position and hover flags, which
 * RenderHoverTexts uses on a later frame. Passes run back to front, so their order decides what
 * covers what. Without a canvas the drawing methods do nothing.
 */
#include "interface/StatusBar.h"

#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"
#include "interface/StatusBarValues.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr uint32_t kGreyColour = 0xC8C8C8;
constexpr int kMouseMove = 0x0200;   // WM_MOUSEMOVE
// The figures' font: the interface font's size and flags, outlined.
constexpr int kFigurePoints = 9;
constexpr int kFigureFontFlags = 4;
constexpr int kFigureTextureWidth = 256;
constexpr int kFigureTextureHeight = 32;

// Text slots of the bar on the main interface's canvas.
enum Slot {
    // Slots must not overlap: kSlotHover is 13, and the happy-hour lines take 14 to 21, as
    // RenderHoverTexts draws at most eight of them.
    kSlotHpLabel, kSlotHpCurrent, kSlotHpMaximum, kSlotDpLabel, kSlotDpCurrent, kSlotDpMaximum,
    kSlotSpCurrent, kSlotSpMaximum, kSlotEp, kSlotExperience, kSlotPosition, kSlotMapName,
    kSlotWarning, kSlotHover, kSlotHoverLines = 14,
};

// A band picture stretched to a width and height in pixels.
void Stretch(CHudCanvas* canvas, const char* name, float x, float y, float width, float height)
{
    int w = 0, h = 0;
    // A picture with no known size is skipped, which also keeps the scale below from dividing by
    // zero.
    if (!canvas->ImageSize(name, &w, &h) || w <= 0 || h <= 0)
        return;
    canvas->DrawImage(name, x, y, 0xFFFFFFFF, nullptr, width / float(w), height / float(h));
}

// The read-outs of the top right are placed for a font of six pixels a character. A wider
// font would push them past the screen's right edge and run the area warning into the map
// name, so each line keeps at least this margin to the edge and to the line right of it.
constexpr int kTextMargin = 6;

// The line's x: at most `preferred`, and far enough left that it ends `margin` pixels
// before `right`.
int FitLeftOf(CHudCanvas* canvas, const char* text, int preferred, int right)
{
    // On an 800 pixel screen with a preferred x of 690, a text 120 pixels wide starts at 674
    // instead, since 800 - 120 - 6 is smaller.
    return std::min(preferred, right - canvas->TextWidth(text) - kTextMargin);
}

// A gauge is a series of numbered pictures, one per fill step. `format` makes the picture's name
// from the step, `frames` is the number of steps, and `zeroDrawn` tells whether step 0 has a
// picture to draw or leaves the gauge empty.
struct GaugeSpec {
    const char* format;
    int frames;
    bool zeroDrawn;
    float x, y, scale;
};

} // namespace

std::function<void(CStatusBar*)> g_bindStatusBar;

CStatusBar::CStatusBar(CNodeBase* parent) : CUiWindow(parent)
{
    // The binder has to be set before a bar is constructed; a bar made earlier keeps its unset
    // hooks.
    if (g_bindStatusBar)
        g_bindStatusBar(this);
}

CStatusBar::~CStatusBar() = default;

CHudCanvas* CStatusBar::Canvas()
{
    return MainHudCanvas();
}

int32_t CStatusBar::InitDeviceObjects()
{
    UpdateLayout();
    return 0;
}

int32_t CStatusBar::RestoreDeviceObjects()
{
    // The pictures live in the main interface's canvas, which restores them itself.
    restored = 1;
    // The layout is computed again because the screen width may differ after a device reset.
    UpdateLayout();
    return 0;
}

int32_t CStatusBar::InvalidateDeviceObjects()
{
    restored = 0;
    fontsSetOn = nullptr;   // the fonts are set again on whichever canvas draws next
    return 0;
}

int32_t CStatusBar::DeleteDeviceObjects()
{
    restored = 0;
    fontsSetOn = nullptr;
    return 0;
}

void CStatusBar::SetHp(float current, float maximum)
{
    // Figures are truncated toward zero while the ratio keeps the exact values: 250.7 of 1000
    // reads " 250" and "/1000" with a ratio of 0.2507. The other gauge setters work the same way.
    hpLabel = "Energy";
    hpCurrent = FormatText("%4d", SaturatedInt(current));
    hpMaximum = FormatText("/%d", SaturatedInt(maximum));
    hpRatio = GaugeRatio(current, maximum);
}

void CStatusBar::SetDp(float current, float maximum)
{
    dpLabel = "Shield";
    dpCurrent = FormatText("%d", SaturatedInt(current));
    dpMaximum = FormatText("/%d", SaturatedInt(maximum));
    dpRatio = GaugeRatio(current, maximum);
}

void CStatusBar::SetBoosterGauge(float current, float maximum)
{
    // The booster has no figures, so the ratio is all that is stored.
    boosterRatio = GaugeRatio(current, maximum);
}

void CStatusBar::SetSp(float current, float maximum)
{
    spCurrent = FormatText("%4d/", SaturatedInt(current));
    spMaximum = FormatText("%4d", SaturatedInt(maximum));
    spRatio = GaugeRatio(current, maximum);
}

void CStatusBar::SetEp(float current, float maximum)
{
    epText = FormatText("%d/%d", SaturatedInt(current), SaturatedInt(maximum));
    epRatio = GaugeRatio(current, maximum);
}

void CStatusBar::SetExperience(float percent)
{
    float clamped = 0.0f;
    // ExperienceText hands back the percentage it really printed, so the bar and the text agree
    // even for a NaN or a value above 99.99. A percentage of 45.5 becomes a ratio of 0.455.
    experienceText = ExperienceText(Get(host.level), percent, &clamped);
    experienceRatio = clamped * 0.01f;
}

void CStatusBar::SetSpeedGauge(float speed, float minimum, float maximum)
{
    // A negative minimum moves the gauge's zero point down to it; a positive one counts as 0. With
    // a range of -50 to 150, a speed of 50 fills (50 + 50) / 200, or half.
    const float low = minimum <= 0.0f ? minimum : 0.0f;
    speedRatio = GaugeRatio(speed - low, maximum - low);
}

void CStatusBar::UpdateAllGauges()
{
    // Without the hook, the values last given to the setters stay.
    if (!host.gauges)
        return;
    // The values come in pairs of current and maximum. A pair the hook leaves at zero gives a NaN
    // ratio, for which no gauge picture is drawn. Experience is not among them and has to be set
    // through SetExperience.
    float v[10] = {};
    float minimumSpeed = 0.0f, boosterSpeed = 0.0f;
    host.gauges(v, &minimumSpeed, &boosterSpeed);
    SetHp(v[0], v[1]);
    SetDp(v[2], v[3]);
    SetBoosterGauge(v[4], v[5]);
    SetSp(v[6], v[7]);
    SetEp(v[8], v[9]);
    SetSpeedGauge(host.speed ? host.speed() : 0.0f, minimumSpeed, boosterSpeed);
}

void CStatusBar::UpdateLayout()
{
    CHudCanvas* canvas = Canvas();
    const int w = canvas != nullptr ? canvas->ScreenWidth() : 800;
    // At a width of 1024 the happy-hour icon starts at 832, or at 904 in an internet cafe. Without
    // a canvas a width of 800 is assumed.
    firstX = w - 120 - (Get(host.internetCafe) ? 0 : 72);
    secondX = w - 64;
}

bool CStatusBar::CityMap() const
{
    const int map = Get(host.mapIndex);
    return map == 1001 || map == 1002;
}

int CStatusBar::HappyHourX(bool city) const
{
    CHudCanvas* canvas = Canvas();
    const int w = canvas != nullptr ? canvas->ScreenWidth() : 800;
    const bool cafe = Get(host.internetCafe) != 0;
    // Left edge of the area that reacts to the mouse. For the field layout it equals `firstX`, so
    // both have to change together.
    if (city)
        return w - (cafe ? 177 : 242);
    return w - (cafe ? 120 : 192);
}

void CStatusBar::RenderGauges(bool withExperience)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    // The rows of `specs` and the entries of `ratios` are matched by index: HP, DP, SP, booster,
    // EP. A new gauge needs a place in both arrays and a higher loop bound.
    const GaugeSpec specs[] = {
        {"ene%02d", 20, false, 15, 29, 1.0f},     {"she%02d", 20, false, 83, 29, 1.0f},
        {"skil%02d", 20, false, 120, 22, 1.0f},   {"Bost%02d", 18, true, 9, 21, 1.125f},
        {"fue%02d", 17, true, 6, 5, 1.0f},
    };
    const float ratios[] = {hpRatio, dpRatio, spRatio, boosterRatio, epRatio};
    for (int g = 0; g < 5; ++g) {
        // A half-full HP gauge gives frame 10 of 20 and so the picture "ene10". A negative index
        // means that there is nothing to draw for this gauge.
        const int frame = GaugeFrameIndex(ratios[g], specs[g].frames, specs[g].zeroDrawn);
        if (frame < 0)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, specs[g].format, frame);
        canvas->DrawImage(name, specs[g].x, specs[g].y, 0xFFFFFFFF, nullptr, specs[g].scale, specs[g].scale);
    }
    // The EP picture changes at 0.2 or less, an empty gauge included, and alternates with the
    // normal one as `blink` flips. It is drawn after the gauges and so lies over them.
    const bool epWarning = std::isfinite(epRatio) && epRatio <= 0.2f && blink;
    canvas->DrawImage(epWarning ? "fuelG01" : "fuelG00", 6, 5);
    if (withExperience && std::isfinite(experienceRatio) && experienceRatio > 0.0f) {
        const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
        // The bar is revealed from the left by cutting the picture, not by scaling it: a ratio of
        // 0.455 shows 99 of the 219 pixels. The limit keeps the cut inside the picture's width if
        // the ratio exceeds 1.
        int width = SaturatedInt(double(experienceRatio) * 219);
        if (width > 219)
            width = 219;
        const HudRect cut = {0, 0, width, 9};
        canvas->DrawImage("expbar", float((w - 219) / 2), float(h - 48), 0xFFFFFFFF, &cut);
    }
    // HP blinks strictly below 0.35; a NaN ratio from a zero maximum gives no warning.
    if (std::isfinite(hpRatio) && hpRatio < 0.35f && blink)
        canvas->DrawImage("warn", 17, 29);
}

// The gauge figures and the experience text stand on or beside the bright gauge and
// experience pictures: they are drawn with a dark rim so that they read over any of them.
void CStatusBar::SetFigureFonts(CHudCanvas& canvas)
{
    // The HP and DP labels are left out and keep the canvas's own font.
    for (int slot : {kSlotHpCurrent, kSlotHpMaximum, kSlotDpCurrent, kSlotDpMaximum, kSlotSpCurrent,
                     kSlotSpMaximum, kSlotEp, kSlotExperience})
        canvas.SetTextFont(slot, kFigurePoints, kFigureFontFlags, 1, kFigureTextureWidth, kFigureTextureHeight);
    fontsSetOn = &canvas;
}

void CStatusBar::RenderTexts(bool withExperience)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    // Comparing the pointer sets the fonts once per canvas instead of on every frame, and again
    // when the main interface brings another canvas.
    if (fontsSetOn != canvas)
        SetFigureFonts(*canvas);
    canvas->DrawTextLine(kSlotHpLabel, 17, 80, hpLabel.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotHpCurrent, 21, 92, hpCurrent.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotHpMaximum, 25, 104, hpMaximum.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotDpLabel, 112, 80, dpLabel.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotDpCurrent, 114, 92, dpCurrent.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotDpMaximum, 108, 104, dpMaximum.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotSpCurrent, 130, 50, spCurrent.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotSpMaximum, 135, 62, spMaximum.c_str(), kTextColour);
    canvas->DrawTextLine(kSlotEp, 22, 3, epText.c_str(), kTextColour);
    if (withExperience)
        canvas->DrawTextLine(kSlotExperience, float(canvas->ScreenWidth() / 2 - 35), float(canvas->ScreenHeight() - 52),
                         experienceText.c_str(), kTextColour);
}

void CStatusBar::RenderSpeed()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    float value = host.speed ? host.speed() : 0.0f;
    // The offset is taken off before the digits are made, so the read-out can turn negative even
    // though the craft's speed is not.
    value -= host.speedOffset ? host.speedOffset() : 0.0f;
    // In character mode the read-out stands at 0, except on the city maps.
    if (Get(host.characterMode) && !CityMap())
        value = 0.0f;
    const SpeedDigits digits = MakeSpeedDigits(value);
    if (digits.negative)
        canvas->DrawImage("sMin", float(digits.minusX), 90);
    float x = float(digits.firstX);
    for (int i = 0; i < digits.count; ++i) {
        // "speedm" holds the digits side by side in cells 19 pixels wide, so a 7 is cut from 133
        // to 152. Digits advance by 16, which makes neighbouring cells overlap by 3 pixels.
        const HudRect cut = {19 * digits.digits[i], 0, 19 * digits.digits[i] + 19, 17};
        canvas->DrawImage("speedm", x, 90, 0xFFFFFFFF, &cut);
        x += 16;
    }
}

void CStatusBar::RenderPosition()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    float x = 0.0f, z = 0.0f, height = 0.0f;
    if (host.position)
        host.position(&x, &z, &height);
    // H is measured from the terrain's height value, not from zero.
    double h = double(height) - (host.terrainHeight ? host.terrainHeight() : 0.0f);
    // Integer division picks the maps 6000 to 6999; the added 800 raises their shown height by 20.
    if (Get(host.mapIndex) / 1000 == 6)
        h += 800.0;
    // One displayed unit is 40 world units: a world x of 4000 reads 100. The world's z is shown as
    // Y.
    const std::string text = FormatText("X:%3d Y:%3d H:%2d", SaturatedInt(0.025 * x), SaturatedInt(0.025 * z),
                                        SaturatedInt(0.025 * h));
    const int w = canvas->ScreenWidth();
    canvas->DrawTextLine(kSlotPosition, float(FitLeftOf(canvas, text.c_str(), w - 110, w)), 20, text.c_str(),
                         kGreyColour);
}

void CStatusBar::RenderMapName(bool withWarnings)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth();
    // `x` is the right limit for the warning. It stays at the screen edge when there is no map
    // name and moves to the name's left end otherwise.
    int x = w;
    std::string name = host.mapName ? host.mapName() : std::string();
    // The limit counts bytes, not characters.
    if (name.size() > 40)
        name.resize(40);
    if (!name.empty()) {
        const std::string text = FormatText("%s(%d)", name.c_str(), Get(host.channel));
        // The preferred place allows six pixels for each byte of the name and 30 for the channel:
        // a ten-byte name starts 90 pixels from the edge unless its measured width needs more.
        x = FitLeftOf(canvas, text.c_str(), w - (6 * int(name.size()) + 30), w);
        canvas->DrawTextLine(kSlotMapName, float(x), 4, text.c_str(), kGreyColour);
    }
    // The map name is drawn even when warnings are hidden.
    if (!withWarnings || Get(host.hideWarnings))
        return;
    // The warning stands left of the map name on the same row and ends before it.
    if (Get(host.cityWar)) {
        // The city battle comes first: on a map where both conditions hold, the PK text is not
        // shown.
        const char* warning = "City occupying battle in progress";
        canvas->DrawTextLine(kSlotWarning, float(FitLeftOf(canvas, warning, x - 110, x)), 4, warning, 0x00A8FF);
    } else if (Get(host.pkMap)) {
        const char* warning = "Possible PK location";
        canvas->DrawTextLine(kSlotWarning, float(FitLeftOf(canvas, warning, x - 90, x)), 4, warning, 0x0036FF);
    }
}

void CStatusBar::RenderIcons(bool city)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    // In character mode the icons move up 32 pixels, except on city maps.
    const int lift = Get(host.characterMode) && !CityMap() ? 32 : 0;
    const bool premiumHappy = Get(host.premiumCard) && Get(host.premiumHappyHour);
    if (happyHourShown & 0x01)
        canvas->DrawImage("ehapp_h", float(firstX), float(h - (city ? 99 : 57) - lift));
    int epcHeight = 0;
    if (premiumHappy) {
        int ew = 0;
        canvas->ImageSize("epchapp", &ew, &epcHeight);
        canvas->DrawImage("epchapp", float(secondX), float(h - (city ? 107 : 82) - lift));
    }
    if (Get(host.premiumCard)) {
        int cw = 0, ch = 0;
        canvas->ImageSize("capri", &cw, &ch);
        const int y = h - (city ? 107 : 82) - lift - (premiumHappy ? ch : 0);
        canvas->DrawImage("capri", float(w - 64), float(y));
    }
    // The influence icon belongs to the field layout alone.
    if (city)
        return;
    const float bonus = host.influenceBonus ? host.influenceBonus() : 0.0f;
    if (std::isfinite(bonus) && bonus > 0.0f) {
        // Each five percent is one step, counted on the whole percentage: 0.10 gives 10, then 10 x
        // 0.2 - 1 = 1, and so "growth2". A bonus of 0.30 gives 6, outside the five pictures, and
        // draws no icon.
        const int number = SaturatedInt(SaturatedInt(100.0 * bonus) * 0.2 - 1) + 1;
        if (number >= 1 && number <= 5) {
            char name[16];
            std::snprintf(name, sizeof name, "growth%d", number);
            const bool raised = Get(host.characterMode) && !CityMap();
            canvas->DrawImage(name, float(w - 105), float(h - (raised ? 115 : 83)));
        }
    }
}

void CStatusBar::RenderHoverTexts(bool city)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth();
    const bool hovered = city ? cityHover != 0 : happyHourHover != 0;
    if (hovered && !happyHourLines.empty()) {
        // The widest line sets the width of all frames, so the stacked lines form one even block.
        int widest = 0;
        for (const std::string& line : happyHourLines)
            widest = std::max(widest, canvas->TextWidth(line.c_str()));
        int x = mouseX;
        // Near the right edge the block moves left: with a width of 800, the mouse at 700 and
        // lines of 150 pixels, it starts at 640.
        if (x + widest + 10 > w)
            x = w - widest - 10;
        int y = mouseY - 20;
        // Lines stack upward from the pointer, so the first one is the lowest and each next one
        // sits 20 pixels higher.
        for (size_t i = 0; i < happyHourLines.size() && int(i) < 8; ++i, y -= 20) {
            // The frame goes first so that the text lies on top of it.
            if (g_pMainInterface != nullptr)
                g_pMainInterface->DrawTooltipFrame(x, y, widest);
            canvas->DrawTextLine(kSlotHoverLines + int(i), float(x), float(y - 2), happyHourLines[i].c_str(), 0x00FFFF);
        }
    }
    const float bonus = host.influenceBonus ? host.influenceBonus() : 0.0f;
    // Its own slot lets this text appear together with the happy-hour lines.
    if (!city && influenceHover && std::isfinite(bonus) && bonus > 0.0f) {
        const std::string text =
            FormatText("Increases HP, Shield, and SP recovery rate: +%d%%", SaturatedInt(100.0 * bonus));
        int x = mouseX;
        const int width = canvas->TextWidth(text.c_str());
        if (x + width + 10 > w)
            x = w - width - 10;
        if (g_pMainInterface != nullptr)
            g_pMainInterface->DrawTooltipFrame(x, mouseY - 20, width);
        canvas->DrawTextLine(kSlotHover, float(x), float(mouseY - 22), text.c_str(), 0x00FFFF);
    }
}

void CStatusBar::Render()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    // The lower band comes before the state test, so it is the one part still drawn in game state
    // 8.
    Stretch(canvas, "mndnbkpx", 0, float(h - 39), float(w), 39.0f);
    if (g_pMainInterface != nullptr && g_pMainInterface->GameState() == 8)
        return;
    Stretch(canvas, "mnupbkpx", 179, 0, float(w - 324), 22.0f);
    canvas->DrawImage("MainGB", 0, 0);
    canvas->DrawImage("expbac", float(w / 2 - 117), float(h - 51));
    RenderGauges(true);
    RenderSpeed();
    // This background has to precede the texts, because the position and map name stand in the
    // same top right corner.
    canvas->DrawImage("mnMinibk", float(w - 145), 0);
    RenderTexts(true);
    RenderPosition();
    RenderMapName(true);
    RenderIcons(false);
    RenderHoverTexts(false);
}

void CStatusBar::RenderCompact()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth();
    // The compact layout leaves out the lower band, the experience bar and text, the icons and the
    // hover texts.
    Stretch(canvas, "mnupbkpx", 179, 0, float(w - 324), 22.0f);
    canvas->DrawImage("MainGB", 0, 0);
    RenderGauges(false);
    RenderSpeed();
    canvas->DrawImage("mnMinibk", float(w - 145), 0);
    RenderTexts(false);
    RenderPosition();
    RenderMapName(true);
}

void CStatusBar::RenderCity()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    // The upper band runs to the right edge here, as this layout draws no "mnMinibk" to fill the
    // last 145 pixels. It also omits the position and the area warnings.
    Stretch(canvas, "mnupbkpx", 179, 0, float(w - 179), 22.0f);
    Stretch(canvas, "mndnbkpx", 0, float(h - 39), float(w), 39.0f);
    canvas->DrawImage("MainGB", 0, 0);
    canvas->DrawImage("expbac", float(w / 2 - 117), float(h - 51));
    RenderGauges(true);
    RenderSpeed();
    RenderTexts(true);
    RenderMapName(false);
    RenderIcons(true);
    RenderHoverTexts(true);
}

void CStatusBar::Tick()
{
    if (host.gauges)
        UpdateAllGauges();
    const float dt = g_pMainInterface != nullptr ? g_pMainInterface->ElapsedSeconds() : 0.0f;
    blinkTimer += dt;
    // Subtracting the half second instead of resetting carries the remainder over, so the rhythm
    // does not drift: a timer at 0.6 flips `blink` and goes on from 0.1. At most one flip happens
    // per tick.
    if (blinkTimer > 0.5f) {
        blink = !blink;
        blinkTimer -= 0.5f;
    }
}

int CStatusBar::CityWndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    if (message != kMouseMove)
        return kPassed;
    CMainInterface::MousePoint(lParam, &mouseX, &mouseY);
    CHudCanvas* canvas = Canvas();
    const int h = canvas != nullptr ? canvas->ScreenHeight() : 600;
    const int x0 = HappyHourX(true);
    // On a screen 600 high the reacting rows are 502 to 512, since both vertical limits are
    // exclusive.
    cityHover = mouseX >= x0 && mouseX < x0 + 120 && mouseY > h - 99 && mouseY < h - 87;
    return kPassed;
}

int CStatusBar::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // This call must come first: it stores the mouse position that the field tests below read.
    CityWndProc(message, wParam, lParam);
    if (message != kMouseMove)
        return kPassed;
    CHudCanvas* canvas = Canvas();
    const int w = canvas != nullptr ? canvas->ScreenWidth() : 800;
    const int h = canvas != nullptr ? canvas->ScreenHeight() : 600;
    const bool raised = Get(host.characterMode) != 0;
    const int x0 = HappyHourX(false);
    const int y0 = h - (raised ? 86 : 54);
    // At a height of 600 the rows are 546 to 557, or 32 higher in character mode.
    happyHourHover = mouseX >= x0 && mouseX < x0 + 120 && mouseY >= y0 && mouseY < y0 + 12;
    const int iy = h - (raised ? 115 : 83);
    influenceHover = mouseX > w - 88 && mouseX < w - 44 && mouseY >= iy && mouseY < iy + 20;
    return kPassed;
}
