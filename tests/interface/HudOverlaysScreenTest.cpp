// The weapon gauges and the hit-direction arrows on a real device at 800 x 600 over the
// sample interface.tex and weapon.tex: captured back buffers after setter calls show each
// picture, digit and icon where the gauge places it, and a lit arrow turned about its
// pivot above the screen centre; the round map turned with the heading as the sprite would
// turn it, and its markers as their own pictures show them; the timed-item row in one
// batch as it shows drawn item by item.
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "gamedata/InfoRecords.h"
#include "interface/HitDirectionArrows.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/TimedItemBar.h"
#include "interface/UiContext.h"
#include "interface/WeaponGauge.h"
#include "tests/interface/HudScreenFixture.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/items/BenchItemRecord.h"
#include "windows/items/ItemIconCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 800;

class OverlaysScreen : public HudScreenFixture {
protected:
    void SetUp() override
    {
        // The gauge is made by the main interface's InitDeviceObjects: its hooks are bound
        // as it is made, with the client's icon cache over weapon.tex.
        g_bindWeaponGauge = [this](CWeaponGauge* gauge) {
            gauge->host.weapon = [this](int which, CWeaponGauge::Weapon* out) {
                *out = which == CWeaponGauge::kPrimary ? primary : secondary;
                return true;
            };
            gauge->host.fittedPicture = [](int position, uint32_t* picture) {
                *picture = position == CWeaponGauge::kPrimaryPosition ? 7000010u : 7000110u;
                return 1;
            };
            gauge->host.makeIcons = [](const char* name) -> CNodeBase* {
                auto* cache = new CItemIconCache;
                cache->archiveName = name;
                return cache;
            };
            gauge->host.hasIcon = [](CNodeBase* icons, const char* name) {
                return static_cast<CItemIconCache*>(icons)->Has(name);
            };
            gauge->host.drawIcon = [](CNodeBase* icons, const char* name, int x, int y) {
                auto* cache = static_cast<CItemIconCache*>(icons);
                cache->SetIcon(name, x, y, 1.0f);
                cache->Render();
            };
        };
        primary.recordKnown = secondary.recordKnown = true;
        primary.kind = 0;
        primary.count = 2000;
        primary.gauge = primary.full = 4.0f;
        secondary.kind = 8;
        secondary.count = 60;
        secondary.progress = secondary.interval = 1.5f;
        HudScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, weapons.SetFile(".\\Res-Tex\\weapon.tex", 0, nullptr, 0, 1));
        hud->UpdatePanels();
    }
    void TearDown() override
    {
        HudScreenFixture::TearDown();
        g_bindWeaponGauge = nullptr;
    }
    uint32_t Colour(const char* name) { return Texel(name, 1, 1) & 0xFFFFFF; }
    uint32_t IconColour(const char* name)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        return EntryPixels(weapons, name, &w, &h, &p) && !p.empty() ? p[0] & 0xFFFFFF : 0xFEFEFE;
    }

    CWeaponGauge::Weapon primary, secondary;
    CGameData weapons;
};

