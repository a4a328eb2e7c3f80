/*
 * Draws the two weapon parts from data that the host hooks supply at each draw. InitDeviceObjects
 * makes the icon cache and must come before RestoreDeviceObjects, whose LoadWeaponIcon calls need
 * it to turn the fitted items into icon names. Each part draws its frame first, then the bar, then
 * the slot picture or icon, so that later pictures lie on top. A side whose item record is still
 * pending repeats its lookup at the start of its draw.
 */
#include "interface/WeaponGauge.h"

#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"
#include "interface/WeaponGaugeLayout.h"

#include <cstdio>

std::function<void(CWeaponGauge*)> g_bindWeaponGauge;

namespace {

// Offsets inside a part: the bar, the icon row and the count row below the frame's top.
constexpr int kBarX = 5, kBarY = 3, kBarHeight = 3;
constexpr int kSecondaryBarX = 33;
constexpr int kIconX = 3, kIconY = 10;
constexpr int kNumberY = 57;
constexpr int kDigitStep = 10;
// The secondary count stands this far left of the screen's right edge.
constexpr int kSecondaryNumberRight = 45;
constexpr int kPartWidth = 101;
// Kinds above this are secondary weapons (the primary side then shows only its bar).
constexpr int kLastPrimaryKind = 7;
constexpr int kBuildingState = 8;

} // namespace

CWeaponGauge::CWeaponGauge(CNodeBase* parent) : CTracedWindow("CWeaponGauge", parent)
{
    // An 800-pixel screen gives 699. RestoreDeviceObjects computes it again, as the width may have
    // changed by then.
    secondaryX = ScreenWidth() - kPartWidth;
    if (g_bindWeaponGauge)
        g_bindWeaponGauge(this);
}

CWeaponGauge::~CWeaponGauge() = default;

CHudCanvas* CWeaponGauge::Canvas() const
{
    return MainHudCanvas();
}

int CWeaponGauge::ScreenWidth() const
{
    return g_pMainInterface != nullptr ? g_pMainInterface->ScreenWidth() : 800;
}

bool CWeaponGauge::HiddenInBuilding() const
{
    return g_pMainInterface != nullptr && g_pMainInterface->GameState() == kBuildingState;
}

int32_t CWeaponGauge::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    // The frames, bars, slot pictures and digits live in the main interface's canvas,
    // which loads a picture on its first draw (a missing one draws nothing).
    if (host.makeIcons) {
        // The gauge takes ownership of the node the host makes; a null result leaves it without
        // icons.
        icons.reset(host.makeIcons(kIconArchive));
        if (icons)
            icons->InitDeviceObjects();
    }
    return 0;
}

int32_t CWeaponGauge::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    secondaryX = ScreenWidth() - kPartWidth;
    if (icons)
        icons->RestoreDeviceObjects();
    // The lookups come after the cache is restored and replace whatever names were held before.
    LoadWeaponIcon(kPrimary);
    LoadWeaponIcon(kSecondary);
    return 0;
}

int32_t CWeaponGauge::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    if (icons)
        icons->InvalidateDeviceObjects();
    return 0;
}

int32_t CWeaponGauge::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    if (icons) {
        icons->DeleteDeviceObjects();
        icons.reset();
    }
    // Without names both parts fall back to the empty slot picture until the icons are loaded
    // again.
    primaryIcon.clear();
    secondaryIcon.clear();
    return 0;
}

void CWeaponGauge::LoadWeaponIcon(int which)
{
    // Besides refusing unknown sides, this keeps the iconPending index below within 0 and 1.
    if (which != kPrimary && which != kSecondary)
        return;
    std::string& icon = which == kPrimary ? primaryIcon : secondaryIcon;
    icon.clear();
    uint32_t picture = 0;
    const int position = which == kPrimary ? kPrimaryPosition : kSecondaryPosition;
    const int found = host.fittedPicture ? host.fittedPicture(position, &picture) : 0;
    // Only a negative answer asks for a retry. An item whose picture the archive lacks stays on
    // the empty slot until the next call from elsewhere.
    iconPending[which - 1] = found < 0;
    if (found <= 0)
        return;
    char name[16];
    // Picture 1234 becomes "00001234". The largest 32-bit number has ten digits, which still fits
    // the buffer.
    std::snprintf(name, sizeof name, "%08u", picture);
    if (icons && host.hasIcon && host.hasIcon(icons.get(), name))
        icon = name;
}

void CWeaponGauge::DrawIcon(const std::string& name, int x, int y)
{
    if (!icons || name.empty() || !host.drawIcon)
        return;
    if (CHudCanvas* canvas = Canvas())
        canvas->Flush();   // the icon draws with its own sprite, over the pictures before it
    host.drawIcon(icons.get(), name.c_str(), x, y);
}

