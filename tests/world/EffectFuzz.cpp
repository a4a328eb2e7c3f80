// Fuzz piece of the world fuzzer: the bytes as an effectInfo.inf / objectInfo.inf pair
// (the first byte splits them) loaded by the effect manager, the object-info set driven
// by masks and ticked with random steps under an effect object, the passes collected
// over a fake device; then each definition kind's block taken straight from the bytes
// and ticked on its own. Traps on a non-finite pose of a living particle whose inputs
// were finite.
#include "core/services/ArchiveWriter.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/MeshEffect.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Each create call hands out its own small heap block and the matching release frees it, so a
// memory checker can notice a resource that the effect code leaks or releases twice. Drawing does
// nothing.
class NullDevice : public IEffectDevice {
public:
    void* CreateTexture(const void*, size_t) override { return new int(0); }
    void ReleaseTexture(void* t) override { delete static_cast<int*>(t); }
    bool LoadMesh(CGameData*, EffectMesh* mesh) override
    {
        mesh->object = new int(0);
        mesh->textureCount = 3;
        return true;
    }
    void ReleaseMesh(EffectMesh* mesh) override { delete static_cast<int*>(mesh->object); }
    void* CreateVertexBuffer(const void*, size_t) override { return new int(0); }
    bool FillVertexBuffer(void*, const void*, size_t) override { return true; }
    void ReleaseVertexBuffer(void* b) override { delete static_cast<int*>(b); }
    // Everything counts as visible, so no effect escapes the passes by being culled.
    bool CheckSphere(const Vec3&, float) override { return true; }
    void DrawMeshEffect(CMeshEffect*, int, int) override {}
    void DrawSprite(CSpriteEffect*) override {}
    void DrawParticleSystem(CParticleSystem*) override {}
    void DrawParticleMesh(CMeshEffect*, CParticle*) override {}
    void DrawDeferredBillboard(CParticleSystem*, CParticle*) override {}
    void DrawTrail(CTrailEffect*) override {}
    void DrawTrailSegment(CTrailSegment*) override {}
};

// Maps 0..255 to 0.001..0.201, so a step is never zero: 0 gives 0.001 and 128 gives about 0.101.
float StepOf(uint8_t b) { return 0.001f + float(b) / 255.0f * 0.2f; }

std::string Folder()
{
    // The folders are made once per process, and the process id keeps fuzzers running side by side
    // out of each other's files. The trailing slash matters because callers append file names
    // directly.
    static const std::string folder = [] {
        const std::string f = "/tmp/effect-fuzz-" + std::to_string(getpid()) + "/";
        std::system(("mkdir -p '" + f + "Res-Eff' '" + f + "Res-Tex'").c_str());
        return f;
    }();
    return folder;
}

void LoadPair(const uint8_t* data, size_t size)
{
    // The first byte is a fraction of the size: 128 with 100 bytes splits at 50. It is at most
    // 255/256, so the second half of a non-empty input has at least one byte.
    const size_t split = size > 0 ? (data[0] * size) / 256 : 0;
    CArchiveWriter defs, info;
    defs.AddEntry("06500001", data, split);
    info.AddEntry("01100001", data + split, size - split);
    defs.WriteFile(Folder() + "Res-Eff/effectInfo.inf");
    info.WriteFile(Folder() + "Res-Eff/objectInfo.inf");

    // Declared before the manager so that it is destroyed after it.
    NullDevice device;
    CEffectManager manager;
    manager.device = &device;
    manager.resourceRoot = Folder();
    manager.InitDeviceObjects();
    manager.RestoreDeviceObjects();
    CNodeBase root;
    manager.effectRoot = &root;
    // The context is global, so it is reset here to keep one input's state from leaking into the
    // next and making a crash hard to reproduce.
    g_effectContext = EffectContext();
    // 1100001 is the objectInfo entry name 01100001 without its leading zero.
    root.AddChild(new CEffectObject(1100001, 1.0f, 2.0f, 3.0f));
    // Byte 0 was spent on the split, so at most 23 steps follow, each using one byte for both its
    // length and its mask.
    for (size_t i = 1; i < size && i < 24; ++i) {
        g_effectContext.elapsed = StepOf(data[i]);
        // The child is looked up again on each step, since a tick may have removed it. Odd bytes
        // set a mask and even ones leave it: 129 is shifted by 129 % 40 = 9, giving 66048. The
        // shift stays below 40, so the byte always fits in 64 bits.
        if (CEffectObject* o = static_cast<CEffectObject*>(root.firstChild))
            if (data[i] & 1)
                o->SetBodyCondition(uint64_t(data[i]) << (data[i] % 40));
        root.Tick();
        manager.UpdateCaches(g_effectContext.elapsed);
        manager.Render();
    }
    // The manager lets go of the root first; the nodes are then marked dead and ticked once more
    // while the device objects still exist. The last two calls undo the two set-up calls in
    // reverse.
    manager.effectRoot = nullptr;
    for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next)
        n->alive = 0;
    root.Tick();
    manager.InvalidateDeviceObjects();
    manager.DeleteDeviceObjects();
}

