// Effects drawn on a device of the test's own under Wine: sprite frames, particle bursts
// and trails found by their colours in the captured back buffer, with a fixed camera at
// the origin looking along +z and a black clear.
#include "../core/TextTextureTestDevice.h"
#include "core/ArchiveWriter.h"
#include "core/GameApp.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectDeviceD3D.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/Object3D.h"
#include "world/ObjectInfoFormat.h"
#include "world/ParticleSystem.h"

#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

const float kZero[3] = {0.0f, 0.0f, 0.0f};
const uint32_t kFrameColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

template <typename Block>
std::vector<uint8_t> Entry(int kind, const Block& block)
{
    std::vector<uint8_t> bytes(12 + sizeof(Block), 0);
    std::memcpy(bytes.data() + 8, &kind, 4);
    std::memcpy(bytes.data() + 12, &block, sizeof(Block));
    return bytes;
}

std::vector<uint8_t> OneEffect(int kind, const char* name)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    w.AddEffect(kind, name, kZero, kZero);
    return w.Build();
}

void WriteArchives()
{
    std::filesystem::create_directories("Res-Eff");
    std::filesystem::create_directories("Res-Tex");
    SpriteEffectDefinition spark = {};
    spark.layout = 0;
    spark.size = 2.0f;
    spark.frameSeconds = 0.1f;
    spark.depthTest = 1;
    for (float& c : spark.colour)
        c = 1.0f;
    spark.alphaBlend1 = 1;
    std::strcpy(spark.texture1, "06790001");
    spark.sourceBlend1 = D3DBLEND_ONE;
    spark.destBlend1 = D3DBLEND_ONE;
    spark.colourOp1 = D3DTOP_MODULATE;
    spark.depthWrite = 1;
    ParticleEffectDefinition burst = {};
    burst.perEmission = 12;
    burst.emissionSeconds = 0.05f;
    burst.life = 0.3f;
    burst.emissionPeriod = 0.2f;
    burst.particleKind = 1;
    burst.sizeMode = 2;
    burst.fixedSize = 0.3f;
    for (float& c : burst.colour)
        c = 1.0f;
    burst.shape = 2;
    burst.emitterRadius = 2.0f;
    burst.depthTest = 1;
    burst.sourceBlend = D3DBLEND_ONE;
    burst.destBlend = D3DBLEND_ONE;
    burst.childCount = 1;
    std::strcpy(burst.childNames[0], "06790003");
    TrailEffectDefinition trail = {};
    trail.segmentCount = 4;
    trail.segmentSeconds = 0.05f;
    trail.halfWidth = 0.5f;
    std::strcpy(trail.textures[0], "06790004");
    trail.alphaBlend = 1;
    trail.sourceBlend = D3DBLEND_ONE;
    trail.destBlend = D3DBLEND_ONE;
    trail.colourOp = D3DTOP_MODULATE;
    trail.depthTest = 1;
    trail.depthWrite = 1;

    MeshEffectDefinition shell = {};
    std::strcpy(shell.name, "shell");
    std::strcpy(shell.meshName, "06690002.obj");
    shell.scale = 1.0f;
    shell.animationMode = 1;
    shell.frameSeconds = 0.1f;
    shell.depthTest = 1;
    for (float& c : shell.colour)
        c = 1.0f;
    shell.colourOp0 = D3DTOP_MODULATE;
    shell.framesLoop = 1;
    shell.depthWrite = 1;
    // The shell: a box whose untextured material shows the archive's three textures in turn.
    namespace mw = modelwriter;
    mw::Model model;
    mw::Frame frame;
    frame.name = "Shell";
    frame.meshes.push_back(mw::MakeBox("ShellBox", mw::Vec3{0, 0, 0}, mw::Vec3{1.5f, 1.5f, 1.5f}, mw::Material()));
    model.frames.push_back(frame);
    CArchiveWriter shellArchive;
    ASSERT_TRUE(mw::AddModel(&shellArchive, model,
                             {{"1.bmp", WriteBmp32(CPainter(8, 8, kFrameColours[0]))},
                              {"2.bmp", WriteBmp32(CPainter(8, 8, kFrameColours[1]))},
                              {"3.bmp", WriteBmp32(CPainter(8, 8, kFrameColours[2]))}}));
    ASSERT_TRUE(shellArchive.WriteFile("Res-Eff/06690002.obj"));

    CArchiveWriter defs, info, tex;
    const auto a = Entry(1, spark), b = Entry(2, burst), c = Entry(3, trail), d = Entry(0, shell);
    ASSERT_TRUE(defs.AddEntry("06590002", d.data(), d.size()));
    const auto e2 = OneEffect(0, "06590002.eff");
    ASSERT_TRUE(info.AddEntry("01190002", e2.data(), e2.size()));
    ASSERT_TRUE(defs.AddEntry("06590001", a.data(), a.size()));
    ASSERT_TRUE(defs.AddEntry("06590003", b.data(), b.size()));
    ASSERT_TRUE(defs.AddEntry("06590004", c.data(), c.size()));
    const auto e1 = OneEffect(1, "06590001.eff"), e3 = OneEffect(2, "06590003.eff"), e4 = OneEffect(3, "06590004.eff");
    ASSERT_TRUE(info.AddEntry("01190001", e1.data(), e1.size()));
    ASSERT_TRUE(info.AddEntry("01190003", e3.data(), e3.size()));
    ASSERT_TRUE(info.AddEntry("01190004", e4.data(), e4.size()));
    CPainter sheet(64, 64);
    for (int f = 0; f < 4; ++f)
        sheet.FillRect((f % 2) * 32, (f / 2) * 32, 32, 32, kFrameColours[f]);
    const auto sheetBytes = WriteDds(sheet);
    ASSERT_TRUE(tex.AddEntry("06790001", sheetBytes.data(), sheetBytes.size()));
    const auto green = WriteDds(CPainter(8, 8, 0xFF00FF00));
    ASSERT_TRUE(tex.AddEntry("06790003", green.data(), green.size()));
    const auto blue = WriteDds(CPainter(8, 8, 0xFF0000FF));
    ASSERT_TRUE(tex.AddEntry("06790004", blue.data(), blue.size()));
    ASSERT_TRUE(defs.WriteFile("Res-Eff/effectInfo.inf"));
    ASSERT_TRUE(info.WriteFile("Res-Eff/objectInfo.inf"));
    ASSERT_TRUE(tex.WriteFile("Res-Tex/spreff.tex"));
}

