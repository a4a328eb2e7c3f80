// Effects drawn on a device of the test's own under Wine: sprite frames, particle bursts
// and trails found by their colours in the captured back buffer, with a fixed camera at
// the origin looking along +z and a black clear.
#include "../core/TextTextureTestDevice.h"
#include "ForwardView.h"
#include "core/services/ArchiveWriter.h"
#include "core/app/GameApp.h"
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

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
    // One particle flying along +x whose after-images trail behind it: each copy is made a
    // frame later than its parent and so falls further behind with every frame.
    ParticleEffectDefinition ghosts = burst;
    ghosts.perEmission = 1;
    ghosts.emissionSeconds = 1.0f;
    ghosts.emissionPeriod = 0.06f;
    ghosts.life = 2.0f;
    ghosts.fixedSize = 0.5f;
    ghosts.shape = 0;
    ghosts.emitterRadius = 0.0f;
    ghosts.velocity[0] = 4.0f;
    ghosts.afterImages = 3;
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

    // Pulsing flames: one changing all four colour components, one only its red, green and blue.
    SpriteEffectDefinition pulse = {};
    pulse.layout = 4;
    pulse.size = 2.0f;
    pulse.frameSeconds = 0.1f;
    for (float& c : pulse.colour)
        c = 1.0f;
    for (float& r : pulse.colourRates)
        r = -0.04f;
    pulse.alphaBlend1 = 1;
    std::strcpy(pulse.texture1, "06790003");
    pulse.sourceBlend1 = D3DBLEND_SRCALPHA;
    pulse.destBlend1 = D3DBLEND_ONE;
    pulse.colourOp1 = D3DTOP_MODULATE;
    pulse.bounceCount = -1;
    SpriteEffectDefinition colourOnly = pulse;
    colourOnly.colourRates[3] = 0.0f;

    // A steady blue square, depth-tested (deferred), adding its colour.
    SpriteEffectDefinition square = pulse;
    for (float& r : square.colourRates)
        r = 0.0f;
    square.bounceCount = 0;
    square.depthTest = 1;
    square.sourceBlend1 = D3DBLEND_ONE;
    std::strcpy(square.texture1, "06790004");

    // A blue box for the depth-test captures, and three meshes without blending: a wall
    // (the shell's first texture, red, twice the size) writing depth, and the blue box
    // with depth test on and off.
    mw::Model blueModel;
    mw::Frame blueFrame;
    blueFrame.name = "Blue";
    blueFrame.meshes.push_back(mw::MakeBox("BlueBox", mw::Vec3{0, 0, 0}, mw::Vec3{1.5f, 1.5f, 1.5f}, mw::Material()));
    blueModel.frames.push_back(blueFrame);
    CArchiveWriter blueArchive;
    ASSERT_TRUE(mw::AddModel(&blueArchive, blueModel, {{"1.bmp", WriteBmp32(CPainter(8, 8, 0xFF0000FF))}}));
    ASSERT_TRUE(blueArchive.WriteFile("Res-Eff/06690009.obj"));
    MeshEffectDefinition wall = shell;
    wall.animationMode = 0;
    wall.scale = 2.0f;
    MeshEffectDefinition blueTested = shell, blueUntested = shell;
    for (MeshEffectDefinition* m : {&blueTested, &blueUntested}) {
        std::strcpy(m->meshName, "06690009.obj");
        m->animationMode = 0;
    }
    blueUntested.depthTest = 0;

    CArchiveWriter defs, info, tex;
    const struct {
        const char* definition;
        const char* entry;
        const char* effect;
        const MeshEffectDefinition* block;
    } depthMeshes[] = {{"06590010", "01190010", "06590010.eff", &wall},
                       {"06590011", "01190011", "06590011.eff", &blueTested},
                       {"06590012", "01190012", "06590012.eff", &blueUntested}};
    for (const auto& m : depthMeshes) {
        const auto bytes = Entry(0, *m.block);
        ASSERT_TRUE(defs.AddEntry(m.definition, bytes.data(), bytes.size()));
        const auto object = OneEffect(0, m.effect);
        ASSERT_TRUE(info.AddEntry(m.entry, object.data(), object.size()));
    }
    const auto p7 = Entry(1, square);
    ASSERT_TRUE(defs.AddEntry("06590007", p7.data(), p7.size()));
    const auto e7 = OneEffect(1, "06590007.eff");
    ASSERT_TRUE(info.AddEntry("01190007", e7.data(), e7.size()));
    const auto p5 = Entry(1, pulse), p6 = Entry(1, colourOnly);
    ASSERT_TRUE(defs.AddEntry("06590005", p5.data(), p5.size()));
    ASSERT_TRUE(defs.AddEntry("06590006", p6.data(), p6.size()));
    const auto e5 = OneEffect(1, "06590005.eff"), e6 = OneEffect(1, "06590006.eff");
    ASSERT_TRUE(info.AddEntry("01190005", e5.data(), e5.size()));
    ASSERT_TRUE(info.AddEntry("01190006", e6.data(), e6.size()));
    const auto a = Entry(1, spark), b = Entry(2, burst), c = Entry(3, trail), d = Entry(0, shell);
    ASSERT_TRUE(defs.AddEntry("06590002", d.data(), d.size()));
    const auto e2 = OneEffect(0, "06590002.eff");
    ASSERT_TRUE(info.AddEntry("01190002", e2.data(), e2.size()));
    ASSERT_TRUE(defs.AddEntry("06590001", a.data(), a.size()));
    ASSERT_TRUE(defs.AddEntry("06590003", b.data(), b.size()));
    ASSERT_TRUE(defs.AddEntry("06590004", c.data(), c.size()));
    const auto g13 = Entry(2, ghosts);
    ASSERT_TRUE(defs.AddEntry("06590013", g13.data(), g13.size()));
    const auto e13 = OneEffect(2, "06590013.eff");
    ASSERT_TRUE(info.AddEntry("01190013", e13.data(), e13.size()));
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
        SetForwardView(device.device, D3DX_PI / 3);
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

