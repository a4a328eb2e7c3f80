// The frame benchmark's HUD overlays: every overlay of the flight view busy at once over
// the HUD shell of the field layout, against that shell alone on the same device in the
// same run. The radar is rebuilt each tick at range 2000 from a 512 x 512 overview image,
// 60 pilots and monsters stand around the craft with their radar markers and name tags,
// 8 damage numbers rise (a spent one is replaced at once), the secondary weapon holds 4
// locked units whose corners close in, and 6 timed items count down in the top row with
// their icons.
#include "tests/core/FrameBenchInterface.h"

#include "gamedata/InfoRecords.h"
#include "interface/DamageNumbers.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/NameTagOverlay.h"
#include "interface/StatusBar.h"
#include "tests/core/FrameBenchUi.h"
#include "interface/TargetIndicator.h"
#include "interface/TextBalloon.h"
#include "interface/TimedItemBar.h"
#include "tests/items/BenchItemRecord.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace framebench {

namespace {

// Unit i goes by client index 100 + i in every callback below, so the valid indexes are 100 to
// 159. The screen grid is 12 units wide, so 60 units fill five rows.
constexpr int kUnits = 60;
constexpr int kDamageNumbers = 8;
// The locks fall on every seventh unit, so at most nine fit: a tenth would be index 163, which
// `findUnit` refuses.
constexpr int kLocked = 4;
constexpr int kTimedItems = 6;
constexpr float kRadarRange = 2000.0f;

// A unit around the craft: its world point, screen point and name label.
struct BenchUnit {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int screenX = 0, screenY = 0;
    // Owned here. The name tags get only the raw pointer, so a label must live as long as the tags
    // are drawn.
    std::unique_ptr<CTextBalloon> label;
};

// The overlays' world: the own craft flying a slow circle over the middle of a field map,
// the units in a ring of screen points and world points within the radar's range.
class OverlayWorld {
public:
    OverlayWorld() : image_(size_t(512) * 512 * 4)
    {
        // A fixed multiplicative pattern, the same in each run. The cast keeps bits 24 to 31 of
        // the product, so 32-bit and 64-bit builds agree: byte 1 is 158 and byte 2 is 60.
        for (size_t i = 0; i < image_.size(); ++i)
            image_[i] = uint8_t(i * 2654435761u >> 24);
        // The units stand 6 degrees apart, 300 to 1650 from the middle. The craft strays less than
        // 130 from there, so all of them stay inside the radar's 2000. Unit 13, for example,
        // stands at 78 degrees, 750 out, at height 400 and at screen point (120, 200); the last
        // unit's screen point is (720, 440).
        for (int i = 0; i < kUnits; ++i) {
            BenchUnit& unit = units_[i];
            const float angle = float(i) * 6.2831853f / float(kUnits);
            const float reach = 300.0f + float(i % 10) * 150.0f;
            unit.x = 5000.0f + reach * std::cos(angle);
            unit.z = 5000.0f + reach * std::sin(angle);
            unit.y = 400.0f + float(i % 3 - 1) * 80.0f;
            unit.screenX = 60 + (i % 12) * 60;
            unit.screenY = 120 + (i / 12) * 80;
        }
    }

    void MakeLabels()
    {
        // Kept out of the constructor because the labels need the UI context and the device, which
        // are ready only once the shell has started.
        for (int i = 0; i < kUnits; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "Pilot%02d", i);
            units_[i].label.reset(new CTextBalloon(nullptr, name, 0xFFFFFF, 9, 256, 32, 0, 0, 0));
            units_[i].label->InitDeviceObjects();
            units_[i].label->RestoreDeviceObjects();
        }
    }
    void DropLabels()
    {
        // Undoes `MakeLabels` in reverse: invalidate, delete, then free. Empty labels are skipped,
        // so a second call, or one without labels, does nothing.
        for (BenchUnit& unit : units_)
            if (unit.label) {
                unit.label->InvalidateDeviceObjects();
                unit.label->DeleteDeviceObjects();
                unit.label.reset();
            }
    }

    void Step(int frame)
    {
        // One circle takes about 628 frames. The two remainders add a sawtooth, so the position
        // moves by about a unit each frame and jumps back when a remainder wraps. At frame 100, t
        // is 1 and the craft stands near (5057.6, 5037.7).
        const float t = float(frame) * 0.01f;
        ownX_ = 5000.0f + 40.0f * std::cos(t) + float(frame % 64);
        ownZ_ = 5000.0f + 40.0f * std::sin(t) + float(frame % 32);
        // The tangent of the circle, of length 1, so the craft faces along its round; the sawtooth
        // does not turn it.
        forwardX_ = -std::sin(t);
        forwardZ_ = std::cos(t);
    }