struct Box {
    int count = 0;
    int left = 10000, right = -1, top = 10000, bottom = -1;
    float CentreX() const { return (left + right) / 2.0f; }
    float CentreY() const { return (top + bottom) / 2.0f; }
};

// Pixels whose strongest channel is the wanted one (0 blue, 8 green, 16 red) and bright.
Box Find(const std::vector<uint32_t>& pixels, int shift, int least = 96)
{
    Box b;
    for (UINT y = 0; y < TestDevice::kHeight; ++y)
        for (UINT x = 0; x < TestDevice::kWidth; ++x) {
            const uint32_t p = pixels[y * TestDevice::kWidth + x];
            const int c[3] = {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
            const int want = c[shift / 8];
            const int margin = least < 96 ? least / 2 : 40;
            if (want < least || want <= c[(shift / 8 + 1) % 3] + margin || want <= c[(shift / 8 + 2) % 3] + margin)
                continue;
            ++b.count;
            b.left = std::min<int>(b.left, x);
            b.right = std::max<int>(b.right, x);
            b.top = std::min<int>(b.top, y);
            b.bottom = std::max<int>(b.bottom, y);
        }
    return b;
}

// The pixel a world point projects to.
void Project(const Vec3& p, float* x, float* y)
{
    const float t = std::tan(D3DX_PI / 6.0f);
    const float aspect = float(TestDevice::kWidth) / TestDevice::kHeight;
    *x = TestDevice::kWidth / 2.0f * (1.0f + p.x / (p.z * t * aspect));
    *y = TestDevice::kHeight / 2.0f * (1.0f - p.y / (p.z * t));
}

class EffectCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.Create("effect capture test"));
        g_pD3DDevice = device.device;
        WriteArchives();
        manager.device = new CD3DEffectDevice(device.device, &manager);
        manager.effectRoot = &root;
        manager.InitDeviceObjects();
        ASSERT_EQ(manager.RestoreDeviceObjects(), 0);
        g_effectContext = EffectContext();
        g_effectContext.gameState = 7;
        EffectCamera& cam = g_effectContext.camera;
        cam.viewMatrix = MatLookAtLH(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
        cam.billboard = MatBillboard(cam.viewMatrix);
    }
    void TearDown() override
    {
        for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next)
            n->alive = 0;
        root.Tick();
        manager.InvalidateDeviceObjects();
        manager.DeleteDeviceObjects();
        delete manager.device;
        manager.device = nullptr;
        g_effectContext = EffectContext();
        g_pD3DDevice = nullptr;
        device.Destroy();
    }
    // The camera's transforms are set for every frame, as the application does: loading a
    // model sets a projection of its own.
    std::vector<uint32_t> Frame()
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, float(TestDevice::kWidth) / TestDevice::kHeight, 1.0f,
                                   1000.0f);
        device.device->SetTransform(D3DTS_VIEW, &view);
        device.device->SetTransform(D3DTS_PROJECTION, &projection);
        return device.Frame(0x000000, [&] { manager.Render(); });
    }
    void Tick(float dt)
    {
        g_effectContext.elapsed = dt;
        manager.UpdateCaches(dt);
        root.Tick();
    }

    TestDevice device;
    CEffectManager manager;
    CNodeBase root;
};