// The separate green squares along one row of the frame, left to right (centre x of each).
std::vector<float> GreenRunsInRow(const std::vector<uint32_t>& pixels, int row)
{
    std::vector<float> centres;
    int start = -1;
    for (int x = 0; x <= int(TestDevice::kWidth); ++x) {
        bool green = false;
        if (x < int(TestDevice::kWidth)) {
            const uint32_t p = pixels[size_t(row) * TestDevice::kWidth + size_t(x)];
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            green = g >= 96 && g > r + 40 && g > b + 40;
        }
        if (green && start < 0)
            start = x;
        if (!green && start >= 0) {
            centres.push_back((start + x - 1) / 2.0f);
            start = -1;
        }
    }
    return centres;
}

TEST_F(EffectCapture, AParticleWithThreeAfterImagesLeavesAtMostThreeCopiesBehindIt)
{
    const Vec3 at(-10.0f, 0.0f, 20.0f);
    root.AddChild(new CEffectObject(1190013, at.x, at.y, at.z));
    float centreX = 0.0f, centreY = 0.0f;
    Project(at, &centreX, &centreY);
    const int row = int(centreY);
    size_t most = 0;
    std::vector<float> last;
    for (int frame = 1; frame <= 11; ++frame) {
        Tick(0.05f);
        const std::vector<float> runs = GreenRunsInRow(Frame(), row);
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_LE(runs.size(), 4u) << "the particle and at most three copies";
        most = std::max(most, runs.size());
        if (frame >= 9) {
            // Far enough apart to tell: the particle ahead, its three copies behind it, each
            // gap wider than the one behind it (a copy lags its parent by one more frame).
            ASSERT_EQ(runs.size(), 4u);
            EXPECT_LT(runs[1] - runs[0], runs[2] - runs[1]);
            EXPECT_LT(runs[2] - runs[1], runs[3] - runs[2]);
            if (!last.empty()) {
                EXPECT_GT(runs[0], last[0]) << "the copies fly on with the particle";
            }
            EXPECT_GT(runs[0], centreX) << "everything lies ahead of the emitter along +x";
        }
        last = runs;
    }
    EXPECT_EQ(most, 4u);
    CEffectObject* object = static_cast<CEffectObject*>(root.firstChild);
    ASSERT_NE(object, nullptr);
    const CBodyConditionEffect* record = object->effectSet->FindCondition(2)->effects[0];
    ASSERT_NE(record->instance, nullptr);
    EXPECT_EQ(static_cast<const CParticleSystem*>(record->instance)->particles.size(), 4u)
        << "one particle, three after-images";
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

// The summed green of every pixel: the pulsing flames' brightness.
long GreenSum(const std::vector<uint32_t>& pixels)
{
    long sum = 0;
    for (uint32_t p : pixels)
        sum += (p >> 8) & 0xFF;
    return sum;
}

// A flame whose four colour components fall together pulses for ever: dark after 0.5 s,
// bright again after 1 s, dark again after 1.5 s. One whose alpha stays full fades to black
// and never comes back: the colour turns only when all four components are empty or all
// full (the draw takes the material's red, green and blue; the alpha comes from the texture).
TEST_F(EffectCapture, AFlameFadingAllFourComponentsPulsesAndOneKeepingItsAlphaStaysDark)
{
    for (int which : {1190005, 1190006}) {
        CEffectObject* flame = new CEffectObject(which, 0.0f, 0.0f, 10.0f);
        root.AddChild(flame);
        std::vector<long> bright;
        for (int i = 0; i <= 18; ++i) {
            bright.push_back(GreenSum(Frame()));
            Tick(0.1f);
        }
        ASSERT_GT(bright[0], 255L * 100) << which << ": drawn at full colour first";
        const long dark = bright[0] / 10;
        if (which == 1190005) {
            EXPECT_LT(bright[5], dark) << "faded out after 0.5 s";
            EXPECT_GT(bright[10], bright[0] * 8 / 10) << "back after 1 s";
            EXPECT_LT(bright[15], dark) << "faded again after 1.5 s";
            EXPECT_GT(bright[18], bright[15]) << "and rising once more";
            for (int i = 1; i <= 5; ++i)
                EXPECT_LE(bright[i], bright[i - 1]) << "falling at " << i;
            for (int i = 6; i <= 10; ++i)
                EXPECT_GE(bright[i], bright[i - 1]) << "rising at " << i;
        } else {
            for (int i = 6; i <= 18; ++i)
                EXPECT_LT(bright[i], dark) << "the fade that keeps its alpha stays dark at " << i;
        }
        EXPECT_EQ(flame->alive, 1) << which << ": an endless pulse never ends its object";
        flame->alive = 0;
        root.Tick();
    }
}

// Effect meshes are lit by light 2: the scene's third light with the camera's view
// direction in place of its own. A red-only scene light pointing sideways still lights the
// shell's face (the direction is the camera's) and leaves only its red frame visible; a
// scene light not set up yet (zeroed) gives way to the white light, showing all three.
TEST_F(EffectCapture, EffectMeshesAreLitByTheScenesThirdLightFromTheCamera)
{
    D3DLIGHT9 red = {};
    red.Type = D3DLIGHT_DIRECTIONAL;
    red.Diffuse.r = red.Diffuse.a = 1.0f;
    red.Direction.x = 1.0f;
    D3DLIGHT9 unset = {};
    auto* d3d = static_cast<CD3DEffectDevice*>(manager.device);
    for (const D3DLIGHT9* light : {&red, &unset}) {
        d3d->sceneThirdLight = light;
        CEffectObject* shell = new CEffectObject(1190002, 0.0f, 0.0f, 10.0f);
        root.AddChild(shell);
        Frame();
        const int shifts[3] = {16, 8, 0};
        int seen[3] = {0, 0, 0};
        for (int i = 0; i < 6; ++i) {
            Tick(0.11f);
            const auto pixels = Frame();
            for (int c = 0; c < 3; ++c)
                if (Find(pixels, shifts[c]).count > 200)
                    ++seen[c];
        }
        if (light == &red) {
            EXPECT_GE(seen[0], 1) << "the red frame lit by the red light";
            EXPECT_EQ(seen[1], 0) << "green frame dark under a red light";
            EXPECT_EQ(seen[2], 0) << "blue frame dark under a red light";
        } else {
            for (int c = 0; c < 3; ++c)
                EXPECT_GE(seen[c], 1) << "colour " << c << " under the white light";
        }
        shell->alive = 0;
        root.Tick();
    }
    d3d->sceneThirdLight = nullptr;
}

// A mesh with blending off is drawn at once in the first pass; a depth-tested sprite waits
// for the deferred pass and so draws over it: where both lie, the sprite's blue adds to the
// shell's colour instead of being covered by it.
TEST_F(EffectCapture, ADeferredSpriteDrawsOverAMeshWithBlendingOff)
{
    root.AddChild(new CEffectObject(1190002, 0.0f, 0.0f, 10.0f));
    root.AddChild(new CEffectObject(1190007, 0.0f, 0.0f, 8.0f));
    Frame();  // the shell's mesh loads with the next update
    int both = 0, blue = 0;
    for (int i = 0; i < 6; ++i) {
        Tick(0.11f);
        const auto pixels = Frame();
        const uint32_t centre = pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2];
        const int r = int((centre >> 16) & 0xFF), g = int((centre >> 8) & 0xFF), b = int(centre & 0xFF);
        EXPECT_GT(b, 200) << "the sprite's blue is on top in frame " << i;
        if (b > 200)
            ++blue;
        if (b > 200 && (r > 200 || g > 200))
            ++both;
        // Beside the sprite, inside the shell, only the shell's colour.
        const float edge = 1.35f;  // inside the shell's 1.5 half size
        float px, py;
        Project(Vec3(edge, 0.0f, 10.0f - 1.5f), &px, &py);
        const uint32_t side = pixels[int(py) * TestDevice::kWidth + int(px)];
        EXPECT_GT(std::max({int((side >> 16) & 0xFF), int((side >> 8) & 0xFF), int(side & 0xFF)}), 150)
            << "the shell drawn beside the sprite in frame " << i;
    }
    EXPECT_EQ(blue, 6);
    EXPECT_GE(both, 3) << "the shell's red and green frames show under the sprite";
}