TEST_F(OverlaysScreen, BothGaugesShowFramesBarsIconsAndCounts)
{
    const int top = hud->left.y, rightTop = hud->right.y;
    ASSERT_EQ(top, rightTop);
    const std::vector<uint32_t> frame = device.Frame(0x000000, [&] { hud->RenderPanels(); });
    // The secondary frame starts at x 699 = W - 101 and reaches the right edge.
    EXPECT_EQ(Colour("2nda"), PixelAt(frame, 699, rightTop + 30));
    EXPECT_EQ(Colour("2nda"), PixelAt(frame, kScreenWidth - 1, rightTop + 30));
    EXPECT_NE(Colour("2nda"), PixelAt(frame, 698, rightTop + 30));
    EXPECT_EQ(Colour("1sta"), PixelAt(frame, 0, top + 30));
    // Full bars: the primary's 66 pixels from x 5, the secondary's from 699 + 33.
    EXPECT_EQ(Colour("1stgage"), PixelAt(frame, 5, top + 4));
    EXPECT_EQ(Colour("1stgage"), PixelAt(frame, 70, top + 4));
    EXPECT_NE(Colour("1stgage"), PixelAt(frame, 71, top + 4));
    EXPECT_EQ(Colour("2ndgage"), PixelAt(frame, 732, top + 4));
    EXPECT_EQ(Colour("2ndgage"), PixelAt(frame, 797, top + 4));
    // The fitted weapons' own icons at (x + 3, y + 10).
    EXPECT_EQ(IconColour("07000010"), PixelAt(frame, 3 + 20, top + 10 + 20));
    EXPECT_EQ(IconColour("07000110"), PixelAt(frame, 702 + 20, top + 10 + 20));
    // Four digits each, 10 pixels apart: "2000" from x 5 and "0060" from x 755 to 785.
    const char* left[4] = {"B2", "B0", "B0", "B0"};
    const char* right[4] = {"B0", "B0", "B6", "B0"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Colour(left[i]), PixelAt(frame, 5 + 10 * i + 5, top + 57 + 6)) << i;
        EXPECT_EQ(Colour(right[i]), PixelAt(frame, 755 + 10 * i + 5, top + 57 + 6)) << i;
    }
    EXPECT_NE(Colour("B0"), PixelAt(frame, 795 + 2, top + 57 + 6)) << "nothing right of x 795";

    // Nine missiles: "welow" in the icon slot; no rounds: "reload" for the number.
    secondary.count = 9;
    primary.count = 0;
    const std::vector<uint32_t> low = device.Frame(0x000000, [&] { hud->RenderPanels(); });
    EXPECT_EQ(Colour("welow"), PixelAt(low, 702 + 20, top + 10 + 20));
    EXPECT_EQ(Colour("weempty"), PixelAt(low, 3 + 20, top + 10 + 20));
    EXPECT_EQ(Colour("reload"), PixelAt(low, 5 + 10, top + 57 + 6));
}

TEST_F(OverlaysScreen, ALitArrowTurnsAboutThePivotAboveTheCentre)
{
    CHitDirectionArrows* arrows = hud->hitDirectionArrows.get();
    ASSERT_NE(nullptr, arrows);
    const uint32_t ua = Colour("UA");
    // Arrow 2 turned -90 degrees about (400, 300.47): the 192 x 60 picture, scaled by
    // 800 / 1024, lies left of the pivot at x 204.7 to 251.6, y 225.5 to 375.4.
    arrows->Flash(2);
    const std::vector<uint32_t> frame = device.Frame(0x000000, [&] { arrows->Render(); });
    EXPECT_EQ(ua, PixelAt(frame, 208, 300));
    EXPECT_EQ(ua, PixelAt(frame, 248, 300));
    EXPECT_EQ(ua, PixelAt(frame, 228, 229));
    EXPECT_EQ(ua, PixelAt(frame, 228, 372));
    EXPECT_EQ(0u, PixelAt(frame, 200, 300));
    EXPECT_EQ(0u, PixelAt(frame, 256, 300));
    EXPECT_EQ(0u, PixelAt(frame, 228, 221));
    EXPECT_EQ(0u, PixelAt(frame, 228, 380));
    EXPECT_EQ(0, CountNear(frame, 300, 80, 500, 160, ua, 8)) << "arrow 0 stays dark";

    // Arrow 0 stands straight above the pivot: x 325 to 475, y 105.1 to 152.
    arrows->Flash(0);
    arrows->Clear(2);
    const std::vector<uint32_t> up = device.Frame(0x000000, [&] { arrows->Render(); });
    EXPECT_EQ(ua, PixelAt(up, 400, 110));
    EXPECT_EQ(ua, PixelAt(up, 328, 148));
    EXPECT_EQ(ua, PixelAt(up, 472, 148));
    EXPECT_EQ(0u, PixelAt(up, 400, 160));
    EXPECT_EQ(0, CountNear(up, 200, 225, 256, 376, ua, 8));

    // Half a second later the arrow is half faded.
    device.frameTime = 0.5f;
    arrows->Tick();
    const std::vector<uint32_t> faded = device.Frame(0x000000, [&] { arrows->Render(); });
    const uint32_t half = Blend(Texel("UA", 1, 1), 0x000000, 0x7FFFFFFF);
    EXPECT_LE(ChannelDistance(half, PixelAt(faded, 400, 110)), 3);
}

