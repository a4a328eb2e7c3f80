#pragma once
// The own craft's two weapons at the sides of the flight HUD: at the left the primary
// weapon, at the right the secondary, each with its frame, the fitted weapon's icon (or the
// empty slot), a bar and the ammunition count in four digits. The pictures come from the
// main interface's canvas; the weapon icons from an icon cache over "weapon.tex" that the
// host makes and draws. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CHudCanvas;

class CWeaponGauge : public CTracedWindow
{
public:
    static constexpr const char* kIconArchive = "weapon.tex";
    static constexpr int kPrimary = 1, kSecondary = 2;
    // Equipment positions of the two weapons.
    static constexpr int kPrimaryPosition = 2, kSecondaryPosition = 4;

    explicit CWeaponGauge(CNodeBase* parent = nullptr);
    ~CWeaponGauge() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // Reloads the icon of one side (1 primary, 2 secondary) from the item now fitted there:
    // the old icon goes in any case, a new one comes when the icon archive has the item's
    // picture. The own craft calls it when its equipment changes.
    void LoadWeaponIcon(int which);
    // The two parts, drawn by the main interface where no side panel is open.
    void DrawPrimary();
    void DrawSecondary();
    // Four digits of a count at (x .. x + 30, y + 57), or "reload" for 0 and less.
    void DrawNumber(int y, int x, int32_t count);

    // What the gauge reads of a fitted weapon.
    struct Weapon {
        bool recordKnown = false;   // false while the item's record is not known yet
        uint8_t kind = 0;           // the effective record's kind
        int32_t count = 0;          // rounds left
        float gauge = 0.0f;         // primary: the bar's value, full at `full`
        float full = 0.0f;
        float progress = 0.0f;      // secondary: the reload's progress, done at `interval`
        float interval = 0.0f;
        bool overheated = false;
    };
    // What the gauge reads of the own craft and its icon archive; unset hooks read as no
    // weapon and no icon and name themselves once in the trace.
    struct Host {
        // The own craft's weapon of a side (1, 2); false while the craft has none.
        CHook<bool(int which, Weapon* weapon)> weapon{"WeaponGauge.weapon"};
        // The picture number of the item at an equipment position: 1 with the number, 0 when
        // no item is there, -1 while the item's record is not known yet.
        CHook<int(int position, uint32_t* picture)> fittedPicture{"WeaponGauge.fittedPicture"};
        // The icon cache over an archive of the texture folder, its exact-name test and the
        // draw of one of its icons.
        CHook<CNodeBase*(const char* archiveName)> makeIcons{"WeaponGauge.makeIcons"};
        CHook<bool(CNodeBase* icons, const char* name)> hasIcon{"WeaponGauge.hasIcon"};
        CHook<void(CNodeBase* icons, const char* name, int x, int y)> drawIcon{"WeaponGauge.drawIcon"};
    } host;

    std::unique_ptr<CNodeBase> icons;
    // The icons' archive names ("%08d" of the picture number); empty while none is loaded.
    std::string primaryIcon, secondaryIcon;
    // A side whose fitted item had no record yet: its icon is looked up again at each draw
    // until the record is there.
    bool iconPending[2] = {false, false};
    // The parts' x when no main interface moves them: 0 and screen width - 101.
    int primaryX = 0;
    int secondaryX = 0;

private:
    CHudCanvas* Canvas() const;
    int ScreenWidth() const;
    bool HiddenInBuilding() const;
    void DrawIcon(const std::string& name, int x, int y);
};

// Called by the constructor so that the application (or a test) fills the host hooks of
// every weapon gauge it makes.
extern std::function<void(CWeaponGauge*)> g_bindWeaponGauge;
