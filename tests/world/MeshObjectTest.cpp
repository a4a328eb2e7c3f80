// Mesh objects on model archives made by the project's model generator, on a device of
// the test's own under Wine: the loader's frame order, texture matching by entry name,
// key choice, rotation-only frames, software skinning read back from the drawn mesh,
// reloads that replace or keep the model, ray and screen picks, and drawn pixels.
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "world/MeshObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace mw = modelwriter;

namespace {

TestDevice g_device;
// Raised before use, so the first archive is mesh-test-1.obj and no two models of one run share a
// file.
int g_archiveCounter = 0;

std::vector<uint8_t> SolidBmp(uint32_t argb)
{
    CPainter p(8, 8, argb);
    return WriteBmp32(p);
}

using Textures = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes the model's archive to a file of its own and opens it loaded whole.
std::unique_ptr<CGameData> OpenModel(const mw::Model& model, const Textures& textures)
{
    CArchiveWriter w;
    EXPECT_TRUE(mw::AddModel(&w, model, textures));
    char path[64];
    std::snprintf(path, sizeof(path), "mesh-test-%d.obj", ++g_archiveCounter);
    EXPECT_TRUE(w.WriteFile(path));
    auto data = std::make_unique<CGameData>();
    EXPECT_EQ(data->SetFile(path, 0, nullptr, 0, 1), 1);
    return data;
}

std::unique_ptr<CMeshObject> NewObject()
{
    // The device step comes before a load, so each test gets an object that is ready for
    // LoadFromArchive.
    auto o = std::make_unique<CMeshObject>();
    o->InitDeviceObjects();
    return o;
}

// Takes the pointer by reference so that the caller's copy is null afterwards. The device steps
// run first, in the order invalidate then delete, while the object still exists.
void Delete(std::unique_ptr<CMeshObject>& o)
{
    o->InvalidateDeviceObjects();
    o->DeleteDeviceObjects();
    o.reset();
}

mw::Material Textured(const std::string& texture)
{
    mw::Material m;
    m.texture = texture;
    return m;
}

mw::Frame BoxFrame(const std::string& name, const std::string& texture, mw::Vec3 centre = {0, 0, 0})
{
    mw::Frame f;
    f.name = name;
    // The mesh is named after its frame, so frame "Bad" holds "BadMesh", a name the reload test
    // relies on. The size is half the edge length: a box centred at 0 reaches from -1 to 1 on each
    // axis.
    f.meshes.push_back(mw::MakeBox(name + "Mesh", centre, {1, 1, 1}, Textured(texture)));
    return f;
}

// One device serves the whole suite. It is also published through g_pD3DDevice, so it has to exist
// before the first object is made and outlive the last one.
class MeshObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(g_device.Create("mesh object test"));
        g_pD3DDevice = g_device.device;
    }
    static void TearDownTestSuite()
    {
        // The global is cleared first so that it does not point at a destroyed device.
        g_pD3DDevice = nullptr;
        g_device.Destroy();
    }
};

TEST_F(MeshObjectTest, FrameOrderAndTextureMatchingByEntryName)
{
    mw::Model model;
    mw::Frame root;
    root.name = "Root";
    root.children.push_back(BoxFrame("A", "skin.bmp"));
    root.children.push_back(BoxFrame("B", "averylongname.bmp"));  // 12+ characters: never an entry
    root.children.push_back(BoxFrame("C", "nothere.bmp"));
    model.frames.push_back(root);
    // The archive holds one image although the materials name three, which is why textureCount is
    // 1 below.
    auto data = OpenModel(model, {{"skin.bmp", SolidBmp(0xFFFF0000)}});
    auto o = NewObject();
    ASSERT_EQ(o->LoadFromArchive(data.get()), 0);
    ASSERT_NE(o->selectedModel, nullptr);
    EXPECT_EQ(o->textureCount, 1);
    MeshFrame* r = o->selectedFrame->FindByName("Root");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->firstChild, nullptr);
    // Loaded A, B, C: linked A, C, B.
    EXPECT_STREQ(r->firstChild->name, "A");
    ASSERT_NE(r->firstChild->sibling, nullptr);
    EXPECT_STREQ(r->firstChild->sibling->name, "C");
    // The order A, C, B is what comes out when each later child is linked directly behind the
    // first one: B goes after A, then C goes between them.
    EXPECT_STREQ(r->firstChild->sibling->sibling->name, "B");
    struct Case { const char* frame; bool textured; } cases[] = {{"A", true}, {"B", false}, {"C", false}};
    for (const Case& c : cases) {
        MeshFrame* f = o->selectedFrame->FindByName(c.frame);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->firstPart, nullptr) << c.frame;
        ASSERT_EQ(f->firstPart->textures.size(), 1u);
        // A material without a matching entry still has its place in the part's list, filled with
        // null.
        EXPECT_EQ(f->firstPart->textures[0], c.textured ? o->textures[0] : nullptr) << c.frame;
    }
    EXPECT_EQ(o->selectedFrame->FindByName("nope"), nullptr);
    Delete(o);
}

