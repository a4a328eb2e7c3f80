// The target indicator's and the radar map's drawing and input over a recording canvas:
// lock corners closing in, the off-screen arrow and top bar of a target at the screen's
// edge, cursor kinds, the centre aim mark, the radar's markers by height class, its keys
// and buttons.
#include "interface/GameOptions.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/TargetIndicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct OverlayDraw {
    std::string name;
    float x, y;
    float angle;
    float scale;
    bool text;
};

class OverlayCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 10;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float sx, float) override
    {
        drawn.push_back({name, x, y, 0.0f, sx, false});
    }
    void DrawImageTurned(const char* name, float x, float y, float, float, float angle, float scale,
                         const HudRect*, uint32_t) override
    {
        drawn.push_back({name, x, y, angle, scale, false});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override
    {
        drawn.push_back({text, x, y, 0.0f, 1.0f, true});
    }
    void PaintImage(const char* name, int, int, const uint32_t* argb) override
    {
        painted.push_back(name);
        lastPaint.assign(argb, argb + minimap::kMaskSize);
    }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }

    const OverlayDraw* Find(const std::string& name) const
    {
        for (const OverlayDraw& d : drawn)
            if (d.name == name)
                return &d;
        return nullptr;
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const OverlayDraw& d : drawn)
            n += !d.text && d.name.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    std::vector<OverlayDraw> drawn;
    std::vector<std::string> painted;
    std::vector<uint32_t> lastPaint;
};

constexpr float kScale = 800.0f / 1024.0f;
constexpr float kOverlayPi = 3.14159265f;

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = g_pGameOptions;
        g_pGameOptions = &options;
        options.words[12] = 1;   // windows take the mouse: the cursor is drawn
        hud.host.elapsed = [] { return 0.0f; };
        hud.InitDeviceObjects();
        auto owned = std::make_unique<OverlayCanvas>();
        canvas = owned.get();
        hud.canvas = std::move(owned);
        indicator.gameState = [] { return 7; };
        indicator.host.frameTime = [this] { return dt; };
        indicator.host.cursorPoint = [this](int* x, int* y) {
            *x = mouseX;
            *y = mouseY;
        };
    }
    void TearDown() override { g_pGameOptions = saved; }

    GameOptions options{};
    GameOptions* saved = nullptr;
    CMainInterface hud;
    OverlayCanvas* canvas = nullptr;
    CTargetIndicator indicator;
    float dt = 0.0f;
    int mouseX = 100, mouseY = 100;
};

TEST_F(OverlayFixture, LockCornersAppearFromTheSecondFrameAndClose)
{
    indicator.host.lockList = [](std::vector<int>* list) {
        list->push_back(10012);
        return true;
    };
    indicator.host.findUnit = [](int index, CTargetIndicator::Unit* unit) {
        unit->clientIndex = index;
        unit->screenX = 400;
        unit->screenY = 300;
        unit->depth = 1.0f;
        return true;
    };
    indicator.Render();
    EXPECT_EQ(0, canvas->Count("attani")) << "no corners in the unit's first frame";
    // x0 = trunc(400 - 30s) = 376, y0 = trunc(300 - 28s) = 278.
    std::vector<int> lefts, tops;
    for (int frame = 0; frame < 9; ++frame) {
        canvas->drawn.clear();
        indicator.Render();
        const OverlayDraw* c0 = canvas->Find("attani0");
        const OverlayDraw* c2 = canvas->Find("attani2");
        const OverlayDraw* c3 = canvas->Find("attani3");
        ASSERT_TRUE(c0 != nullptr && c2 != nullptr && c3 != nullptr);
        lefts.push_back(376 - int(c0->x) - 1);
        tops.push_back(277 - int(c2->y));
        EXPECT_EQ(277.0f, c0->y);
        EXPECT_EQ(376.0f, c2->x);
        EXPECT_EQ(float(278 + lefts.back()), c3->y);
        dt = 0.031f;   // one step per frame
        indicator.Tick();
    }
    EXPECT_EQ(lefts, (std::vector<int>{40, 36, 32, 28, 24, 20, 13, 6, 0}));
    EXPECT_EQ(tops, lefts);
    // A unit leaving the lock list takes its entry with it.
    indicator.host.lockList = [](std::vector<int>* list) {
        list->push_back(10013);
        return true;
    };
    indicator.Render();
    ASSERT_EQ(1u, indicator.lockEntries.size());
    EXPECT_EQ(10013, indicator.lockEntries[0].clientIndex);
}

