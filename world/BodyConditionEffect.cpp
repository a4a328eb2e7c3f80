// The effect records of a body condition: each starts, ticks, stops and ends the running
// effect instance of its definition's kind.
#include "world/BodyConditionEffectSet.h"

#include "world/EffectContext.h"
#include "world/EffectDefinition.h"
#include "world/EffectManager.h"
#include "world/MeshEffect.h"
#include "world/ParticleSystem.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"

namespace {

// The instance of the definition, or null. The block copied is the one of the kind the
// record asks for; an entry storing another kind would have its bytes read as the wrong
// record, so it makes no instance.
void* CreateInstance(CBodyConditionEffect* record)
{
    if (g_pEffectManager == nullptr)
        return nullptr;
    const int kind = record->file.kind;
    switch (kind) {
    case EFFECT_KIND_MESH: {
        MeshEffectDefinition block;
        // The definition is copied into a local first, so a failed lookup returns before anything
        // has been allocated.
        if (g_pEffectManager->GetEffectDefinition(record->file.name, kind, &block) != kind)
            return nullptr;
        CMeshEffect* mesh = new CMeshEffect;
        mesh->definition = block;
        mesh->record = record;
        mesh->Start();
        return mesh;
    }
    case EFFECT_KIND_SPRITE: {
        SpriteEffectDefinition block;
        if (g_pEffectManager->GetEffectDefinition(record->file.name, kind, &block) != kind)
            return nullptr;
        CSpriteEffect* sprite = new CSpriteEffect;
        sprite->definition = block;
        sprite->record = record;
        sprite->Start();
        return sprite;
    }
    case EFFECT_KIND_PARTICLES: {
        // The particle system and the trail have their definitions filled in place, so the object
        // exists before the lookup and is deleted again when the kind does not match.
        CParticleSystem* system = new CParticleSystem;
        if (g_pEffectManager->GetEffectDefinition(record->file.name, kind, &system->definition) != kind) {
            delete system;
            return nullptr;
        }
        system->record = record;
        system->Start();
        return system;
    }
    case EFFECT_KIND_TRAIL: {
        if (!RecordTrailsAllowed())
            return nullptr;
        CTrailEffect* trail = new CTrailEffect;
        if (g_pEffectManager->GetEffectDefinition(record->file.name, kind, &trail->definition) != kind) {
            delete trail;
            return nullptr;
        }
        trail->record = record;
        // Only the slots are made here; the trail's Start is called by Restore, which therefore
        // has to follow.
        trail->AllocateSlots();
        return trail;
    }
    default:
        return nullptr;
    }
}

// `kind` must be the kind the instance was created for, because the untyped pointer is cast by it.
// The instance is withdrawn from the effect manager before it is deleted, so that no pointer to
// freed memory stays queued there. Null is ignored.
void DestroyInstance(int kind, void* instance)
{
    if (instance == nullptr)
        return;
    if (g_pEffectManager != nullptr)
        g_pEffectManager->RemoveDeferred(instance);
    switch (kind) {
    case EFFECT_KIND_MESH: {
        CMeshEffect* mesh = static_cast<CMeshEffect*>(instance);
        mesh->DeleteDeviceObjects();
        delete mesh;
        break;
    }
    case EFFECT_KIND_SPRITE:
        delete static_cast<CSpriteEffect*>(instance);
        break;
    case EFFECT_KIND_PARTICLES: {
        CParticleSystem* system = static_cast<CParticleSystem*>(instance);
        // The particles are withdrawn one by one as well, before DeleteParticles, while their
        // pointers can still be read from the system.
        if (g_pEffectManager != nullptr)
            for (CParticle* p : system->particles)
                g_pEffectManager->RemoveDeferred(p);
        system->DeleteParticles();
        delete system;
        break;
    }
    case EFFECT_KIND_TRAIL: {
        CTrailEffect* trail = static_cast<CTrailEffect*>(instance);
        if (g_pEffectManager != nullptr)
            for (CTrailSegment* s : trail->slots)
                if (s != nullptr)
                    g_pEffectManager->RemoveDeferred(s);
        trail->Stop();
        trail->FreeSlots();
        delete trail;
        break;
    }
    default:
        break;
    }
}

// Returns 0 once the instance has run out, which makes CBodyConditionEffect::Tick destroy it; an
// unknown kind counts as run out.
int TickInstance(int kind, void* instance, float dt)
{
    switch (kind) {
    case EFFECT_KIND_MESH: return static_cast<CMeshEffect*>(instance)->Tick(dt);
    case EFFECT_KIND_SPRITE: return static_cast<CSpriteEffect*>(instance)->Tick(dt);
    case EFFECT_KIND_PARTICLES: return static_cast<CParticleSystem*>(instance)->Tick(dt);
    case EFFECT_KIND_TRAIL: return static_cast<CTrailEffect*>(instance)->Tick(dt);
    default: return 0;
    }
}

}  // namespace