// The deferred pass draws only in the world's states: in state 6 (a map loading) the
// depth-tested square is collected and dropped unseen; in state 7 it shows. A record whose
// unit alpha is 0 (a translucent unit's pair handed over with alpha 0) stays out of the
// deferred pass; the same pair at alpha 128 is drawn.
TEST_F(EffectCapture, StateSixDropsTheDeferredListAndAlphaZeroHidesARecord)
{
    CEffectObject* square = new CEffectObject(1190007, 0.0f, 0.0f, 8.0f);
    root.AddChild(square);
    ASSERT_NE(square->effectSet, nullptr);
    auto blueAtCentre = [](const std::vector<uint32_t>& pixels) {
        return int(pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2] & 0xFF);
    };
    g_effectContext.gameState = 6;
    EXPECT_LT(blueAtCentre(Frame()), 30) << "nothing drawn while a map loads";
    EXPECT_TRUE(manager.deferred.empty()) << "the list is emptied all the same";
    g_effectContext.gameState = 7;
    EXPECT_GT(blueAtCentre(Frame()), 200);

    // The translucent pass of a unit's set: alpha 0 hides, alpha 128 draws.
    for (int32_t alpha : {0, 128}) {
        const auto pixels = device.Frame(0x000000, [&] {
            manager.deferred.clear();
            manager.RenderEffectSet(square->effectSet, 1, alpha);
            manager.RenderDeferredEffects();
        });
        if (alpha == 0)
            EXPECT_LT(blueAtCentre(pixels), 30) << "alpha 0 hides the record";
        else
            EXPECT_GT(blueAtCentre(pixels), 200) << "a translucent unit's record is drawn";
        EXPECT_TRUE(manager.deferred.empty());
    }
}