TEST_F(MeshObjectTest, KeyChoiceAndRotationOnlyFrames)
{
    mw::Model model;
    model.frames.push_back(BoxFrame("Arm", "", {0, 0, 0}));
    mw::Frame spin = BoxFrame("Spin", "");
    // This rest position must survive the animation, since the keys for this frame hold no
    // positions.
    spin.matrix = mw::Translation(5, 6, 7);
    model.frames.push_back(spin);
    mw::Animation arm;
    arm.target = "Arm";
    mw::KeyBlock transform;
    transform.type = 4;
    for (uint32_t t : {0u, 100u, 200u}) {
        const auto m = mw::Translation((float)t / 100.0f + 1.0f, 0, 0);  // x = 1, 2, 3
        transform.keys.push_back({t, std::vector<float>(m.begin(), m.end())});
    }
    arm.blocks.push_back(transform);
    mw::Animation turn;
    turn.target = "Spin";
    mw::KeyBlock rotation;
    rotation.type = 0;
    rotation.keys.push_back({0, {1, 0, 0, 0}});
    // Read with w first, the two keys go from no turn to a quarter turn about y.
    rotation.keys.push_back({100, {0.7071068f, 0, 0.7071068f, 0}});
    turn.blocks.push_back(rotation);
    model.animations = {arm, turn};
    auto data = OpenModel(model, {});
    auto o = NewObject();
    ASSERT_EQ(o->LoadFromArchive(data.get()), 0);
    MeshFrame* armFrame = o->selectedFrame->FindByName("Arm");
    MeshFrame* spinFrame = o->selectedFrame->FindByName("Spin");
    ASSERT_TRUE(armFrame && spinFrame);
    // A matrix key is taken whole from the nearest time, not blended: 140 is nearer to 100 and
    // gives x = 2, 160 is nearer to 200 and gives 3. Time wraps at the last key, so 200 counts as
    // 0 and gives 1, and 260 counts as 60 and gives 2.
    struct Case { float ticks; float x; } cases[] = {{140, 2}, {160, 3}, {0, 1}, {200, 1}, {260, 2}};
    for (const Case& c : cases) {
        // The object multiplies the time it is given by 160 to get key ticks, so the division lets
        // the cases be written in ticks.
        o->SetAnimationTime(c.ticks / 160.0f);
        EXPECT_FLOAT_EQ(armFrame->local._41, c.x) << c.ticks;
    }
    // The stored time is not wrapped: it stays at 260 although the keys were chosen for 60.
    EXPECT_FLOAT_EQ(o->selectedModel->animationTime, 260.0f);
    // Rotation keys only: the position comes from the rest matrix.
    o->SetAnimationTime(50.0f / 160.0f);
    EXPECT_FLOAT_EQ(spinFrame->local._41, 5.0f);
    EXPECT_FLOAT_EQ(spinFrame->local._42, 6.0f);
    EXPECT_FLOAT_EQ(spinFrame->local._43, 7.0f);
    EXPECT_NE(spinFrame->local._11, 1.0f);  // turned part of the way
    Delete(o);
}

