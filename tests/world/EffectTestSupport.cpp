/*
 * Lets effect tests run without graphics hardware or game files. The fake device hands out small
 * heap objects as handles, counts those still alive and logs draw calls in order, so a test can
 * check for leaks and for what was drawn. The fixture collects entries in memory; Open writes them
 * to archives in a private temporary folder and has a CEffectManager load them through the fake
 * device. Entries must therefore be added before Open. The block functions at the end build effect
 * definitions with usable defaults that a test can then adjust.
 */
#include "EffectTestSupport.h"

#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"
#include "world/MeshEffect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The handle is a separate int for each texture, so handles differ and a double release can show
// up in memory checks. A refused image is not counted as live.
void* FakeEffectDevice::CreateTexture(const void* bytes, size_t size)
{
    // "bad" bytes stand for an image the device refuses.
    if (size == 3 && std::memcmp(bytes, "bad", 3) == 0)
        return nullptr;
    ++liveTextures;
    return new int(1);
}

// Expects a handle from CreateTexture: the count goes down on every call, even for null.
void FakeEffectDevice::ReleaseTexture(void* texture)
{
    --liveTextures;
    delete static_cast<int*>(texture);
}

// Loads nothing from the game data and succeeds every time. Texture count and radius come from the
// device's own fields, so a test must set them before the mesh is loaded. meshLoads keeps growing,
// while liveMeshes falls again on release.
bool FakeEffectDevice::LoadMesh(CGameData*, EffectMesh* mesh)
{
    ++meshLoads;
    ++liveMeshes;
    mesh->object = new int(2);
    mesh->textureCount = meshTextureCount;
    mesh->radius = meshRadius;
    return true;
}

void FakeEffectDevice::ReleaseMesh(EffectMesh* mesh)
{
    --liveMeshes;
    delete static_cast<int*>(mesh->object);
    mesh->object = nullptr;
}

// A negative failBuffersAfter means no failures. With 2, the first two buffers succeed and the
// third returns null; releasing does not lower buffersMade, so later calls fail too.
void* FakeEffectDevice::CreateVertexBuffer(const void* data, size_t bytes)
{
    if (failBuffersAfter >= 0 && buffersMade >= failBuffersAfter)
        return nullptr;
    ++buffersMade;
    ++liveBuffers;
    Buffer* b = new Buffer;
    // Copies the bytes, so a test can inspect them after the caller's array is gone.
    b->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    return b;
}

// Replaces the whole content, so the buffer's size becomes that of the latest fill, larger or
// smaller.
bool FakeEffectDevice::FillVertexBuffer(void* buffer, const void* data, size_t bytes)
{
    Buffer* b = static_cast<Buffer*>(buffer);
    b->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    return true;
}

void FakeEffectDevice::ReleaseVertexBuffer(void* buffer)
{
    --liveBuffers;
    delete static_cast<Buffer*>(buffer);
}

// The exact comparison with hiddenRadius lets a test hide one object by its radius while the
// others stay visible.
bool FakeEffectDevice::CheckSphere(const Vec3&, float radius) { return everythingVisible && radius != hiddenRadius; }
// The log keeps the object's address, not a copy, so it may be followed only while that object
// lives. Mesh calls also record their two numbers; the other kinds store 0.
void FakeEffectDevice::DrawMeshEffect(CMeshEffect* m, int t, int a) { calls.push_back({"mesh", m, t, a}); }
void FakeEffectDevice::DrawSprite(CSpriteEffect* s) { calls.push_back({"sprite", s, 0, 0}); }
void FakeEffectDevice::DrawParticleSystem(CParticleSystem* s) { calls.push_back({"particles", s, 0, 0}); }
void FakeEffectDevice::DrawParticleMesh(CMeshEffect* c, CParticle* p) { calls.push_back({"particle mesh", p, 0, 0}); (void)c; }
void FakeEffectDevice::DrawDeferredBillboard(CParticleSystem*, CParticle* p) { calls.push_back({"billboard", p, 0, 0}); }
void FakeEffectDevice::DrawTrail(CTrailEffect* t) { calls.push_back({"trail", t, 0, 0}); }
void FakeEffectDevice::DrawTrailSegment(CTrailSegment* s) { calls.push_back({"segment", s, 0, 0}); }

// The process id keeps parallel test runs apart and the counter separates fixtures within one run.
// The closing slash is needed because file names are appended directly.
EffectFixture::EffectFixture()
{
    static int counter = 0;
    folder = ::testing::TempDir() + "effects-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "/";
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "Res-Eff").c_str(), 0700);
    mkdir((folder + "Res-Tex").c_str(), 0700);
}