// A mesh behind a nearer one that writes depth: with depth test on it is hidden, with it
// off it is drawn over the nearer one (the test device gets a depth buffer of its own).
TEST_F(EffectCapture, AMeshBehindAWallIsHiddenWithDepthTestOnAndShownWithItOff)
{
    IDirect3DSurface9* depth = nullptr;
    ASSERT_TRUE(SUCCEEDED(device.device->CreateDepthStencilSurface(TestDevice::kWidth, TestDevice::kHeight, D3DFMT_D24S8,
                                                                   D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr)));
    ASSERT_TRUE(SUCCEEDED(device.device->SetDepthStencilSurface(depth)));
    auto depthFrame = [&] {
        SetForwardView(device.device, D3DX_PI / 3);
        return device.Frame(0x000000, [&] {
            device.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            manager.Render();
        });
    };
    for (const int32_t behind : {1190011, 1190012}) {
        SCOPED_TRACE(behind == 1190011 ? "depth test on" : "depth test off");
        // The first pass draws blending-off meshes in walk order: the wall (added last,
        // so first in the list) before the box behind it.
        root.AddChild(new CEffectObject(behind, 0.0f, 0.0f, 14.0f));
        root.AddChild(new CEffectObject(1190010, 0.0f, 0.0f, 8.0f));
        depthFrame();  // the meshes load with the next update
        Tick(0.01f);
        const auto pixels = depthFrame();
        const Box red = Find(pixels, 16), blue = Find(pixels, 0);
        EXPECT_GT(red.count, 2000) << "the wall";
        if (behind == 1190011) {
            EXPECT_EQ(blue.count, 0) << "the box behind the wall is hidden";
        } else {
            ASSERT_GT(blue.count, 200) << "the box is drawn over the wall";
            EXPECT_NEAR(blue.CentreX(), TestDevice::kWidth / 2.0f, 3.0f);
            EXPECT_NEAR(blue.CentreY(), TestDevice::kHeight / 2.0f, 3.0f);
        }
        for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next)
            n->alive = 0;
        root.Tick();
    }
    device.device->SetDepthStencilSurface(nullptr);
    depth->Release();
}