// A two-bone chain: the mesh's lower vertices follow Bone0, the upper ones Bone1, which
// the keys move from (0, 2, 0) to (3, 2, 0).
mw::Model SkinnedChain(const std::string& secondBone)
{
    mw::Model model;
    mw::Frame bone0;
    bone0.name = "Bone0";
    mw::Frame bone1;
    bone1.name = "Bone1";
    bone1.matrix = mw::Translation(0, 2, 0);
    bone0.children.push_back(bone1);
    mw::Frame body;
    body.name = "Body";
    // The box reaches from y = 0 to y = 2, so the test against 1.0 below splits its vertices
    // cleanly into a lower and an upper half.
    mw::Mesh mesh = mw::MakeBox("BodyMesh", {0, 1, 0}, {0.5f, 1, 0.5f}, mw::Material());
    mw::SkinWeights lower, upper;
    lower.bone = "Bone0";
    upper.bone = secondBone;
    // The offset takes a vertex into Bone1's space and cancels the bone's rest position, so the
    // mesh is unchanged at rest. At tick 100 the vertex (0.5, 2, 0.5) becomes (0.5, 0, 0.5) and
    // then, with the bone at (3, 2, 0), ends at (3.5, 2, 0.5).
    upper.offset = mw::Translation(0, -2, 0);
    for (uint32_t v = 0; v < mesh.positions.size(); ++v) {
        mw::SkinWeights& s = mesh.positions[v].y > 1.0f ? upper : lower;
        s.vertices.push_back(v);
        // Each vertex follows a single bone at full weight, so the expected positions need no
        // blending.
        s.weights.push_back(1.0f);
    }
    mesh.skin = {lower, upper};
    body.meshes.push_back(mesh);
    model.frames = {bone0, body};
    mw::Animation move;
    move.target = "Bone1";
    mw::KeyBlock position;
    position.type = 2;
    // The third key repeats the second to make the animation 200 ticks long. If it ended at 100,
    // tick 100 would wrap back to the start and show no movement.
    position.keys = {{0, {0, 2, 0}}, {100, {3, 2, 0}}, {200, {3, 2, 0}}};
    move.blocks.push_back(position);
    model.animations.push_back(move);
    return model;
}

TEST_F(MeshObjectTest, SkinnedVerticesFollowTheirBones)
{
    // Naming the real frame "Bone1" makes the model valid; the reload test passes a name that no
    // frame has.
    auto data = OpenModel(SkinnedChain("Bone1"), {});
    auto o = NewObject();
    ASSERT_EQ(o->LoadFromArchive(data.get()), 0);
    EXPECT_EQ(o->largestBoneCount, 2u);
    MeshFrame* body = o->selectedFrame->FindByName("Body");
    ASSERT_TRUE(body && body->firstPart && body->firstPart->skinInfo);
    MeshPart* part = body->firstPart;
    EXPECT_EQ(part->maxFaceInfluences, 2u);  // the side faces span both bones

    for (float ticks : {0.0f, 100.0f}) {
        // The time is set before the draw because the draw is what fills drawnMesh with the
        // skinned vertices for the current pose.
        o->SetAnimationTime(ticks / 160.0f);
        g_device.Frame(0, [&] { o->RenderModel(0, 0); });
        ASSERT_NE(part->drawnMesh, nullptr);
        void* src = nullptr;
        void* dst = nullptr;
        ASSERT_TRUE(SUCCEEDED(part->loadedMesh->LockVertexBuffer(D3DLOCK_READONLY, &src)));
        ASSERT_TRUE(SUCCEEDED(part->drawnMesh->LockVertexBuffer(D3DLOCK_READONLY, &dst)));
        // One stride serves both buffers, and the position is the first three floats of each
        // vertex.
        const DWORD stride = part->loadedMesh->GetNumBytesPerVertex();
        int upper = 0;
        for (DWORD v = 0; v < part->loadedMesh->GetNumVertices(); ++v) {
            const float* a = reinterpret_cast<const float*>(static_cast<uint8_t*>(src) + v * stride);
            const float* b = reinterpret_cast<const float*>(static_cast<uint8_t*>(dst) + v * stride);
            // Only the upper vertices move, and only at tick 100, where Bone1 has gone from x = 0
            // to x = 3.
            const float shift = (a[1] > 1.0f && ticks > 0.0f) ? 3.0f : 0.0f;
            upper += a[1] > 1.0f;
            EXPECT_NEAR(b[0], a[0] + shift, 1e-4f) << v << " at " << ticks;
            EXPECT_NEAR(b[1], a[1], 1e-4f);
        }
        // Makes sure that upper vertices were compared at all, since the loop would also pass on a
        // mesh without them.
        EXPECT_GT(upper, 0);
        part->drawnMesh->UnlockVertexBuffer();
        part->loadedMesh->UnlockVertexBuffer();
    }
    // After a device loss the copy is made again by the next draw.
    o->InvalidateDeviceObjects();
    // The part itself survives the device step; just its skinned copy is gone, so the pointer
    // taken earlier can still be used.
    EXPECT_EQ(part->drawnMesh, nullptr);
    g_device.Frame(0, [&] { o->RenderModel(0, 0); });
    EXPECT_NE(part->drawnMesh, nullptr);
    Delete(o);
}

