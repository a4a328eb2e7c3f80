// The numbered mesh caches on model archives in ".\Res-Obj\": a lookup queues a missing
// model that the next slot-10 pass loads once, a missing file is asked for again, releases
// of unknown numbers do nothing, and the device steps reach the cached mesh objects.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "tools/databuilder/ModelWriter.h"
#include "world/MeshObject.h"
#include "world/UnitMeshCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace mw = modelwriter;

namespace {

TEST(NumberedMeshCache, QueuesLoadsOnceAndAsksAgainForMissingFiles)
{
    TestDevice device;
    ASSERT_TRUE(device.Create("mesh cache test"));
    g_pD3DDevice = device.device;
    std::filesystem::create_directories("Res-Obj");
    std::filesystem::remove("Res-Obj/07654321.obj");
    mw::Model model;
    mw::Frame f;
    f.name = "Hull";
    f.meshes.push_back(mw::MakeBox("HullMesh", {0, 0, 0}, {1, 2, 3}, mw::Material()));
    model.frames.push_back(f);
    CArchiveWriter w;
    ASSERT_TRUE(mw::AddModel(&w, model, {}));
    ASSERT_TRUE(w.WriteFile("Res-Obj/01234567.obj"));
    EXPECT_EQ(CNumberedMeshCache::ModelPath(1234567), ".\\Res-Obj\\01234567.obj");

    {
        CUnitMeshCache cache;
        cache.InitDeviceObjects();
        cache.RestoreDeviceObjects();
        EXPECT_EQ(cache.FindMesh(1234567), nullptr);
        EXPECT_EQ(cache.FindMesh(1234567), nullptr);  // asked twice in one frame
        EXPECT_EQ(cache.FindMesh(7654321), nullptr);  // no such file
        EXPECT_EQ(cache.pending, (std::vector<int32_t>{1234567, 1234567, 7654321}));
        cache.LoadPendingMeshes();
        EXPECT_TRUE(cache.pending.empty());
        ASSERT_EQ(cache.models.size(), 1u);
        CMeshObject* mesh = cache.FindMesh(1234567);
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(mesh->selectedModel, nullptr);
        EXPECT_NEAR(mesh->modelRadius, std::sqrt(1.0f + 4.0f + 9.0f), 1e-4f);
        EXPECT_TRUE(cache.pending.empty());
        EXPECT_EQ(cache.GetMesh(1234567), mesh);  // loaded once, shared

        // The missing number is asked for again while units keep asking.
        EXPECT_EQ(cache.FindMesh(7654321), nullptr);
        EXPECT_EQ(cache.pending, std::vector<int32_t>{7654321});
        cache.LoadPendingMeshes();
        EXPECT_EQ(cache.models.count(7654321), 0u);
        EXPECT_EQ(cache.GetMesh(7654321), nullptr);

        cache.ReleaseMesh(42);  // not loaded: nothing happens
        EXPECT_EQ(cache.models.size(), 1u);
        cache.ReleaseMesh(1234567);
        EXPECT_TRUE(cache.models.empty());

        // The device steps reach the mesh objects; slot 4 empties the cache.
        ASSERT_NE(cache.GetMesh(1234567), nullptr);
        cache.InvalidateDeviceObjects();
        cache.DeleteDeviceObjects();
        EXPECT_TRUE(cache.models.empty());
        ASSERT_NE(cache.GetMesh(1234567), nullptr);  // loads again after the purge
        cache.InvalidateDeviceObjects();
        cache.DeleteDeviceObjects();
    }
    g_pD3DDevice = nullptr;
    device.Destroy();
}

}  // namespace