// The round map is painted turned and drawn unturned: on the screen it must look as the
// unturned picture turned by the sprite does, at a heading that is no quarter turn. The
// overview image is a grid of 8-texel blocks, each its own colour, so a turn the wrong way
// or about the wrong point shows the wrong blocks.
TEST_F(OverlaysScreen, TheRoundMapLooksAsTheSpriteWouldTurnIt)
{
    CMiniMap* map = hud->miniMap.get();
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(hud->canvas);
    std::vector<uint32_t> overview(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint32_t bx = uint32_t(x / 8), by = uint32_t(y / 8);
            overview[size_t(y) * 512 + x] =
                0xFF000000u | ((bx * 37) & 0xFF) << 16 | ((by * 59) & 0xFF) << 8 | (((bx + by) * 13 + 40) & 0xFF);
        }
    CMiniMap::Host& h = map->host;
    h.gameState = [] { return 7; };
    h.characterMode = [] { return 0; };
    h.radarRange = [] { return 2000.0f; };
    h.mapLoaded = [] { return 1; };
    h.mapNumber = [] { return 3001; };
    h.overviewImages = [](int* town, int* field) {
        *town = 0;
        *field = 1;
    };
    h.ownPose = [](minimap::Point3* position, float* forwardX, float* forwardZ) {
        *position = {5200.0f, 300.0f, 4700.0f};
        *forwardX = -0.6f;
        *forwardZ = 0.8f;
    };
    h.readOverview = [&](int, const minimap::ImageRect& rect, const std::function<void(const uint8_t*, int)>& read) {
        read(reinterpret_cast<const uint8_t*>(&overview[size_t(rect.top) * 512 + size_t(rect.left)]), 512 * 4);
        return true;
    };
    // The round mask of mini.tex: opaque within 59 texels of the centre.
    for (int j = 0; j < 118; ++j)
        for (int i = 0; i < 118; ++i)
            map->alphaMask[size_t(j) * 118 + i] = (i - 59) * (i - 59) + (j - 59) * (j - 59) <= 59 * 59 ? 255 : 0;
    // The map takes the radar's range as it draws, and paints from it at the next tick.
    device.Frame(0x000000, [&] { map->Render(); });
    map->Tick();
    ASSERT_NEAR(std::acos(-0.8f), map->ringAngle, 1e-5f);
    const std::vector<uint32_t> drawn = device.Frame(0x000000, [&] { map->Render(); });
    // The same unturned picture turned by the sprite, as the map drew it before.
    hud->canvas->PaintImage("#radar-sprite", 118, 118, map->texels.data());
    const std::vector<uint32_t> turned = device.Frame(0x000000, [&] {
        hud->canvas->DrawImageTurned("#radar-sprite", 671.0f, 44.0f, 59.0f, 59.0f, map->ringAngle);
    });
    hud->canvas->PaintImage("#radar-unturned", 118, 118, map->texels.data());
    const std::vector<uint32_t> unturned =
        device.Frame(0x000000, [&] { hud->canvas->DrawImage("#radar-unturned", 671.0f, 44.0f); });
    // Within 54 pixels of the disc's centre (730, 103), away from the site and axis marks
    // drawn over it, every pixel shows a colour the sprite's turn shows at or next to it.
    auto nearIn = [](const std::vector<uint32_t>& frame, int x, int y, uint32_t colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ChannelDistance(PixelAt(frame, x + dx, y + dy) & 0xFFFFFF, colour) <= 8)
                    return true;
        return false;
    };
    int samples = 0, matched = 0, sameAsUnturned = 0, black = 0;
    for (int y = 103 - 54; y <= 103 + 54; ++y)
        for (int x = 730 - 54; x <= 730 + 54; ++x) {
            if ((x - 730) * (x - 730) + (y - 103) * (y - 103) > 54 * 54)
                continue;
            if ((x >= 700 && x < 720 && y >= 46 && y < 56) || (x >= 723 && x < 737 && y >= 96 && y < 110))
                continue;
            const uint32_t seen = PixelAt(drawn, x, y) & 0xFFFFFF;
            ++samples;
            black += seen == 0 ? 1 : 0;
            matched += nearIn(turned, x, y, seen) ? 1 : 0;
            sameAsUnturned += ChannelDistance(PixelAt(unturned, x, y) & 0xFFFFFF, seen) <= 8 ? 1 : 0;
        }
    ASSERT_GT(samples, 8000);
    EXPECT_EQ(0, black) << "the disc shows the overview (no block of it is black)";
    EXPECT_GE(matched * 100, samples * 97) << matched << " of " << samples << " pixels as the sprite turns the map";
    EXPECT_LT(sameAsUnturned * 100, samples * 30) << "the map is turned at all";
    // Outside the disc the map leaves the frame clear.
    EXPECT_EQ(0u, PixelAt(drawn, 672, 45) & 0xFFFFFF);
}