// A running effect is restarted in place and keeps its instance; one that never ran or has ended
// gets a new one.
void CBodyConditionEffect::Start()
{
    if (instance == nullptr || !started) {
        DestroyInstance(file.kind, instance);
        instance = CreateInstance(this);
    } else {
        switch (file.kind) {
        case EFFECT_KIND_MESH: static_cast<CMeshEffect*>(instance)->Start(); break;
        case EFFECT_KIND_SPRITE: static_cast<CSpriteEffect*>(instance)->Start(); break;
        case EFFECT_KIND_PARTICLES: static_cast<CParticleSystem*>(instance)->Start(); break;
        case EFFECT_KIND_TRAIL: {
            // A trail started again drops its segments and renews its ring; Restore
            // lays the first segment down again.
            CTrailEffect* trail = static_cast<CTrailEffect*>(instance);
            if (g_pEffectManager != nullptr)
                for (CTrailSegment* s : trail->slots)
                    if (s != nullptr)
                        g_pEffectManager->RemoveDeferred(s);
            trail->Stop();
            trail->AllocateSlots();
            break;
        }
        default: break;
        }
    }
    // The delay is armed again on both paths. `started` is set even when no instance could be
    // made; the null instance then makes the next Start try again.
    delayLeft = file.startDelay;
    started = 1;
}

// Returns 1 while the instance exists, also during its delay. With a startDelay of 0.5 and steps
// of 0.2, delayLeft goes 0.3, 0.1, -0.1, so the third call is the first to advance the instance,
// by the full 0.2.
int CBodyConditionEffect::Tick(float dt)
{
    if (instance == nullptr)
        return 0;
    if (started) {
        delayLeft -= dt;
        if (delayLeft <= 0.0f && !TickInstance(file.kind, instance, dt)) {
            DestroyInstance(file.kind, instance);
            instance = nullptr;
            started = 0;
            return 0;
        }
    }
    return 1;
}

void CBodyConditionEffect::Stop()
{
    // A particle system only stops emitting: its particles run out and then it ends.
    if (IsParticleSystem() && instance != nullptr) {
        // The instance and `started` stay set, so Tick goes on and CBodyCondition::Stop can see
        // that the effect is still there.
        static_cast<CParticleSystem*>(instance)->StopEmitting();
        return;
    }
    // Invalidate comes first: Delete clears the instance and `started`, without which Invalidate
    // does nothing.
    Invalidate();
    Delete();
}

// Second half of a start: a mesh gets its device objects and a trail its Start call; the other
// kinds need nothing here.
void CBodyConditionEffect::Restore()
{
    if (instance == nullptr)
        return;
    if (file.kind == EFFECT_KIND_MESH)
        static_cast<CMeshEffect*>(instance)->InitDeviceObjects();
    else if (file.kind == EFFECT_KIND_TRAIL)
        static_cast<CTrailEffect*>(instance)->Start();
}

// Only a trail has something to give up here, its segments. The instance and `started` are kept,
// so a later Restore still finds the trail.
void CBodyConditionEffect::Invalidate()
{
    if (!started || instance == nullptr)
        return;
    if (file.kind == EFFECT_KIND_TRAIL) {
        CTrailEffect* trail = static_cast<CTrailEffect*>(instance);
        if (g_pEffectManager != nullptr)
            for (CTrailSegment* s : trail->slots)
                if (s != nullptr)
                    g_pEffectManager->RemoveDeferred(s);
        trail->Stop();
    }
}

void CBodyConditionEffect::Delete()
{
    if (!started)
        return;
    DestroyInstance(file.kind, instance);
    instance = nullptr;
    started = 0;
}