    void BindMiniMap(CMiniMap& map, const float& frameTime)
    {
        // The callbacks keep `this` and a reference to the frame time, so the world and the UI
        // context must outlive the last tick or drawing of the map.
        CMiniMap::Host& h = map.host;
        h.frameTime = [&frameTime] { return frameTime; };
        h.gameState = [] { return 7; };
        h.textFocus = [] { return 0; };
        h.tutorialRunning = [] { return 0; };
        h.characterMode = [] { return 0; };
        // Reads what `Step` left, so the world has to be stepped before the radar ticks.
        h.ownPose = [this](minimap::Point3* position, float* forwardX, float* forwardZ) {
            *position = minimap::Point3{ownX_, 400.0f, ownZ_};
            *forwardX = forwardX_;
            *forwardZ = forwardZ_;
        };
        h.radarRange = [] { return kRadarRange; };
        h.incomingShot = [] { return 0; };
        h.mapNumber = [] { return 3001; };
        h.mapLoaded = [] { return 1; };
        h.overviewImages = [](int* town, int* field) {
            *town = 0;
            *field = 1;
        };
        h.readOverview = [this](int, const minimap::ImageRect& rect,
                                const std::function<void(const uint8_t*, int)>& read) {
            // Hands out the rectangle's first pixel inside the image and the row pitch of 2048
            // bytes, without a copy. Top 10 and left 20 give byte offset 20560. Nothing is
            // clamped, so the rectangle must lie within 512 x 512.
            read(image_.data() + (size_t(rect.top) * 512 + size_t(rect.left)) * 4, 512 * 4);
            return true;
        };
        h.drawOverview = [](int, float, float) {};
        // Appends to the list without clearing it. Even units are monsters and odd ones other
        // users, 30 of each.
        h.radarUnits = [this](std::vector<CMiniMap::RadarUnit>* out) {
            for (int i = 0; i < kUnits; ++i) {
                CMiniMap::RadarUnit unit;
                unit.position = minimap::Point3{units_[i].x, units_[i].y, units_[i].z};
                unit.family = i % 2 == 0 ? CMiniMap::kMonster : CMiniMap::kOtherUser;
                out->push_back(unit);
            }
        };
        h.formationMembers = [](std::vector<CMiniMap::MapMember>*) {};
        h.playSound = [](int) {};
        h.playSoundAtCraft = [](int) {};
        h.stopSound = [](int) {};
        h.bringToFront = [] {};
        h.mirrorPoint = [](int*, int*) {};
    }

    void BindNameTags(CNameTagOverlay& tags, CTargetIndicator& indicator)
    {
        CNameTagOverlay::Host& h = tags.host;
        h.ownUnit = [](OwnNameTag&) { return false; };
        // The screen points stay fixed while the craft circles, so the tags' load does not depend
        // on the frame. Ten units show an HP box and twelve a comment; units 0 and 30 show both.
        h.nearCharacters = [this](std::vector<NameTagUnit>& out) {
            for (int i = 0; i < kUnits; ++i) {
                NameTagUnit unit;
                unit.facts.clientIndex = 100 + i;
                unit.facts.distance = 800.0f;
                unit.facts.friendly = true;
                unit.facts.x = float(units_[i].screenX);
                unit.facts.y = float(units_[i].screenY);
                unit.facts.depth = 0.5f;
                unit.nameLabel = units_[i].label.get();
                unit.showHp = i % 6 == 0 ? 1 : 0;   // a formation's members
                unit.hpFraction = 0.75f;
                unit.comment = i % 5 == 0 ? "on patrol" : "";
                out.push_back(std::move(unit));
            }
        };
        h.speakerBalloons = [](const char*) -> CNodeBase* { return nullptr; };
        h.filterText = [](char*) {};
        h.addMessage = [](const char*, uint32_t, int) {};
        // The tags draw their HP boxes through the indicator, so its device objects must be ready
        // before the tags render and must last until they no longer do.
        h.drawHpBox = [&indicator](int x, int y, float fraction) { indicator.DrawHpBox(x, y, fraction); };
    }