// The markers come from one sheet of the marker pictures, yet the radar shows every pixel
// as each marker's own picture drawn in turn shows it: all four families in the three
// height bands, lock-on marks, and markers overlapping each other.
TEST_F(OverlaysScreen, RadarMarkersLookAsTheirOwnPicturesDrawnInTurn)
{
    CMiniMap* map = hud->miniMap.get();
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(hud->canvas);
    const minimap::Point3 own{5000.0f, 300.0f, 5000.0f};
    std::vector<CMiniMap::RadarUnit> units;
    for (int i = 0; i < 48; ++i) {
        CMiniMap::RadarUnit unit;
        const float angle = float(i) * 0.61f, reach = 150.0f + float(i % 8) * 220.0f;
        unit.position = {own.x + reach * std::cos(angle), own.y + float(i % 3 - 1) * 90.0f,
                         own.z + reach * std::sin(angle)};
        unit.family = i % 4;
        unit.marked = i % 7 == 0 ? 1 : 0;
        units.push_back(unit);
    }
    bool withUnits = true;
    CMiniMap::Host& h = map->host;
    h.gameState = [] { return 7; };
    h.characterMode = [] { return 0; };
    h.radarRange = [] { return 2000.0f; };
    h.mapLoaded = [] { return 0; };
    h.ownPose = [&](minimap::Point3* position, float* forwardX, float* forwardZ) {
        *position = own;
        *forwardX = 0.6f;
        *forwardZ = 0.8f;
    };
    h.radarUnits = [&](std::vector<CMiniMap::RadarUnit>* out) {
        if (withUnits)
            *out = units;
    };
    map->Tick();
    const std::vector<uint32_t> sheet = device.Frame(0x000000, [&] { map->Render(); });
    int sheetWidth = 0, sheetHeight = 0;
    ASSERT_TRUE(hud->canvas->ImageSize(CMiniMap::kMarkerSheet, &sheetWidth, &sheetHeight)) << "drawn from the sheet";

    withUnits = false;
    static const char* const kFamilies[] = {"muser%d", "mparty%d", "mmon%d", "iuser%d"};
    int drawn = 0;
    const std::vector<uint32_t> inTurn = device.Frame(0x000000, [&] {
        map->Render();
        for (const CMiniMap::RadarUnit& unit : units) {
            int x = 0, y = 0;
            if (!minimap::MarkerPoint(kScreenWidth, own, unit.position, 2000.0f, map->headingAngle, &x, &y))
                continue;
            const int cls = minimap::HeightClass(own.y, unit.position.y);
            char name[16];
            std::snprintf(name, sizeof name, kFamilies[unit.family], cls + 1);
            hud->canvas->DrawImage(name, float(x), float(y));
            if (unit.marked)
                hud->canvas->DrawImage("mlockon", float(x), float(y + (cls == 1 ? -3 : cls == 2 ? 3 : 0)));
            ++drawn;
        }
    });
    ASSERT_GT(drawn, 30) << "most units within the radar's range";
    int differing = 0;
    for (int y = 30; y < 180; ++y)
        for (int x = kScreenWidth - 145; x < kScreenWidth; ++x)
            differing += ChannelDistance(PixelAt(sheet, x, y) & 0xFFFFFF, PixelAt(inTurn, x, y) & 0xFFFFFF) > 8 ? 1 : 0;
    EXPECT_EQ(0, differing);
    // The markers are there at all: without units the radar looks otherwise.
    const std::vector<uint32_t> none = device.Frame(0x000000, [&] { map->Render(); });
    int markerPixels = 0;
    for (int y = 30; y < 180; ++y)
        for (int x = kScreenWidth - 145; x < kScreenWidth; ++x)
            markerPixels += ChannelDistance(PixelAt(sheet, x, y) & 0xFFFFFF, PixelAt(none, x, y) & 0xFFFFFF) > 8;
    EXPECT_GT(markerPixels, 200);
}