// A texture the record's user puts in place of the definition's: the spark draws it in
// every frame instead of stepping through its sheet, and its own frames come back when
// the override is taken away.
TEST_F(EffectCapture, ARecordsOverrideTextureReplacesTheSheet)
{
    IDirect3DTexture9* blueTexture = nullptr;
    ASSERT_TRUE(SUCCEEDED(device.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &blueTexture, nullptr)));
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(SUCCEEDED(blueTexture->LockRect(0, &locked, nullptr, 0)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF0000FF;
    blueTexture->UnlockRect(0);

    CEffectObject* spark = new CEffectObject(1190001, 0.0f, 0.0f, 10.0f);
    root.AddChild(spark);
    ASSERT_NE(spark->effectSet, nullptr);
    CBodyConditionEffect* record = spark->effectSet->FindCondition(2)->effects[0];
    record->overrideTexture = blueTexture;
    for (int frame = 0; frame < 4; ++frame) {
        const auto pixels = Frame();
        EXPECT_GT(Find(pixels, 0).count, 100) << "blue in frame " << frame;
        EXPECT_EQ(Find(pixels, 16).count + Find(pixels, 8).count, 0) << "none of the sheet's colours in frame " << frame;
        Tick(0.11f);
    }
    record->overrideTexture = nullptr;
    const auto pixels = Frame();
    EXPECT_EQ(Find(pixels, 0).count, 0);
    const uint32_t centre = pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2];
    EXPECT_GT(int((centre >> 16) & 0xFF), 200) << "the sheet's last frame (yellow) again";
    EXPECT_GT(int((centre >> 8) & 0xFF), 200);
    blueTexture->Release();
}

// What the cockpit hooks of the capture below answer and receive.
struct CockpitState {
    bool overlay = false;
    std::vector<std::pair<int, CMeshObject*>> slots;
};
CockpitState g_cockpit;