void CWeaponGauge::DrawPrimary()
{
    ++renders;
    // Done before the early returns, so a pending icon is resolved even while the gauge is hidden.
    if (iconPending[kPrimary - 1])
        LoadWeaponIcon(kPrimary);
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || HiddenInBuilding())
        return;
    const int x = g_pMainInterface != nullptr ? int(g_pMainInterface->gaugeLeftOffset) : primaryX;
    const int y = g_pMainInterface != nullptr ? g_pMainInterface->left.y : 0;
    canvas->DrawImage("1sta", float(x), float(y));
    Weapon weapon;
    const bool fitted = host.weapon && host.weapon(kPrimary, &weapon);
    if (fitted) {
        // The source rectangle cuts the bar from the right: a gauge of 50 out of 100 shows the
        // left 33 of 66 pixels.
        const int w = WeaponGaugeLayout::PrimaryBarWidth(weapon.gauge, weapon.full);
        const HudRect source{0, 0, w, kBarHeight};
        if (w > 0)
            canvas->DrawImage("1stgage", float(x + kBarX), float(y + kBarY), 0xFFFFFFFF, &source);
    }
    // The icon name decides here, not the weapon: a fitted weapon without a loaded icon shows its
    // bar but no count.
    if (primaryIcon.empty()) {
        canvas->DrawImage("weslot", float(x + kIconX), float(y + kIconY));
        return;
    }
    // A record not known yet has no kind to judge by: nothing more until it comes.
    if (!fitted || !weapon.recordKnown || weapon.kind > kLastPrimaryKind)
        return;
    DrawNumber(y, x + kBarX, weapon.count);
    // The count is tested before the heat, so an overheated weapon with 50 rounds shows "welow",
    // not "weover".
    if (const char* stand = WeaponGaugeLayout::PrimarySlotPicture(weapon.count, weapon.overheated))
        canvas->DrawImage(stand, float(x + kIconX), float(y + kIconY));
    else
        DrawIcon(primaryIcon, x + kIconX, y + kIconY);
}

void CWeaponGauge::DrawSecondary()
{
    ++renders;
    if (iconPending[kSecondary - 1])
        LoadWeaponIcon(kSecondary);
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || HiddenInBuilding())
        return;
    const int x = g_pMainInterface != nullptr ? int(g_pMainInterface->gaugeRightX) : secondaryX;
    const int y = g_pMainInterface != nullptr ? g_pMainInterface->right.y : 0;
    canvas->DrawImage("2nda", float(x), float(y));
    Weapon weapon;
    const bool fitted = host.weapon && host.weapon(kSecondary, &weapon);
    if (fitted) {
        // Progress 1 of interval 4 gives (1 - 0.25) × 66 = 49.5, so 49. Adding b to both the
        // source and the screen position keeps the right end fixed while the bar grows leftwards.
        const int b = WeaponGaugeLayout::SecondaryBarStart(weapon.progress, weapon.interval);
        const HudRect source{b, 0, WeaponGaugeLayout::kBarWidth, kBarHeight};
        if (b < WeaponGaugeLayout::kBarWidth)
            canvas->DrawImage("2ndgage", float(x + kSecondaryBarX + b), float(y + kBarY), 0xFFFFFFFF, &source);
    }
    if (secondaryIcon.empty()) {
        canvas->DrawImage("weslot", float(x + kIconX), float(y + kIconY));
        return;
    }
    // A negative count leaves just the frame and bar; zero goes on to show "reload" and "weempty".
    if (!fitted || weapon.count < 0)
        return;
    // Placed from the screen edge instead of the part's x, so the count does not move with the
    // part. At 1024 pixels it starts at 979.
    DrawNumber(y, canvas->ScreenWidth() - kSecondaryNumberRight, weapon.count);
    if (const char* stand = WeaponGaugeLayout::SecondarySlotPicture(weapon.count))
        canvas->DrawImage(stand, float(x + kIconX), float(y + kIconY));
    else
        DrawIcon(secondaryIcon, x + kIconX, y + kIconY);
}

void CWeaponGauge::DrawNumber(int y, int x, int32_t count)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    if (count <= 0) {
        canvas->DrawImage("reload", float(x), float(y + kNumberY));
        return;
    }
    int digits[4];
    // Leading zeros are drawn too: 57 gives 0, 0, 5, 7, and 12345 gives 2, 3, 4, 5.
    WeaponGaugeLayout::FourDigits(count, digits);
    char name[4];
    for (int i = 0; i < 4; ++i) {
        // Each digit is within 0 to 9, so the name with its terminator takes three of the four
        // bytes.
        std::snprintf(name, sizeof name, "B%d", digits[i]);
        canvas->DrawImage(name, float(x + kDigitStep * i), float(y + kNumberY));
    }
}