TEST_F(MeshObjectTest, ReloadsReplaceTheModelAndFailedLoadsKeepIt)
{
    mw::Model first;
    first.frames.push_back(BoxFrame("First", ""));
    mw::Model second;
    second.frames.push_back(BoxFrame("Second", "", {0, 4, 0}));
    mw::Model badKeys;  // a key block of type 3
    badKeys.frames.push_back(BoxFrame("Bad", ""));
    mw::Animation a;
    a.target = "Bad";
    a.blocks.push_back({3, {{0, {1, 2, 3}}}});
    badKeys.animations.push_back(a);
    mw::Model twice = badKeys;  // two position blocks in one animation
    twice.animations[0].blocks = {{2, {{0, {1, 2, 3}}}}, {2, {{0, {1, 2, 3}}}}};
    mw::Model noTarget = badKeys;  // a reference to an object that is not a frame
    // BoxFrame gave this name to the mesh inside the frame, so the name is found in the file but
    // belongs to the wrong kind of object.
    noTarget.animations[0].target = "BadMesh";
    noTarget.animations[0].blocks = {{2, {{0, {1, 2, 3}}}}};

    auto o = NewObject();
    auto d1 = OpenModel(first, {});
    ASSERT_EQ(o->LoadFromArchive(d1.get()), 0);
    auto d2 = OpenModel(second, {});
    ASSERT_EQ(o->LoadFromArchive(d2.get()), 0);
    EXPECT_NE(o->selectedFrame->FindByName("Second"), nullptr);
    EXPECT_EQ(o->selectedFrame->FindByName("First"), nullptr);
    EXPECT_EQ(o->modelList->next, nullptr);  // the first model is gone

    // The code 0x80070057 is E_INVALIDARG. The cases share one object on purpose: after each
    // failure the model "Second" must still be selected and be the only one in the list, so a
    // half-loaded model left behind would show up.
    struct Case { const char* what; mw::Model model; int32_t code; } cases[] = {
        {"key type 3", badKeys, (int32_t)0x80070057},
        {"second key block", twice, (int32_t)0x80070057},
        {"reference to a mesh", noTarget, (int32_t)0x80070057},
        {"bone naming no frame", SkinnedChain("Nobody"), (int32_t)0x80070057},
    };
    for (const Case& c : cases) {
        auto d = OpenModel(c.model, {});
        EXPECT_EQ(o->LoadFromArchive(d.get()), c.code) << c.what;
        ASSERT_NE(o->selectedModel, nullptr) << c.what;
        EXPECT_NE(o->selectedFrame->FindByName("Second"), nullptr) << c.what;
        EXPECT_EQ(o->modelList->next, nullptr) << c.what;
    }
    // A texture entry the image loader cannot read stops the load with E_FAIL.
    auto bad = OpenModel(first, {{"junk.bmp", std::vector<uint8_t>(40, 7)}});
    EXPECT_EQ(o->LoadFromArchive(bad.get()), (int32_t)0x80004005);
    EXPECT_NE(o->selectedFrame->FindByName("Second"), nullptr);
    Delete(o);
}