TEST_F(OverlayFixture, TargetNearTheLeftEdgeGetsTheArrowAndTheTopBar)
{
    CTargetIndicator::Unit target;
    target.clientIndex = 10020;
    target.kind = 3;
    target.screenX = 25;   // 25 pixels from the left edge
    target.screenY = 300;
    target.depth = 50.0f;
    target.position[0] = -100.0f;
    target.position[2] = 100.0f;
    target.name = "Scout";
    target.hp = 50.0f;
    target.maxHp = 100.0f;
    indicator.host.lockOnTarget = [&](CTargetIndicator::Unit* unit) {
        *unit = target;
        return true;
    };
    indicator.host.aimedUnit = [](CTargetIndicator::Unit*) { return false; };
    indicator.host.camera = [](float eye[3], float view[3], float up[3], float cross[3]) {
        const float e[3] = {0, 0, 0}, d[3] = {0, 0, 1}, u[3] = {0, 1, 0}, r[3] = {1, 0, 0};
        std::memcpy(eye, e, sizeof e);
        std::memcpy(view, d, sizeof d);
        std::memcpy(up, u, sizeof u);
        std::memcpy(cross, r, sizeof r);
    };
    indicator.host.worldToScreen = [](const float p[3], float* x, float* y, float* depth) {
        *x = 400.0f + 400.0f * p[0] / p[2];
        *y = 300.0f - 400.0f * p[1] / p[2];
        *depth = p[2];
    };
    indicator.DrawTargetMarkers();
    const OverlayDraw* arrow = canvas->Find("tgarrow1");
    ASSERT_NE(nullptr, arrow);
    // A = e + 42 d + 17.5 p with p = (-1, 0, 0): (400 - 400 x 17.5 / 42, 300).
    const float ax = 400.0f - 400.0f * 17.5f / 42.0f;
    EXPECT_NEAR(arrow->x, ax - 19.0f * kScale, 1e-3f);
    EXPECT_NEAR(arrow->y, 300.0f - 38.0f * kScale, 1e-3f);
    EXPECT_NEAR(arrow->angle, -kOverlayPi / 2, 1e-5f) << "pointing left";
    // The top bar in monster mode: its frame centred at the top, the HP bar, and the name
    // centred at six pixels a character.
    const OverlayDraw* frame = canvas->Find("Minfba");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(float(400 - 77), frame->x);
    EXPECT_EQ(22.0f, frame->y);
    EXPECT_NE(nullptr, canvas->Find("Monbar"));
    bool topName = false;
    for (const OverlayDraw& d : canvas->drawn)
        topName = topName || (d.text && d.name == "Scout" && d.x == float(400 - 3 * 5) && d.y == 21.0f);
    EXPECT_TRUE(topName) << "the target's name in the top bar";
    EXPECT_EQ(nullptr, canvas->Find("t_hpbox")) << "no on-screen marker";
    EXPECT_NE(nullptr, canvas->Find("Scout")) << "the name beside the arrow";

    // On screen the target gets its marker instead: HP box, name and distance.
    canvas->drawn.clear();
    target.screenX = 300;
    indicator.host.ownPosition = [](float p[3]) { p[0] = p[1] = p[2] = 0.0f; };
    indicator.host.primaryRange = [] { return -1.0f; };
    indicator.DrawTargetMarkers();
    EXPECT_EQ(nullptr, canvas->Find("tgarrow1"));
    EXPECT_NE(nullptr, canvas->Find("t_hpbox"));
    const OverlayDraw* distance = canvas->Find("141");   // |(-100, 0, 100)| = 141.4
    ASSERT_NE(nullptr, distance);
    EXPECT_EQ(float(300 - 9), distance->x);
}