TEST_F(EffectCapture, ASparkLiesAtItsPointAndStepsThroughItsFrames)
{
    const Vec3 at(3.0f, 1.0f, 10.0f);
    root.AddChild(new CEffectObject(1190001, at.x, at.y, at.z));
    float px, py;
    Project(at, &px, &py);
    const int shifts[4] = {16, 8, 0, 16};  // red, green, blue, yellow (red and green)
    for (int frame = 0; frame < 6; ++frame) {
        const auto pixels = Frame();
        const int f = std::min(frame, 3);
        const Box box = Find(pixels, shifts[f]);
        if (f == 3) {
            // Yellow: red and green both strong.
            const uint32_t centre = pixels[int(py) * TestDevice::kWidth + int(px)];
            EXPECT_GT(int((centre >> 16) & 0xFF), 200) << frame;
            EXPECT_GT(int((centre >> 8) & 0xFF), 200) << frame;
            EXPECT_LT(int(centre & 0xFF), 60) << frame;
        } else {
            ASSERT_GT(box.count, 100) << "frame " << frame;
            EXPECT_NEAR(box.CentreX(), px, 2.0f) << frame;
            EXPECT_NEAR(box.CentreY(), py, 2.0f) << frame;
        }
        Tick(0.11f);
    }
}

// Every bright pixel, whatever its colour.
Box FindBright(const std::vector<uint32_t>& pixels)
{
    Box b;
    for (UINT y = 0; y < TestDevice::kHeight; ++y)
        for (UINT x = 0; x < TestDevice::kWidth; ++x) {
            const uint32_t p = pixels[y * TestDevice::kWidth + x];
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200)
                continue;
            ++b.count;
            b.left = std::min<int>(b.left, x);
            b.right = std::max<int>(b.right, x);
            b.top = std::min<int>(b.top, y);
            b.bottom = std::max<int>(b.bottom, y);
        }
    return b;
}

TEST_F(EffectCapture, TheShellAppearsTheFrameAfterItsMeshIsAskedForAndStepsItsTextures)
{
    root.AddChild(new CEffectObject(1190002, 0.0f, 0.0f, 10.0f));
    EXPECT_EQ(FindBright(Frame()).count, 0) << "missing in the frame that first asks for it";
    const int shifts[3] = {16, 8, 0};
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        Tick(0.11f);
        const auto pixels = Frame();
        for (int c = 0; c < 3; ++c)
            if (Find(pixels, shifts[c]).count > 200)
                order.push_back(c);
    }
    ASSERT_EQ(order.size(), 6u) << "drawn from the frame after, in one of its colours each time";
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(order[i], (order[i - 1] + 1) % 3) << "stepping through the three textures";
}