    void BindTargetIndicator(CTargetIndicator& indicator, const float& frameTime)
    {
        CTargetIndicator::Host& h = indicator.host;
        h.frameTime = [&frameTime] { return frameTime; };
        h.cursorPoint = [](int* x, int* y) {
            *x = 400;
            *y = 300;
        };
        h.cursorKindWord = [] { return 0; };
        // Locks the client indexes 100, 107, 114 and 121, which are units 0, 7, 14 and 21.
        h.lockList = [](std::vector<int>* indexes) {
            for (int i = 0; i < kLocked; ++i)
                indexes->push_back(100 + i * 7);
            return true;
        };
        // Turns a client index back into a unit. An index outside 100 to 159 returns false and
        // leaves `unit` untouched.
        h.findUnit = [this](int clientIndex, CTargetIndicator::Unit* unit) {
            const int i = clientIndex - 100;
            if (i < 0 || i >= kUnits)
                return false;
            unit->clientIndex = clientIndex;
            unit->kind = 3;
            unit->screenX = units_[i].screenX;
            unit->screenY = units_[i].screenY;
            unit->depth = 0.5f;
            unit->position[0] = units_[i].x;
            unit->position[1] = units_[i].y;
            unit->position[2] = units_[i].z;
            return true;
        };
        indicator.gameState = [] { return 7; };
    }

    // Keeps `kDamageNumbers` numbers rising: a spent one is replaced at once.
    void FeedDamageNumbers(CDamageNumbers& numbers, int frame)
    {
        // The loop ends only because each `AddDamage` makes `entries` longer. The growing size
        // also moves the choice on, so an empty list gets eight neighbouring units. With seven
        // entries at frame 61, unit 8 (index 108) gets the number 161, with 1 as the last
        // argument.
        while (numbers.entries.size() < size_t(kDamageNumbers)) {
            const int i = int(numbers.entries.size() + size_t(frame)) % kUnits;
            numbers.AddDamage(uint16_t(100 + i), 100 + frame % 900, frame % 3);
        }
    }
    void BindDamageNumbers(CDamageNumbers& numbers)
    {
        numbers.host.unitOnScreen = [this](uint16_t clientIndex, int* x, int* y) {
            // The same index rule as `findUnit`: for an unknown unit the outputs stay unset and
            // the result is false.
            const int i = int(clientIndex) - 100;
            if (i < 0 || i >= kUnits)
                return false;
            *x = units_[i].screenX;
            *y = units_[i].screenY;
            return true;
        };
    }

    void FillTimedItems(CTimedItemBar& bar)
    {
        const std::vector<uint32_t> pictures = BenchIconPictures();
        for (int i = 0; i < kTimedItems; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Timed Item %d", i);
            records_.push_back(BenchItemRecord(7700000 + uint32_t(i), 16, name));
            // With more items than pictures the pictures repeat; with none, the record keeps the
            // model number it was built with.
            if (!pictures.empty())
                records_.back().modelNumber = pictures[size_t(i) % pictures.size()];
        }
        // Returns a pointer into `records_`, valid only while that vector does not grow.
        bar.host.itemRecord = [this](uint32_t number) -> const ItemInfo* {
            for (const ItemInfo& record : records_)
                if (record.itemNumber == number)
                    return &record;
            return nullptr;
        };
        bar.host.sendExpire = [](uint64_t) {};
        bar.host.craftParameter = [](uint8_t, float, bool) {};
        bar.host.addUsedTime = [](uint64_t, float) {};
        // A loop of its own, run once all the records are in place: a later `push_back` could move
        // the vector and leave the pointers passed here dangling. The last argument runs from
        // 86400 to 89400 in steps of 600.
        for (int i = 0; i < kTimedItems; ++i)
            bar.AddUsingItem(records_[size_t(i)].itemNumber, &records_[size_t(i)], 9000 + uint64_t(i),
                             uint32_t(3600 * 24 + 600 * i));
    }

private:
    std::vector<uint8_t> image_;
    BenchUnit units_[kUnits];
    std::vector<ItemInfo> records_;
    float ownX_ = 5000.0f, ownZ_ = 5000.0f, forwardX_ = 0.0f, forwardZ_ = 1.0f;
};

}  // namespace