TEST_F(OverlayFixture, CursorKinds)
{
    struct Case {
        int kind;
        const char* picture;
        float x, y;
    };
    const Case cases[] = {
        {0, "arrow1", 100, 100},
        {7, "arrow_w2", 90, 90},
        {10, "arrow_w5", 90, 90},
        {2, "t_o_red", 100 - 25 * kScale, 100 - 25 * kScale},
        {5, "t_o_blue", 100 - 25 * kScale, 100 - 25 * kScale},
        {11, "skTarget", 100 - 25 * kScale, 100 - 25 * kScale},
    };
    for (const Case& c : cases) {
        canvas->drawn.clear();
        indicator.DrawCursor(100, 100, c.kind);
        ASSERT_EQ(1u, canvas->drawn.size()) << c.kind;
        EXPECT_EQ(c.picture, canvas->drawn[0].name);
        EXPECT_FLOAT_EQ(c.x, canvas->drawn[0].x) << c.kind;
        EXPECT_FLOAT_EQ(c.y, canvas->drawn[0].y) << c.kind;
    }
    // The red mark turns by 2 radians a second, the fast one by 11.
    indicator.rotationAngle = 0.0f;
    dt = 0.1f;
    canvas->drawn.clear();
    indicator.DrawCursor(100, 100, 2);
    EXPECT_NEAR(0.2f, canvas->drawn[0].angle, 1e-6f);
    indicator.DrawCursor(100, 100, 4);
    EXPECT_NEAR(1.3f, canvas->drawn[1].angle, 1e-6f);
    // Where windows give up the mouse in the field, the cursor shows only with Alt held.
    options.words[12] = 0;
    canvas->drawn.clear();
    indicator.DrawCursor(100, 100, 0);
    EXPECT_TRUE(canvas->drawn.empty());
    indicator.host.altHeld = [] { return 1; };
    indicator.DrawCursor(100, 100, 0);
    EXPECT_EQ(1u, canvas->drawn.size());
}

TEST_F(OverlayFixture, CentreAimMarkByRangeAndTheStrictCentre)
{
    indicator.host.ownLanded = [] { return 0; };
    indicator.host.ownGroundUnitDown = [] { return 0; };
    indicator.host.tutorialMarkersOff = [] { return 0; };
    struct Case {
        int inRange, x;
        const char* mark;
        int lockKind;
    };
    const Case cases[] = {
        {1, 400, "t_angle1", 2},
        {1, 435, "t_angle1", 2},
        {1, 436, "t_angle", 3},   // beyond 45s = 35.16 pixels
        {0, 400, "t_angle", 3},
    };
    for (const Case& c : cases) {
        canvas->drawn.clear();
        indicator.inRange = c.inRange;
        indicator.targetScreenX = c.x;
        indicator.targetScreenY = 300;
        indicator.Render();
        const OverlayDraw* mark = canvas->Find(c.mark);
        ASSERT_NE(nullptr, mark) << c.x;
        EXPECT_FLOAT_EQ(400.0f - 45.0f * kScale, mark->x);
        EXPECT_EQ(c.lockKind, indicator.lockKind);
    }
    // Landed: no mark.
    indicator.host.ownLanded = [] { return 1; };
    canvas->drawn.clear();
    indicator.Render();
    EXPECT_EQ(0, canvas->Count("t_angle"));
}

class MiniMapFixture : public OverlayFixture {
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        map = hud.miniMap.get();
        map->host.gameState = [this] { return state; };
        map->host.textFocus = [this] { return focus; };
        map->host.tutorialRunning = [] { return 0; };
        map->host.playSound = [this](int sound) { sounds.push_back(sound); };
        map->host.bringToFront = [this] { ++raised; };
        map->host.radarRange = [] { return 2000.0f; };
        map->host.ownPose = [](minimap::Point3* p, float* fx, float* fz) {
            *p = {1000.0f, 100.0f, 1000.0f};
            *fx = 0.0f;
            *fz = 1.0f;
        };
    }
    int Key(uintptr_t key, intptr_t lParam) { return map->WndProc(0x0100, key, lParam); }
    int Mouse(uint32_t message, int x, int y) { return map->WndProc(message, 0, intptr_t(y) << 16 | x); }

    CMiniMap* map = nullptr;
    int state = 7, focus = 0, raised = 0;
    std::vector<int> sounds;
};