void LookAtBox(IDirect3DDevice9* device)
{
    D3DXMATRIX view, projection;
    // The eye is 6 units in front of the origin, so the front face of a box centred there, at z =
    // -1, is 5 units away.
    const D3DXVECTOR3 eye(0, 0, -6), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // At that distance the 45 degree view reaches about 2.07 units up and down. A face reaching 1
    // unit covers the centre and leaves the corners in the background colour.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, (float)TestDevice::kWidth / TestDevice::kHeight, 0.5f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // With lighting off and the first stage passing on just the texture colour, a drawn pixel
    // equals the texture's colour exactly and can be compared without a tolerance.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

TEST_F(MeshObjectTest, PicksHitTheBoxWhereItIs)
{
    mw::Model model;
    model.frames.push_back(BoxFrame("Tower", "skin.bmp", {0, 0, 0}));
    model.frames.push_back(BoxFrame("Far", "skin.bmp", {50, 0, 0}));
    auto data = OpenModel(model, {{"skin.bmp", SolidBmp(0xFFFF0000)}});
    auto o = NewObject();
    ASSERT_EQ(o->LoadFromArchive(data.get()), 0);
    D3DXMatrixTranslation(&o->worldMatrix, 0, 3, 0);  // the top face at y = 4

    D3DXMATRIX pick;
    // The ray points straight down, so the up vector has to be z: y would be parallel to the view
    // direction and give no valid matrix. From y = 10 to the top face at 4 the distance is 6.
    const D3DXVECTOR3 eye(0.2f, 10, 0.3f), at(0.2f, 9, 0.3f), up(0, 0, 1);
    D3DXMatrixLookAtLH(&pick, &eye, &at, &up);
    RayHit hit = o->IntersectRay(pick, eye.x, eye.y, eye.z, 20.0f, 1, 1);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
    EXPECT_EQ(hit.index, -1);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(o->lastHitDistance, 6.0f, 1e-4f);
    // A sphere that does not reach the boxes: nothing is tested.
    hit = o->IntersectRay(pick, eye.x, eye.y + 100, eye.z, 5.0f, 1, 0);
    EXPECT_EQ(hit.distance, 10000.0f);
    // Aimed past the boxes: a miss.
    const D3DXVECTOR3 eye2(20, 10, 0), at2(20, 9, 0);
    D3DXMatrixLookAtLH(&pick, &eye2, &at2, &up);
    // The radius of 200 takes in both boxes, so the sphere test passes and the ray itself has to
    // miss: x = 20 lies between the box ending at 1 and the one starting at 49.
    EXPECT_EQ(o->IntersectRay(pick, eye2.x, eye2.y, eye2.z, 200.0f, 1, 0).distance, 10000.0f);

    // Drawn from the front, the box covers the centre of the frame in its texture's red;
    // the screen pick at the centre hits its front face.
    D3DXMatrixIdentity(&o->worldMatrix);
    o->defaultTextureIndex = 1;
    LookAtBox(g_device.device);
    const std::vector<uint32_t> pixels = g_device.Frame(0x000000FF, [&] { o->RenderModel(0, 0); });
    ASSERT_EQ(pixels.size(), (size_t)TestDevice::kWidth * TestDevice::kHeight);
    EXPECT_EQ(pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2], 0xFF0000u);
    // Near the corner the blue clear colour must remain, which shows that the box does not simply
    // fill the frame.
    EXPECT_EQ(pixels[5 * TestDevice::kWidth + 5], 0x0000FFu);
    hit = o->PickAtScreen(TestDevice::kWidth / 2.0f, TestDevice::kHeight / 2.0f, 1);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(o->PickAtScreen(3.0f, 3.0f, 1).distance, 10000.0f);

    // An object without a model picks nothing.
    auto empty = NewObject();
    EXPECT_EQ(empty->IntersectRay(pick, 0, 0, 0, 10, 1, 1).distance, 10000.0f);
    EXPECT_EQ(empty->PickAtScreen(10, 10, 1).index, -1);
    Delete(empty);
    Delete(o);
}

TEST_F(MeshObjectTest, VariantModesChooseTheTextureByNumber)
{
    mw::Model model;
    model.frames.push_back(BoxFrame("Craft", "t1.bmp"));
    // The material names only t1.bmp; the other two can appear only through the variant number.
    // They load in this order, as textures[0] to textures[2].
    auto data = OpenModel(model, {{"t1.bmp", SolidBmp(0xFFFF0000)},
                                  {"t2.bmp", SolidBmp(0xFF00FF00)},
                                  {"t3.bmp", SolidBmp(0xFF0000FF)}});
    auto o = NewObject();
    ASSERT_EQ(o->LoadFromArchive(data.get()), 0);
    ASSERT_EQ(o->textureCount, 3);
    LookAtBox(g_device.device);
    // Variants count from 1, so variant 2 picks t2, the green one, in modes 1 and 2. In mode 1
    // variants 0 and 3 both show the material's own red, although a third texture exists. Mode 0
    // ignores the number.
    struct Case { int mode; uint32_t variant; uint32_t pixel; } cases[] = {
        {1, 0, 0xFF0000}, {1, 3, 0xFF0000}, {1, 2, 0x00FF00}, {2, 2, 0x00FF00}, {0, 2, 0xFF0000},
    };
    for (const Case& c : cases) {
        o->variantIndex = c.variant;
        const auto pixels = g_device.Frame(0, [&] { o->RenderModel(0, c.mode); });
        EXPECT_EQ(pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2], c.pixel)
            << c.mode << "/" << c.variant;
    }
    // An override texture replaces every texture.
    IDirect3DTexture9* green = o->textures[1];
    o->overrideTexture = green;
    // The first argument is 1 here, unlike in the earlier draws. Mode 0 alone would give red, so a
    // green pixel shows that the override was used.
    const auto pixels = g_device.Frame(0, [&] { o->RenderModel(1, 0); });
    EXPECT_EQ(pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2], 0x00FF00u);
    // SwapTexture stores at a position modulo 256 and returns what was there.
    EXPECT_EQ(o->SwapTexture(nullptr, 256 + 1), green);
    // Getting null back shows that the first call wrote to position 1, and the table is again as
    // it was loaded before the object is deleted.
    EXPECT_EQ(o->SwapTexture(green, 1), nullptr);
    Delete(o);
}

}  // namespace
