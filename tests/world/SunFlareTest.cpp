// The lens flare's images and additive elements, the marker streaks at the particle
// root's children, and the sun's hiding by map objects, on a test device of its own.
#include "../core/TextTextureTestDevice.h"
#include "ForwardView.h"
#include "core/services/ArchiveWriter.h"
#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "world/LensFlare.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/MarkerLines.h"
#include "world/BodyConditionEffectSet.h"
#include "world/MeshEffect.h"
#include "world/ParticleSystem.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"
#include "world/Scene.h"
#include "world/Sun.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

// Checks the sun's flare, the marker streaks and the sun's hiding by drawing or asking real
// objects and comparing the answers with known numbers. The fixture's tests share one device and
// one scene, both made afresh for each test, while the plain rule tests call static functions and
// need neither. Drawing tests pass a callback to the device's frame helper, get the pixels back
// and look for light against this clear colour. Objects that a test hangs into the scene by raw
// pointer are taken out again by that test before the fixture drops the scene.
constexpr uint32_t kBlack = 0x00000000;

// Holds what the drawing tests need around them. The scene is built after the device pointer is
// set and destroyed before the pointer is cleared, so scene code can rely on a live device for its
// whole life.
class SunAndFlare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs. It
        // then finds scene_ empty, and resetting an empty pointer does nothing.
        ASSERT_TRUE(device_.Create("sun and flare test"));
        g_pD3DDevice = device_.device;
        scene_ = std::make_unique<CScene>();
        SetForwardView(device_.device, D3DX_PI / 4);
    }

    void TearDown() override
    {
        // The scene has to go first, while the device still exists; the global pointers are
        // cleared next so that nothing left over can reach a destroyed object through them.
        scene_.reset();
        g_pScene = nullptr;
        g_pD3DDevice = nullptr;
        device_.Destroy();
    }

    // Packs the given number of white 8 x 8 bitmaps, named flare0.bmp upwards, into Res-Tex/lens
    // below the working directory. White lets the drawn brightness come from the flare and not
    // from the image. It returns false as soon as an entry is refused, and then writes no archive.
    // The file stays on disk after the test.
    static bool WriteLens(int entries)
    {
        std::filesystem::create_directories("Res-Tex");
        CArchiveWriter archive;
        for (int i = 0; i < entries; ++i) {
            CPainter white(8, 8, 0xFFFFFFFF);
            const std::vector<uint8_t> image = WriteBmp32(white);
            if (!archive.AddEntry("flare" + std::to_string(i) + ".bmp", image.data(), image.size()))
                return false;
        }
        return archive.WriteFile("Res-Tex/lens");
    }

    // Looks only at the lowest byte of each pixel, which is blue in an ARGB value; for white light
    // one channel is enough. An empty vector gives 0, the same as a black frame, so a caller that
    // must tell them apart checks for emptiness first.
    static int Brightest(const std::vector<uint32_t>& pixels)
    {
        int best = 0;
        for (uint32_t p : pixels)
            best = std::max(best, int(p & 0xFF));
        return best;
    }

    TestDevice device_;
    std::unique_ptr<CScene> scene_;
};

TEST_F(SunAndFlare, LensImagesLoadFiveAtMostAndAMissingArchiveFails)
{
    // Seven entries are more than the loader takes, so this shows that the surplus is no error and
    // that every texture slot still gets filled.
    ASSERT_TRUE(WriteLens(7));
    CLensFlare flare;
    EXPECT_EQ(flare.InitDeviceObjects(), 0);
    for (IDirect3DTexture9* t : flare.textures)
        EXPECT_NE(t, nullptr);
    // The pointers have to be null after the release, not merely released, or a later load or
    // second delete would work on dead textures.
    flare.DeleteDeviceObjects();
    for (IDirect3DTexture9* t : flare.textures)
        EXPECT_EQ(t, nullptr);

    // The archive written above is still on disk, so it must be removed to reach the failing path.
    std::filesystem::remove("Res-Tex/lens");
    CLensFlare missing;
    // The value is E_FAIL. The cast makes the unsigned literal the same signed type as the result.
    EXPECT_EQ(missing.InitDeviceObjects(), int32_t(0x80004005));
    EXPECT_EQ(missing.textures[0], nullptr);
}