TEST_F(MiniMapFixture, MAndF4ToggleTheLargeMap)
{
    EXPECT_EQ(1, Key('M', 0x320001));
    EXPECT_EQ(1, map->largeMap);
    EXPECT_EQ(1, raised);
    EXPECT_EQ(1, Key(0x73, 0x3E0001));
    EXPECT_EQ(0, map->largeMap);
    EXPECT_EQ(sounds, (std::vector<int>{74, 75}));
    // A held M (repeat bits in lParam) does nothing; nor does M while a text line types,
    // nor inside a building.
    EXPECT_EQ(1, Key('M', 0x40320001));
    focus = 1;
    Key('M', 0x320001);
    focus = 0;
    state = 8;
    Key('M', 0x320001);
    EXPECT_EQ(0, map->largeMap);
    state = 7;
    // Escape closes an open large map and is consumed.
    Key('M', 0x320001);
    EXPECT_EQ(2, Key(0x1B, 0x10001));
    EXPECT_EQ(0, map->largeMap);
    EXPECT_EQ(1, Key(0x1B, 0x10001));
}

TEST_F(MiniMapFixture, ButtonsActOnReleaseOverThePressedButton)
{
    // Show/hide button (W - 52, 38, 52, 11), large-map button (W - 33, 50, 33, 11).
    EXPECT_EQ(2, Mouse(0x0201, 760, 43));
    EXPECT_EQ(1, map->showButtonState);
    EXPECT_EQ(2, Mouse(0x0202, 760, 43));
    EXPECT_EQ(0, map->shown);
    EXPECT_EQ(0, map->showButtonState);
    // Released there without a press: only the hover picture.
    EXPECT_EQ(2, Mouse(0x0202, 760, 43));
    EXPECT_EQ(0, map->shown);
    EXPECT_EQ(2, Mouse(0x0201, 780, 55));
    EXPECT_EQ(2, Mouse(0x0202, 780, 55));
    EXPECT_EQ(1, map->largeMap);
    EXPECT_EQ(1, Mouse(0x0200, 10, 10));
    EXPECT_EQ(3, map->showButtonState);
    EXPECT_EQ(3, map->mapButtonState);
}

TEST_F(MiniMapFixture, MarkersByHeightClassWithinTheRange)
{
    map->host.radarUnits = [](std::vector<CMiniMap::RadarUnit>* units) {
        CMiniMap::RadarUnit u;
        u.family = CMiniMap::kMonster;
        u.position = {1000.0f, 141.0f, 0.0f};   // 41 above
        units->push_back(u);
        u.position = {1000.0f, 140.0f, 2000.0f};   // 40 above: level
        units->push_back(u);
        u.position = {1000.0f, 100.0f, 3000.0f};   // exactly at the range
        units->push_back(u);
        u.family = CMiniMap::kParty;
        u.marked = 1;
        u.position = {0.0f, 0.0f, 1000.0f};   // 100 below
        units->push_back(u);
    };
    map->Tick();
    canvas->drawn.clear();
    map->Render();
    EXPECT_EQ(1, canvas->Count("mmon2"));
    EXPECT_EQ(1, canvas->Count("mmon1"));
    EXPECT_EQ(0, canvas->Count("mmon3"));
    const OverlayDraw* party = canvas->Find("mparty3");
    ASSERT_NE(nullptr, party);
    // 1004.98 of 2000 away on the -x side: 27.6 pixels left of the centre (W - 79, 94).
    EXPECT_EQ(float(int(721.0f - 1004.98756f / 2000.0f * 55.0f)), party->x);
    EXPECT_EQ(94.0f, party->y);
    const OverlayDraw* lock = canvas->Find("mlockon");
    ASSERT_NE(nullptr, lock);
    EXPECT_EQ(97.0f, lock->y) << "3 lower for a unit below";
    // The ring and the buttons at their places.
    EXPECT_NE(nullptr, canvas->Find("mmback"));
    EXPECT_NE(nullptr, canvas->Find("mmhide03"));
    EXPECT_NE(nullptr, canvas->Find("mmzin03"));
    // Without a radar: no markers.
    map->host.radarRange = [] { return 0.0f; };
    canvas->drawn.clear();
    map->Render();
    EXPECT_EQ(0, canvas->Count("mmon"));
    EXPECT_EQ(0, canvas->Count("mparty"));
}

