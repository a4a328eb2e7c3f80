// The avatar cache's draws on a device of the test's own: the player's avatar, other
// characters' avatars (object types 2 and 0 only) and an avatar at a matrix, found by colour
// at the screen centre; a model not loaded yet is queued and drawn after the next load.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "tools/databuilder/ModelWriter.h"
#include "world/AvatarMeshCache.h"
#include "world/MeshObject.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <filesystem>
#include <functional>

namespace mw = modelwriter;

namespace {

// SetUp stores this model under the same number padded to eight digits, 01234599.obj; change the
// two together.
constexpr int32_t kModel = 1234599;

class AvatarDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device_.Create("avatar draw test"));
        // The global device is set before the cache's device calls, and TearDown clears it only
        // after the cache has let go of its objects.
        g_pD3DDevice = device_.device;
        std::filesystem::create_directories("Res-Obj");
        mw::Model model;
        mw::Frame frame;
        frame.name = "Body";
        frame.meshes.push_back(mw::MakeBox("BodyMesh", {0, 0, 0}, {1, 1, 1}, mw::Material()));
        model.frames.push_back(frame);
        CArchiveWriter archive;
        ASSERT_TRUE(mw::AddModel(&archive, model, {}));
        ASSERT_TRUE(archive.WriteFile("Res-Obj/01234599.obj"));
        cache_.InitDeviceObjects();
        cache_.RestoreDeviceObjects();
        // The eye is 10 units from the origin, so a box at `centre_` covers the middle of the
        // screen. With a 60 degree field the view reaches about 5.8 units up or down at that
        // depth, and `aside_` moves the box 30 units sideways, well clear of the centre pixel.
        const D3DXVECTOR3 eye(0, 0, 10), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtRH(&view_, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection_, D3DX_PI / 3, float(TestDevice::kWidth) / TestDevice::kHeight, 1.0f,
                                   100.0f);
        D3DXMatrixIdentity(&centre_);
        D3DXMatrixTranslation(&aside_, 30.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, while the device still exists.
        cache_.InvalidateDeviceObjects();
        cache_.DeleteDeviceObjects();
        std::filesystem::remove("Res-Obj/01234599.obj");
        g_pD3DDevice = nullptr;
        device_.Destroy();
    }
    // Whether a draw puts the (white, unlit) box at the screen centre.
    bool DrawnAtCentre(const std::function<void()>& draw)
    {
        const std::vector<uint32_t> pixels = device_.Frame(0, [&] {
            device_.device->SetTransform(D3DTS_VIEW, &view_);
            device_.device->SetTransform(D3DTS_PROJECTION, &projection_);
            device_.device->SetRenderState(D3DRS_LIGHTING, FALSE);
            draw();
        });
        // Pixels are stored row by row: half the rows times the width, plus half a row. One colour
        // byte is enough because the box is white, and an empty frame counts as not drawn.
        const size_t centre = TestDevice::kHeight / 2 * TestDevice::kWidth + TestDevice::kWidth / 2;
        return !pixels.empty() && (pixels[centre] & 0xFF) > 200;
    }
    UnitDrawRecord Unit(int32_t objectType, const D3DXMATRIX& world)
    {
        UnitDrawRecord unit;
        unit.objectType = objectType;
        unit.modelNumber = kModel;
        unit.animationTime = 0.0f;
        unit.world = world;
        return unit;
    }

    TestDevice device_;
    CAvatarMeshCache cache_;
    D3DXMATRIX view_, projection_, centre_, aside_;
};

TEST_F(AvatarDrawTest, ThePlayersAvatarLoadsOnFirstUseAndIsDrawnAtItsMatrix)
{
    // The first draw only puts the model into `pending`; LoadPendingMeshes has to run before
    // anything can appear.
    EXPECT_FALSE(DrawnAtCentre([&] { cache_.RenderPlayerAvatar(Unit(1, centre_)); })) << "queued, not loaded yet";
    EXPECT_EQ(cache_.pending, std::vector<int32_t>{kModel});
    cache_.LoadPendingMeshes();
    EXPECT_TRUE(DrawnAtCentre([&] { cache_.RenderPlayerAvatar(Unit(1, centre_)); }));
    // The same loaded model away from the centre shows that the unit's matrix places it.
    EXPECT_FALSE(DrawnAtCentre([&] { cache_.RenderPlayerAvatar(Unit(1, aside_)); }));
    CMeshObject* mesh = cache_.GetMesh(kModel);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->defaultTextureIndex, 1);
}

TEST_F(AvatarDrawTest, OtherCharactersAvatarsOfObjectTypesTwoAndZeroOnly)
{
    // Called for its side effect of queueing the model. Loading it before the first draw makes
    // each case below depend on the object type alone.
    cache_.FindMesh(kModel);
    cache_.LoadPendingMeshes();
    // Type 1, which the player's draw accepts above, is refused here.
    struct Case { int32_t objectType; bool drawn; } cases[] = {{2, true}, {0, true}, {1, false}, {3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(DrawnAtCentre([&] { cache_.RenderCharacterAvatar(Unit(c.objectType, centre_)); }), c.drawn)
            << c.objectType;
}

TEST_F(AvatarDrawTest, AnAvatarWhoseModelIsNotInTheArchiveDrawsNothing)
{
    UnitDrawRecord unit = Unit(2, centre_);
    unit.modelNumber = 7654320;   // no such model
    // Drawn once before and once after the load, so that neither the queued state nor a failed
    // load shows anything.
    EXPECT_FALSE(DrawnAtCentre([&] { cache_.RenderCharacterAvatar(unit); }));
    cache_.LoadPendingMeshes();
    EXPECT_FALSE(DrawnAtCentre([&] { cache_.RenderCharacterAvatar(unit); }));
}

}  // namespace