// Copies instead of casting because the input may not be aligned for Block. When it is too short,
// the block is left unset and must not be used.
template <typename Block>
bool Take(const uint8_t* data, size_t size, Block* block)
{
    if (size < sizeof(Block))
        return false;
    std::memcpy(block, data, sizeof(Block));
    return true;
}

bool Finite(const float* f, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(f[i]))
            return false;
    return true;
}

// Each kind reads its block from byte 0 of the same input, without the decoder, so names may be
// unterminated and numbers can hold any bit pattern. Kinds whose block does not fit are skipped.
void TickKinds(const uint8_t* data, size_t size)
{
    const float dt = size > 0 ? StepOf(data[size - 1]) : 0.05f;
    MeshEffectDefinition mesh;
    if (Take(data, size, &mesh)) {
        CMeshEffect m;
        m.definition = mesh;
        m.Start();
        for (int i = 0; i < 20 && m.Tick(dt); ++i) {
        }
    }
    SpriteEffectDefinition sprite;
    if (Take(data, size, &sprite)) {
        CSpriteEffect s;
        s.definition = sprite;
        s.Start();
        for (int i = 0; i < 20 && s.Tick(dt); ++i) {
        }
    }
    ParticleEffectDefinition particles;
    if (Take(data, size, &particles)) {
        // Keep the fuzzer fast: bursts are held small (the cap itself is tested natively).
        particles.perEmission = particles.perEmission % 64;
        CParticleSystem p;
        p.definition = particles;
        p.Start();
        // A NaN fails every comparison, so the fabs limits reject it as well as infinity. The 1e6
        // bound also excludes finite values large enough to overflow during ticking, which would
        // trap without a real error.
        const bool finiteInputs = Finite(particles.velocity, 3) && Finite(particles.drift, 3) &&
                                  Finite(particles.emitterOffset, 3) && Finite(particles.emitterAxis, 3) &&
                                  std::fabs(particles.gravity) < 1e6f && std::fabs(particles.emitterRadius) < 1e6f &&
                                  Finite(&particles.driftJitter, 1) && Finite(&particles.radialSpeed, 1) &&
                                  std::fabs(particles.velocity[0]) + std::fabs(particles.velocity[1]) +
                                          std::fabs(particles.velocity[2]) + std::fabs(particles.drift[0]) +
                                          std::fabs(particles.drift[1]) + std::fabs(particles.drift[2]) + std::fabs(particles.radialSpeed) <
                                      1e6f &&
                                  std::fabs(particles.spinAngle) < 1e6f && std::fabs(particles.driftJitter) < 1e6f;
        for (int i = 0; i < 20 && p.Tick(dt); ++i)
            for (CParticle* q : p.particles)
                if (finiteInputs && !Vec3IsFinite(q->position))
                    __builtin_trap();
        // Particles can still be alive when the 20 ticks run out, so they are freed explicitly.
        p.DeleteParticles();
    }
    TrailEffectDefinition trail;
    if (Take(data, size, &trail)) {
        CTrailEffect t;
        t.definition = trail;
        t.AllocateSlots();
        t.Start();
        // Unlike the loops above, this one ignores the result of Tick and always runs 20 steps.
        for (int i = 0; i < 20; ++i)
            t.Tick(dt);
        // Whatever counts the raw block holds, the frame must stay a valid index into the texture
        // names and the slots must not exceed their cap.
        if (t.textureFrame < 0 || t.textureFrame >= EFFECT_MAX_TRAIL_TEXTURES || t.SlotCount() > TRAIL_MAX_SEGMENTS)
            __builtin_trap();
        t.Stop();
    }
}

}  // namespace

// Both parts see the same bytes. TickKinds runs with the effect context as LoadPair left it, which
// depends on this input because LoadPair resets it first.
void FuzzEffects(const uint8_t* data, size_t size)
{
    LoadPair(data, size);
    TickKinds(data, size);
}