TEST_F(EffectCapture, AnOwnedEffectStaysAtItsOwnerPlusTheOffset)
{
    CObject3D* owner = new CObject3D;
    CNodeBase holder;
    holder.AddChild(owner);
    owner->direction = Vec3(1, 0, 0);
    owner->side = Vec3(0, 0, -1);
    owner->position = Vec3(-28.0f, -1.0f, 70.0f);
    // Offset: 2 along the side (towards -z), 1 along the heading.
    root.AddChild(new CEffectObject(owner, 1190001, 2.0f, 0.0f, 1.0f));
    for (int capture = 0; capture < 3; ++capture) {
        for (int i = 0; i < 4; ++i) {
            owner->position = owner->position + Vec3(5.0f, 0.0f, 0.0f);  // 100 units/s at 0.05 s
            Tick(0.05f);
        }
        const Box box = FindBright(Frame());
        ASSERT_GT(box.count, 10) << capture;
        float px, py;
        Project(owner->position + Vec3(1.0f, 0.0f, -2.0f), &px, &py);
        EXPECT_NEAR(box.CentreX(), px, 2.0f) << capture;
        EXPECT_NEAR(box.CentreY(), py, 2.0f) << capture;
    }
    for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next)
        n->parent = nullptr;
}

TEST_F(EffectCapture, ParticlesStayInTheirEmitterRegionAndGoAfterPeriodAndLife)
{
    const Vec3 at(0.0f, 0.0f, 20.0f);
    root.AddChild(new CEffectObject(1190003, at.x, at.y, at.z));
    Tick(0.05f);
    Tick(0.05f);
    const auto pixels = Frame();
    const Box box = Find(pixels, 8);
    ASSERT_GT(box.count, 10);
    float left, top, right, bottom;
    Project(Vec3(at.x - 2.3f, at.y + 2.3f, at.z - 2.3f), &left, &top);
    Project(Vec3(at.x + 2.3f, at.y - 2.3f, at.z - 2.3f), &right, &bottom);
    EXPECT_GE(box.left, int(left) - 1);
    EXPECT_LE(box.right, int(right) + 1);
    EXPECT_GE(box.top, int(top) - 1);
    EXPECT_LE(box.bottom, int(bottom) + 1);
    CEffectObject* object = static_cast<CEffectObject*>(root.firstChild);
    CBodyConditionEffect* record = object->effectSet->FindCondition(2)->effects[0];
    for (int i = 0; i < 12; ++i)
        Tick(0.05f);
    EXPECT_EQ(record->instance, nullptr) << "after the period plus one life the record holds no instance";
    EXPECT_EQ(Find(Frame(), 8).count, 0);
    EXPECT_EQ(root.firstChild, nullptr) << "the finished object left the effect root";
}

TEST_F(EffectCapture, ATrailLiesBehindItsHeadAndComesBackAfterAReset)
{
    CObject3D* owner = new CObject3D;
    CNodeBase holder;
    holder.AddChild(owner);
    // Flying along +x (its heading), so the ribbon's fins stand across the path.
    owner->direction = Vec3(1, 0, 0);
    owner->side = Vec3(0, 0, -1);
    owner->position = Vec3(-6.0f, 0.0f, 20.0f);
    root.AddChild(new CEffectObject(owner, 1190004));
    for (int i = 0; i < 12; ++i) {
        owner->position = owner->position + Vec3(0.5f, 0.0f, 0.0f);
        Tick(0.06f);
    }
    float headX, headY;
    Project(owner->position, &headX, &headY);
    // The ribbon's vertices are dim (0x33 of each channel) and fins overlap additively.
    Box box = Find(Frame(), 0, 30);
    ASSERT_GT(box.count, 20);
    EXPECT_LE(box.right, int(headX) + 1) << "nothing ahead of the head";
    float tailX, tailY;
    Project(owner->position - Vec3(4 * 0.5f + 0.6f, 0, 0), &tailX, &tailY);
    EXPECT_GE(box.left, int(tailX) - 1) << "never more than four intervals";

    // A reset: the quads and the segment buffers come back.
    manager.InvalidateDeviceObjects();
    root.InvalidateDeviceObjects();
    CEffectObject* object = static_cast<CEffectObject*>(root.firstChild);
    object->effectSet->InvalidateDeviceObjects();
    object->effectSet->RestoreDeviceObjects();
    ASSERT_EQ(manager.RestoreDeviceObjects(), 0);
    for (int i = 0; i < 6; ++i) {
        owner->position = owner->position + Vec3(0.5f, 0.0f, 0.0f);
        Tick(0.06f);
    }
    box = Find(Frame(), 0, 30);
    EXPECT_GT(box.count, 20);
    for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next)
        n->parent = nullptr;
}

}  // namespace