EffectFixture::~EffectFixture()
{
    // The manager is null if Open was never called. It is shut down here, in the destructor's
    // body, because it uses the device member, which is destroyed only after the body ends.
    if (manager) {
        manager->InvalidateDeviceObjects();
        manager->DeleteDeviceObjects();
        manager.reset();
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

// Written to disk at once, unlike the other additions, which wait for Open. The content is just a
// header, enough because the fake LoadMesh does not read it.
void EffectFixture::AddMeshFile(const std::string& name)
{
    CArchiveWriter w;
    w.AddEntry("mesh", std::string("xof 0303txt 0032"));
    ASSERT_TRUE(w.WriteFile(folder + "Res-Eff/" + name));
}

// A failed ASSERT leaves this function but not the calling test, which is then already marked as
// failed. The manager is created only after the three archives are written.
void EffectFixture::Open()
{
    CArchiveWriter defs, info, tex;
    for (auto& kv : definitions_)
        ASSERT_TRUE(defs.AddEntry(kv.first, kv.second.data(), kv.second.size()));
    for (auto& kv : objectInfo_)
        ASSERT_TRUE(info.AddEntry(kv.first, kv.second.data(), kv.second.size()));
    for (auto& kv : textures_)
        ASSERT_TRUE(tex.AddEntry(kv.first, kv.second));
    ASSERT_TRUE(defs.WriteFile(folder + "Res-Eff/effectInfo.inf"));
    ASSERT_TRUE(info.WriteFile(folder + "Res-Eff/objectInfo.inf"));
    ASSERT_TRUE(tex.WriteFile(folder + "Res-Tex/spreff.tex"));
    manager.reset(new CEffectManager);
    // Device and folder must be set before the two calls below, which load through them.
    manager->device = &device;
    manager->resourceRoot = folder;
    manager->InitDeviceObjects();
    ASSERT_EQ(manager->RestoreDeviceObjects(), 0);
}

// Starts from an all-zero struct, so unnamed fields are 0 and a name cut at 19 characters is still
// followed by a zero byte.
MeshEffectDefinition MeshBlock(const char* meshName, int blend, int depthTest)
{
    MeshEffectDefinition d = {};
    std::strcpy(d.name, "mesh");
    std::strncpy(d.meshName, meshName, 19);
    d.scale = 1.0f;
    d.animationMode = 1;
    d.frameSeconds = 0.1f;
    d.alphaBlend = blend;
    d.depthTest = depthTest;
    d.colour[0] = d.colour[1] = d.colour[2] = d.colour[3] = 1.0f;
    d.framesLoop = 1;
    return d;
}

// Fills the first texture name alone; the size of 2 and the frame time of 0.1 s are fixed defaults
// for tests to change.
SpriteEffectDefinition SpriteBlock(int layout, int depthTest, const char* texture)
{
    SpriteEffectDefinition d = {};
    d.layout = layout;
    d.size = 2.0f;
    d.frameSeconds = 0.1f;
    d.depthTest = depthTest;
    d.colour[0] = d.colour[1] = d.colour[2] = d.colour[3] = 1.0f;
    d.alphaBlend1 = 1;
    std::strncpy(d.texture1, texture, 19);
    return d;
}

// The four arguments set the emission; size, colour and kind are fixed, with a plain size of 1 so
// expected extents are easy to work out.
ParticleEffectDefinition ParticleBlock(int perEmission, float every, float life, float period)
{
    ParticleEffectDefinition d = {};
    d.perEmission = perEmission;
    d.emissionSeconds = every;
    d.life = life;
    d.emissionPeriod = period;
    d.particleKind = 1;
    d.sizeMode = 2;
    d.fixedSize = 1.0f;
    d.colour[0] = d.colour[1] = d.colour[2] = d.colour[3] = 1.0f;
    d.depthTest = 1;
    return d;
}

// The half width of 1 makes the trail 2 units wide. One texture name is set, and the remaining
// slots stay zeroed.
TrailEffectDefinition TrailBlock(int segments, float seconds)
{
    TrailEffectDefinition d = {};
    d.segmentCount = segments;
    d.segmentSeconds = seconds;
    d.halfWidth = 1.0f;
    d.depthTest = 1;
    d.alphaBlend = 1;
    std::strcpy(d.textures[0], "06700004");
    return d;
}