// A mesh effect with a cockpit slot: without the cockpit overlay it is drawn in the world
// (outside first-person view); with the overlay, slot 5 is drawn at the craft's cockpit
// matrix in screen space (identity view and projection) and slot 2 is handed to the
// craft's effect-slot table (index 1) instead; in first-person view it is not drawn in
// the world.
TEST_F(EffectCapture, CockpitSlotsGoToTheCockpitOverlay)
{
    CD3DEffectDevice* d3d = static_cast<CD3DEffectDevice*>(manager.device);
    g_cockpit = CockpitState();
    d3d->cockpit.overlayShown = [] { return g_cockpit.overlay; };
    d3d->cockpit.addEffectSlot = [](int index, CMeshObject* mesh) { g_cockpit.slots.emplace_back(index, mesh); };
    // In screen space: a quarter size, up and to the right of the middle.
    d3d->cockpit.cockpitMatrix = [](D3DXMATRIX* m) {
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, 0.1f, 0.1f, 0.1f);
        D3DXMatrixTranslation(&move, 0.5f, 0.5f, 0.5f);
        *m = scale * move;
        return true;
    };
    CEffectObject* shell = new CEffectObject(1190002, 0.0f, 0.0f, 10.0f);
    root.AddChild(shell);
    ASSERT_NE(shell->effectSet, nullptr);
    CBodyConditionEffect* record = shell->effectSet->FindCondition(2)->effects[0];
    Frame();  // the mesh loads with the next update
    Tick(0.01f);

    const float quarterX = TestDevice::kWidth * 0.75f, quarterY = TestDevice::kHeight * 0.25f;
    const struct {
        const char* what;
        int32_t slot;
        bool overlay;
        bool firstPerson;
        bool inWorld;
        bool atCockpit;
        size_t handedOver;
    } cases[] = {
        {"no slot", 0, true, false, true, false, 0},
        {"slot 5 without the overlay", 5, false, false, true, false, 0},
        {"slot 5 with the overlay", 5, true, false, true, true, 0},
        {"slot 5 in first person", 5, true, true, false, true, 0},
        {"slot 2 in first person", 2, true, true, false, false, 1},
        {"slot 2 without the overlay in first person", 2, false, true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record->cockpitSlot = c.slot;
        g_cockpit.overlay = c.overlay;
        g_cockpit.slots.clear();
        g_effectContext.camera.firstPerson = c.firstPerson ? 1 : 0;
        const auto pixels = Frame();
        const uint32_t centre = pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2];
        const uint32_t corner = pixels[int(quarterY) * TestDevice::kWidth + int(quarterX)];
        EXPECT_EQ((centre & 0xFFFFFF) != 0, c.inWorld) << "in the world at the middle";
        EXPECT_EQ((corner & 0xFFFFFF) != 0, c.atCockpit) << "at the cockpit matrix";
        ASSERT_EQ(g_cockpit.slots.size(), c.handedOver);
        if (c.handedOver != 0) {
            EXPECT_EQ(g_cockpit.slots[0].first, 1);
        }
    }
    record->cockpitSlot = 0;
    g_effectContext.camera.firstPerson = 0;
}

// A translucent unit's mesh effects take its alpha: the framework's alpha-blend states
// (as the client binds them) blend the shell over the black clear at the unit's alpha,
// and the next opaque draw is whole again.
TEST_F(EffectCapture, ATranslucentUnitsMeshEffectsTakeItsAlpha)
{
    CD3DAppFramework framework;
    device.device->AddRef();  // the framework releases its device when it ends
    framework.device = device.device;
    static_cast<CD3DEffectDevice*>(manager.device)->translucentStates = [](int alpha) {
        if (g_pD3DApp != nullptr)
            g_pD3DApp->SetAlphaBlendStates(static_cast<BYTE>(alpha));
    };
    CEffectObject* shell = new CEffectObject(1190002, 0.0f, 0.0f, 10.0f);
    root.AddChild(shell);
    ASSERT_NE(shell->effectSet, nullptr);
    Frame();  // the mesh loads with the next update
    Tick(0.01f);
    Frame();  // the camera's transforms again after the load
    auto centreLevel = [&](int translucent, int32_t alpha) {
        const auto pixels = device.Frame(0x000000, [&] {
            manager.deferred.clear();
            manager.RenderEffectSet(shell->effectSet, translucent, alpha);
            manager.RenderDeferredEffects();
        });
        const uint32_t c = pixels[(TestDevice::kHeight / 2) * TestDevice::kWidth + TestDevice::kWidth / 2];
        return std::max({int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)});
    };
    const int opaque = centreLevel(0, 255);
    ASSERT_GT(opaque, 150);
    for (int32_t alpha : {128, 64}) {
        const int level = centreLevel(1, alpha);
        EXPECT_NEAR(level, opaque * alpha / 255.0, opaque * 0.12) << "alpha " << alpha;
    }
    EXPECT_NEAR(centreLevel(0, 255), opaque, 3) << "the next opaque draw is whole";
    static_cast<CD3DEffectDevice*>(manager.device)->translucentStates = nullptr;
}

}  // namespace