// The row draws in one batch (icons from the icon atlas, lines from the line atlas), yet
// every pixel is the one the row shows drawn item by item, each icon and line at once: a
// long line ("25hr.") reaching into the next slot still lies under the next icon.
TEST_F(OverlaysScreen, TheTimedRowLooksAsDrawnItemByItem)
{
    CTimedItemBar* bar = hud->timedItemBar.get();
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(hud->canvas);
    std::vector<uint32_t> pictures;
    CGameData icons;
    ASSERT_EQ(1, icons.SetFile(UiTexturePath(CItemIconCache::kArchiveName).c_str(), 0, nullptr, 0, 1));
    for (CGameDataEntry* entry = icons.GetFirstEntry(); entry != nullptr; entry = icons.GetNextEntry())
        if (std::strcmp(entry->name, CItemIconCache::kFallbackIcon) != 0)
            pictures.push_back(uint32_t(std::strtoul(entry->name, nullptr, 10)));
    ASSERT_GE(pictures.size(), 2u);
    // The client's icon cache, drawing through the canvas.
    auto* cache = new CItemIconCache;
    hud->itemIcons.reset(cache);
    cache->InitDeviceObjects();
    cache->RestoreDeviceObjects();
    hud->tooltipHost.drawItemIcon = [this](CNodeBase* icons, const char* name, int x, int y, float scale) {
        static_cast<CItemIconCache*>(icons)->Draw(hud->canvas.get(), name, x, y, scale);
    };
    bar->host.craftParameter = [](uint8_t, float, bool) {};
    bar->host.addUsedTime = [](uint64_t, float) {};
    bar->host.sendExpire = [](uint64_t) {};
    const uint32_t seconds[] = {3600 * 24 + 500, 3600 * 30, 61, 30, 3600 * 99, 5940};
    constexpr int kItems = 6;
    std::vector<ItemInfo> records;
    for (int i = 0; i < kItems; ++i) {
        records.push_back(BenchItemRecord(7700000 + uint32_t(i), 16, "Timed"));
        records.back().modelNumber = pictures[size_t(i) % pictures.size()];
    }
    for (int i = 0; i < kItems; ++i)
        bar->AddUsingItem(records[size_t(i)].itemNumber, &records[size_t(i)], 9000 + uint64_t(i), seconds[i]);
    const std::vector<uint32_t> row = device.Frame(0x000000, [&] { bar->Render(); });

    auto slotX = [](int i) { return CTimedItemBar::kFirstX + CTimedItemBar::kSlotWidth * i; };
    auto drawIcon = [&](int i) {
        char icon[20];
        std::snprintf(icon, sizeof icon, "%08u", unsigned(records[size_t(i)].modelNumber));
        hud->DrawItemIcon(icon, slotX(i), CTimedItemBar::kIconY, CTimedItemBar::kIconScale);
    };
    auto drawLine = [&](int i) {
        char text[16];
        uint32_t colour = 0;
        ASSERT_TRUE(CTimedItemBar::ItemTimeText(int(seconds[i]), text, sizeof text, &colour));
        const int slot = CTimedItemBar::kItemSlotBase + i;
        hud->canvas->SetTextFont(slot, 8, 4, 1, 256, 32);
        hud->canvas->DrawTextLine(slot, float(slotX(i) + CTimedItemBar::TextOffset(text)),
                                  float(CTimedItemBar::kTextY), text, colour);
    };
    const std::vector<uint32_t> itemByItem = device.Frame(0x000000, [&] {
        for (int i = 0; i < kItems; ++i) {
            drawIcon(i);
            drawLine(i);
        }
    });
    const std::vector<uint32_t> iconsFirst = device.Frame(0x000000, [&] {
        for (int i = 0; i < kItems; ++i)
            drawIcon(i);
        for (int i = 0; i < kItems; ++i)
            drawLine(i);
    });
    int lit = 0, differing = 0, reordered = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 160; x < 340; ++x) {
            const uint32_t seen = PixelAt(row, x, y) & 0xFFFFFF;
            lit += seen != 0 ? 1 : 0;
            differing += ChannelDistance(seen, PixelAt(itemByItem, x, y) & 0xFFFFFF) > 8 ? 1 : 0;
            reordered += ChannelDistance(seen, PixelAt(iconsFirst, x, y) & 0xFFFFFF) > 8 ? 1 : 0;
        }
    EXPECT_GT(lit, kItems * 200) << "six icons and their lines";
    EXPECT_EQ(0, differing) << "the batched row against each icon and line drawn at once";
    EXPECT_GT(reordered, 0) << "some line meets the next icon, so the order shows";
    hud->tooltipHost.drawItemIcon = nullptr;
}

}  // namespace