TEST_F(SunAndFlare, ElementsAddLightByTheSunsBrightness)
{
    ASSERT_TRUE(WriteLens(5));
    CLensFlare flare;
    ASSERT_EQ(flare.InitDeviceObjects(), 0);
    ASSERT_EQ(flare.RestoreDeviceObjects(), 0);
    device_.device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    D3DMATERIAL9 before{};
    // A diffuse red of 0.25 serves as a marker: if the flare left its own material on the device,
    // the check at the end would read another value.
    before.Diffuse.r = 0.25f;
    device_.device->SetMaterial(&before);
    CSun sun;
    for (D3DXVECTOR3& p : sun.elementPositions)
        p = D3DXVECTOR3(0, 0, 80);   // all in the middle of the view
    struct Case {
        float brightness;
        // At brightness 0.5 a white image would give about 127 of 255, so a floor of 100 leaves
        // some slack, and the ceiling stays at 255 because elements on the same spot add up. At
        // brightness 0 the bounds meet at 0: not even a faint trace may be drawn.
        int low, high;   // the brightest channel value expected
    } cases[] = {
        {0.5f, 100, 255},
        {0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        sun.flareBrightness = c.brightness;
        const std::vector<uint32_t> pixels = device_.Frame(kBlack, [&] { flare.RenderElements(&sun); });
        // Without this stop an empty frame would pass the zero brightness case and then be read at
        // index 0.
        ASSERT_FALSE(pixels.empty());
        const int brightest = Brightest(pixels);
        EXPECT_GE(brightest, c.low) << c.brightness;
        EXPECT_LE(brightest, c.high) << c.brightness;
        // Only the middle: the corners stay black.
        EXPECT_EQ(pixels[0], kBlack);
    }
    // The material is put back.
    D3DMATERIAL9 material;
    device_.device->GetMaterial(&material);
    EXPECT_FLOAT_EQ(material.Diffuse.r, 0.25f);
}

// Stands in for the lookup of a child's world matrix. It returns the address of one static matrix
// that the next call overwrites, so the result must be used before asking for another child. An
// objectType of 3 would put the streak at height -17 + 3 = -14.
const D3DXMATRIX* StreakMatrix(CNodeBase* child)
{
    static D3DXMATRIX world;
    // Children carry their height in objectType for this test: a streak 50 units ahead.
    D3DXMatrixTranslation(&world, 0.0f, -17.0f + float(child->objectType), 50.0f);
    return &world;
}

TEST_F(SunAndFlare, MarkerStreaksStandAtTheParticleRootsChildren)
{
    scene_->particleRoot = new CNodeBase;
    CMarkerLines markers;
    ASSERT_EQ(markers.RestoreDeviceObjects(), 0);
    // The lookup is a static member, so it outlives this test's markers and has to be set back to
    // null before the test ends.
    CMarkerLines::worldMatrixOf = StreakMatrix;
    // No children: nothing drawn.
    std::vector<uint32_t> pixels = device_.Frame(kBlack, [&] { markers.Render(); });
    EXPECT_EQ(Brightest(pixels), 0);
    scene_->particleRoot->AddChild(new CNodeBase);
    pixels = device_.Frame(kBlack, [&] { markers.Render(); });
    // A vertical line through the middle column: bluish at its foot.
    int lit = 0;
    // Counts the rows lit in either of the two middle columns. A line at x = 0 projects onto the
    // border between them, and rounding decides which one receives it.
    for (int y = 0; y < int(TestDevice::kHeight); ++y)
        lit += pixels[size_t(y) * TestDevice::kWidth + TestDevice::kWidth / 2] != kBlack ||
               pixels[size_t(y) * TestDevice::kWidth + TestDevice::kWidth / 2 - 1] != kBlack;
    // More than 20 rows are asked for, so a stray dot cannot pass for a streak.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(pixels[size_t(10) * TestDevice::kWidth + 10], kBlack);
    CMarkerLines::worldMatrixOf = nullptr;
    pixels = device_.Frame(kBlack, [&] { markers.Render(); });
    EXPECT_EQ(Brightest(pixels), 0) << "children without a matrix show nothing";
    // The test made the root, so it deletes it and clears the scene's pointer before TearDown
    // destroys the scene.
    delete scene_->particleRoot;
    scene_->particleRoot = nullptr;
}

TEST(SunRules, RangeBrightnessAndGlowSize)
{
    // 800 x 600: half the diagonal is 500 pixels.
    struct Range { int x, y, depth; bool in; } ranges[] = {
        {-299, 300, 1, true}, {-300, 300, 1, false}, {1099, 300, 1, true}, {1100, 300, 1, false},
        {400, -299, 1, true}, {400, 899, 1, true}, {400, 900, 1, false}, {400, 300, 0, false},
    };
    // The range reaches 300 pixels past each screen edge with the limits themselves outside: x =
    // 1099 is in and 1100 = 800 + 300 is out, and likewise y = 899 and 900. A depth of 0 is out
    // even in the middle of the screen.
    for (const Range& r : ranges)
        EXPECT_EQ(CSun::InFlareRange(r.x, r.y, r.depth, 800, 600), r.in) << r.x << "," << r.y << "," << r.depth;
    // Both values fall linearly to the half diagonal. At 250 pixels the remaining share is 1 - 250
    // / 500 = 0.5, giving brightness 0.5 x 0.5 = 0.25 and glow 100 x 0.5 = 50. At 400 the glow
    // would be 20 but is held at 30, and past 500 the brightness stays at 0 instead of turning
    // negative.
    struct Value { float distance, brightness, glow; } values[] = {
        {0.0f, 0.5f, 100.0f}, {250.0f, 0.25f, 50.0f}, {400.0f, 0.1f, 30.0f}, {500.0f, 0.0f, 30.0f}, {900.0f, 0.0f, 30.0f},
    };
    for (const Value& v : values) {
        EXPECT_FLOAT_EQ(CSun::BrightnessAt(v.distance, 800, 600), v.brightness) << v.distance;
        EXPECT_FLOAT_EQ(CSun::GlowSizeAt(v.distance, 800, 600), v.glow) << v.distance;
    }
}

// The sun hands its glow size to every running mesh, sprite and particle effect of its set,
// in every condition; trails (which have no such word) and records without a running effect
// are left alone.
TEST(SunRules, TheGlowSizeGoesToEveryRunningMeshSpriteAndParticleEffect)
{
    // Declared before the effects and so destroyed after them. The instance pointers must
    // therefore be cleared before the test ends, or the set would be left holding addresses of
    // dead objects.
    CBodyConditionEffectSet set;
    CMeshEffect mesh;
    CSpriteEffect sprite;
    CParticleSystem particles;
    CTrailEffect trail;
    // The instance is an untyped pointer, so kind alone says what it points to and the two must
    // agree in each row.
    struct Record {
        uint64_t condition;
        int32_t kind;
        void* instance;
    } records[] = {
        {2, EFFECT_KIND_MESH, &mesh},
        {2, EFFECT_KIND_SPRITE, nullptr},   // not running
        {8, EFFECT_KIND_SPRITE, &sprite},
        {8, EFFECT_KIND_PARTICLES, &particles},
        {8, EFFECT_KIND_TRAIL, &trail},
    };
    for (const Record& r : records) {
        // A reference to the map's slot: the lookup creates a null entry for a new key, and the
        // assignment below fills that same entry. The five records thus end up in two conditions,
        // two effects under 2 and three under 8.
        CBodyCondition*& condition = set.conditions[r.condition];
        if (condition == nullptr) {
            condition = new CBodyCondition;
            condition->set = &set;
        }
        CBodyConditionEffect* effect = new CBodyConditionEffect;
        effect->file.kind = r.kind;
        effect->instance = r.instance;
        effect->condition = condition;
        condition->effects.push_back(effect);
    }
    // The size is stored as a whole number and cut, not rounded: 64.8 becomes 64.
    CSun::HandOutGlowSize(set, 64.8f);
    EXPECT_EQ(mesh.word, 64);
    EXPECT_EQ(sprite.word, 64);
    EXPECT_EQ(particles.word, 64);
    CSun::HandOutGlowSize(set, CSun::GlowSizeAt(900.0f, 800, 600));
    EXPECT_EQ(mesh.word, 30);
    // The instances are this test's own.
    for (auto& entry : set.conditions)
        for (CBodyConditionEffect* effect : entry.second->effects)
            effect->instance = nullptr;
}

TEST_F(SunAndFlare, AMapObjectBetweenTheEyeAndTheSunHidesIt)
{
    std::filesystem::create_directories("Res-Obj");
    mw::Model model;
    mw::Frame root;
    root.name = "Root";
    root.meshes.push_back(mw::MakeBox("Body", {0, 20, 0}, {5, 20, 5}, mw::Material()));
    model.frames.push_back(root);
    CArchiveWriter w;
    ASSERT_TRUE(mw::AddModel(&w, model, {}));
    // The file name is the object number 5000009 padded to eight digits; it has to match the
    // number in the record and the info below.
    ASSERT_TRUE(w.WriteFile("Res-Obj/05000009.obj"));
    CMapObjectMeshCache* cache = new CMapObjectMeshCache;
    scene_->mapObjectMeshes = cache;
    MapObjectRecord record{};
    record.objectNumber = 5000009;
    record.position[2] = 100.0f;
    // Forward along z and up along y leave the model unturned, so the box stands upright at z =
    // 100.
    record.forward[2] = 1.0f;
    record.up[1] = 1.0f;
    auto object = std::make_unique<CMapObject>(record);
    MapObjectInfo info{};
    info.objectNumber = 5000009;
    object->info = &info;

    CSun sun;
    // The line from the origin to this point climbs 1600 / 8000 = 0.2 per unit, so at z = 100 it
    // passes at height 20, right through the box.
    sun.position = D3DXVECTOR3(0, 1600, 8000);   // ahead of the eye at the origin, behind the tower
    // The object already exists but is not on the visible list, so it must not hide the sun yet.
    EXPECT_FALSE(sun.Hidden());
    scene_->visibleObjects = {object.get()};
    EXPECT_TRUE(sun.Hidden());
    // This line ends at z = 10, well short of the tower at z = 100.
    sun.position = D3DXVECTOR3(0, 8000, 10);   // high above: the tower is not in the way
    EXPECT_FALSE(sun.Hidden());
    // The list holds raw pointers, so it is emptied before the object dies. The object goes before
    // the info it points to and before the mesh cache, which then releases its device objects
    // while the device is still there.
    scene_->visibleObjects.clear();
    object.reset();
    cache->InvalidateDeviceObjects();
    cache->DeleteDeviceObjects();
    delete cache;
    scene_->mapObjectMeshes = nullptr;
}

}  // namespace