// The round map is filled, turned and uploaded only when what it shows changes: the plain
// disc at any heading, the map's window, or the heading over a map. It draws unturned.
TEST_F(MiniMapFixture, TheRoundMapIsPaintedAgainOnlyWhenItChanges)
{
    float forwardX = 0.0f, forwardZ = 1.0f, ownX = 1000.0f;
    map->host.ownPose = [&](minimap::Point3* p, float* fx, float* fz) {
        *p = {ownX, 100.0f, 1000.0f};
        *fx = forwardX;
        *fz = forwardZ;
    };
    int mapLoaded = 0;
    map->host.mapLoaded = [&] { return mapLoaded; };
    map->host.mapNumber = [] { return 3001; };
    map->host.overviewImages = [](int* town, int* field) {
        *town = 0;
        *field = 1;
    };
    std::vector<uint8_t> image(512 * 512 * 4, 0x40);
    map->host.readOverview = [&](int, const minimap::ImageRect& rect,
                                 const std::function<void(const uint8_t*, int)>& read) {
        read(&image[(size_t(rect.top) * 512 + size_t(rect.left)) * 4], 512 * 4);
        return true;
    };
    map->Render();   // takes the radar's range
    auto paints = [&] { return int(canvas->painted.size()); };
    // No map: the plain disc, the same at every heading.
    map->Tick();
    ASSERT_EQ(1, paints());
    EXPECT_EQ(std::string(CMiniMap::kMapTexture), canvas->painted[0]);
    forwardX = 0.6f;
    forwardZ = 0.8f;
    map->Tick();
    EXPECT_EQ(1, paints()) << "the plain disc does not turn";
    // A map: painted once, again when the heading turns or the window moves, not otherwise.
    mapLoaded = 1;
    map->Tick();
    EXPECT_EQ(2, paints());
    map->Tick();
    EXPECT_EQ(2, paints());
    forwardX = -0.6f;
    map->Tick();
    EXPECT_EQ(3, paints()) << "turned";
    ownX = 1210.0f;
    map->Tick();
    EXPECT_EQ(4, paints()) << "moved";
    ownX = 1210.5f;
    map->Tick();
    EXPECT_EQ(4, paints()) << "the same window";
    EXPECT_EQ(canvas->lastPaint, map->turned);
    // After the device is lost the picture is painted anew.
    map->InvalidateDeviceObjects();
    map->Tick();
    EXPECT_EQ(5, paints());
    // The painted picture is drawn unturned at the disc's corner.
    canvas->drawn.clear();
    map->Render();
    const OverlayDraw* disc = canvas->Find(CMiniMap::kMapTexture);
    ASSERT_NE(nullptr, disc);
    EXPECT_EQ(671.0f, disc->x);
    EXPECT_EQ(44.0f, disc->y);
    EXPECT_EQ(0.0f, disc->angle);
}

TEST_F(MiniMapFixture, MarkersGoOutByPictureWhereNoneOverlap)
{
    // Straight ahead and behind at the own height (markers 10 x 10 here): a monster at
    // y 83, a pilot at 81 over it, a monster far behind at 121 and one more at 80 over both.
    map->host.radarUnits = [](std::vector<CMiniMap::RadarUnit>* units) {
        const struct {
            int family;
            float z;
        } placed[] = {{CMiniMap::kMonster, 1400.0f}, {CMiniMap::kOtherUser, 1440.0f},
                      {CMiniMap::kMonster, 0.0f}, {CMiniMap::kMonster, 1480.0f}};
        for (const auto& p : placed) {
            CMiniMap::RadarUnit u;
            u.family = p.family;
            u.position = {1000.0f, 100.0f, p.z};
            units->push_back(u);
        }
    };
    map->Tick();
    canvas->drawn.clear();
    map->Render();
    std::vector<std::pair<std::string, float>> markers;
    for (const OverlayDraw& d : canvas->drawn)
        if (d.name == "mmon1" || d.name == "iuser1") {
            EXPECT_EQ(721.0f, d.x);
            markers.emplace_back(d.name, d.y);
        }
    // The far monster joins the first one's picture; the last one overlaps the pilot and
    // stays after it.
    const std::vector<std::pair<std::string, float>> expected = {
        {"mmon1", 83.0f}, {"mmon1", 121.0f}, {"iuser1", 81.0f}, {"mmon1", 80.0f}};
    EXPECT_EQ(expected, markers);
}

}  // namespace