// Returns 1 when the UI context or the shell cannot start, otherwise 0. The ratio is only printed
// beside its bound, so a slow run still returns 0.
int RunHudOverlays(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder)
{
    // Declared first so that it goes last: the shell and the world's callbacks use its device,
    // sprite and frame time.
    UiBenchContext ui;
    if (!ui.Open(device, window, folder))
        return 1;
    float& frameTime = ui.frameTime;
    OverlayWorld world;

    // Outside the block, so that the figures can be printed after the shell is gone.
    Measure shell, overlays;
    {
        HudShell hud(ui);
        CMainInterface& main = hud.main;
        // Must be set before `hud.Start`, which builds the interface's windows. The cast of
        // `main.nameTags` further down relies on this factory making a `CNameTagOverlay`.
        main.host.makeNameTags = [](CMainInterface* parent, CGameData* archive) -> CUiWindow* {
            CNameTagOverlay* overlay = new CNameTagOverlay(parent);
            overlay->SetArchive(archive);
            return overlay;
        };
        // The timed items' icons as the client draws them.
        BindBenchItemIcons(main);
        // The four windows dereferenced unchecked below; if one is missing, the start fails
        // instead.
        const auto hasOverlays = [](const CMainInterface& m) {
            return m.miniMap && m.damageNumbers && m.timedItemBar && m.nameTags;
        };
        if (!hud.Start(folder, hasOverlays))
            return 1;
        // It has no parent and is not part of the interface, so the step ticks and draws it, and
        // its device objects are released by hand at the end.
        CTargetIndicator indicator(nullptr);
        indicator.InitDeviceObjects();
        indicator.RestoreDeviceObjects();
        CNameTagOverlay& tags = static_cast<CNameTagOverlay&>(*main.nameTags);
        world.MakeLabels();
        world.BindMiniMap(*main.miniMap, frameTime);
        world.BindNameTags(tags, indicator);
        world.BindTargetIndicator(indicator, frameTime);
        world.BindDamageNumbers(*main.damageNumbers);
        world.FillTimedItems(*main.timedItemBar);

        int frame = 0;
        bool withOverlays = false;
        auto step = [&] {
            ++frame;
            // Runs from 0 to 399 and over again. The step calls `hud.Tick` because `hud.Step`
            // would overwrite this speed.
            hud.speed = float(frame % 400);
            world.Step(frame);
            hud.Tick();
            if (withOverlays) {
                // Fed before the tick, so each frame with overlays starts with at least eight
                // numbers.
                world.FeedDamageNumbers(*main.damageNumbers, frame);
                main.miniMap->Tick();
                main.damageNumbers->Tick();
                main.timedItemBar->Tick();
                indicator.Tick();
            }
            // The callback runs after the status bar and the interface are drawn, within the same
            // scene, so the overlays lie on top of the shell.
            hud.Draw([&] {
                if (withOverlays) {
                    main.damageNumbers->Render();
                    tags.Render();
                    main.miniMap->Render();
                    main.timedItemBar->Render();
                    indicator.DrawTargetMarkers();
                    indicator.Render();
                }
                // Drawn in both phases, so its cost belongs to the shell and does not raise the
                // ratio.
                main.RenderMenuHighlights();
            });
        };
        // The overlays are on or off between the blocks of frames, so that a change in the
        // machine's load weighs on both phases alike. The interface ticks the radar in both:
        // without the range its drawing reads, the shell's ticks keep the plain disc and do
        // none of the radar's rebuilding, as before the overlays were ever drawn.
        RunAlternating(
            frames, [&](bool) { step(); },
            [&](bool on) {
                // `step` captured the flag by reference, so the next frame already follows it.
                withOverlays = on;
                if (!on)
                    main.miniMap->radarRange = 0.0f;
            },
            &shell, &overlays);
        // Printed inside the block, since the interface and the indicator are gone after it.
        std::printf("overlays: %zu damage numbers, %zu lock corners\n", main.damageNumbers->entries.size(),
                    indicator.lockEntries.size());
        // The world outlives this block, and its destructor would free the labels without their
        // invalidate and delete calls.
        world.DropLabels();
        indicator.InvalidateDeviceObjects();
        indicator.DeleteDeviceObjects();
    }
    PrintFloor(frames, floor);
    PrintMeasure("HUD shell (field layout, menu)", shell);
    PrintMeasure("HUD with every overlay (radar at 2000, 60 units, 8 numbers, 4 locks, 6 timed items)", overlays);
    PrintRatio("overlays/HUD shell", overlays, shell, " (bound 2)");
    return 0;
}

}  // namespace framebench
