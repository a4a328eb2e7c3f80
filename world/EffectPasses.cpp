// The drawing side of the effect manager: once a frame the effect carriers are walked,
// their sets' effects are sorted into three passes by depth test and blending (drawn at
// once, deferred, late), and each instance is handed to the device's draw routine.
#include "world/EffectManager.h"

#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectObject.h"
#include "world/MeshEffect.h"
#include "world/Object3D.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/SkillEffectList.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"
#include "world/TrailSegment.h"

#include <algorithm>

namespace {

// The record an item of the deferred list belongs to.
const CBodyConditionEffect* RecordOf(const EffectDrawItem* item)
{
    // The tag must match the item's real class, since the casts are unchecked. Particles and trail
    // segments have no record of their own and reach it through their system or trail, giving null
    // when that link is null.
    switch (item->kindTag) {
    case 0: return static_cast<const CMeshEffect*>(item)->record;
    case 1: return static_cast<const CSpriteEffect*>(item)->record;
    case 2: {
        const CParticleSystem* system = static_cast<const CParticle*>(item)->system;
        return system != nullptr ? system->record : nullptr;
    }
    case 3: {
        const CTrailEffect* trail = static_cast<const CTrailSegment*>(item)->trail;
        return trail != nullptr ? trail->record : nullptr;
    }
    default: return nullptr;
    }
}

// The game states in which the deferred list is drawn. In any other state RenderDeferredEffects
// still empties it.
bool DeferredDrawState(int32_t state)
{
    return state == 1 || state == 3 || state == 4 || state == 7 || state == 8 || state == 9;
}

// Depth test and blending of an instance, by kind.
struct PassFlags {
    bool depthTest;
    bool blending;
    // Bounding radius for the view test in RenderSetPass.
    float radius;
};

// The instance arrives as a void pointer, so kind must name its exact class. Only a mesh has a
// blending switch; sprites, particles and trails count as blended. An unknown kind gets no flags
// and ends up drawn by neither pass.
PassFlags FlagsOf(int kind, void* instance)
{
    switch (kind) {
    case EFFECT_KIND_MESH: {
        const CMeshEffect* m = static_cast<const CMeshEffect*>(instance);
        return {m->definition.depthTest != 0, m->definition.alphaBlend != 0, m->radius};
    }
    case EFFECT_KIND_SPRITE: {
        const CSpriteEffect* s = static_cast<const CSpriteEffect*>(instance);
        return {s->definition.depthTest != 0, true, s->definition.size};
    }
    case EFFECT_KIND_PARTICLES: {
        const CParticleSystem* p = static_cast<const CParticleSystem*>(instance);
        return {p->definition.depthTest != 0, true, p->largestRadius};
    }
    case EFFECT_KIND_TRAIL: {
        const CTrailEffect* t = static_cast<const CTrailEffect*>(instance);
        return {t->definition.depthTest != 0, true, t->extent};
    }
    default: return {false, false, 0.0f};
    }
}

}  // namespace

// Two walks over the same carriers with the deferred list drawn in between. The first walk draws
// opaque meshes and queues blended effects that test depth, the queue is drawn over those meshes,
// and the late walk adds the effects without a depth test on top. Sets with alpha below 255 only
// gather in effectSetList on the way and wait for RenderTranslucentSets, so that must run after
// Render and before the next one clears the list.
void CEffectManager::Render()
{
    effectSetList->clear();
    deferred.clear();
    CollectEffects();
    RenderDeferredEffects();
    occlusionTest = 0;
    for (CarrierWalk walk : carrierWalks)
        walk(this, 1);
    WalkEffectObjects(1);
}

void CEffectManager::CollectEffects()
{
    // The registered carrier walks run before the effect objects, and deferred items are drawn in
    // the order they were queued, so this order carries over to the screen.
    for (CarrierWalk walk : carrierWalks)
        walk(this, 0);
    WalkEffectObjects(0);
}

void CEffectManager::VisitCarrierSet(CBodyConditionEffectSet* set, int lateWalk, int32_t alpha)
{
    if (set == nullptr)
        return;
    // A set at 254 or less is listed in whichever walk visits it and not drawn now; at 255 the
    // walk decides which pass it gets.
    if (alpha < 255) {
        effectSetList->emplace_back(set, alpha);
        return;
    }
    if (lateWalk)
        RenderLateEffects(set, 0, 255);
    else
        RenderEffectSet(set, 0, 255);
}

void CEffectManager::WalkEffectObjects(int lateWalk)
{
    if (effectRoot == nullptr)
        return;
    const EffectContext& ctx = g_effectContext;
    for (CNodeBase* n = effectRoot->firstChild; n != nullptr; n = n->next) {
        // The type test guards the cast below, and an object already ended is skipped even though
        // it is still linked in.
        if (n->objectType != kEffectObjectType || !n->alive)
            continue;
        CEffectObject* object = static_cast<CEffectObject*>(n);
        if (object->effectSet == nullptr)
            continue;
        CObject3D* owner = static_cast<CObject3D*>(object->parent);
        // Items on units of type 0 or 2 have visibility rules of their own. Those on other owners
        // go on through the tests below.
        if (owner != nullptr && IsItemEffectNumber(object->effectNumber) &&
            (owner->objectType == 0 || owner->objectType == 2)) {
            WalkItemEffect(object, owner, lateWalk);
            continue;
        }
        // Of the other effect objects only the own craft's mounts follow their owner's
        // alpha (other units' mounts are item effects, above).
        const bool ownCraftsObject = owner != nullptr && owner == ctx.ownCraft;
        // A missing hook counts as fully opaque, as it does in WalkItemEffect.
        const int32_t ownerAlpha =
            ownCraftsObject && ctx.hooks.unitAlpha != nullptr ? ctx.hooks.unitAlpha(owner) : 255;
        if (ownCraftsObject && ownerAlpha < 255 && IsMountEffectOfUnit(object, owner)) {
            // Listed in the first walk alone, and the late walk skips the object too, so this pair
            // is not doubled.
            if (!lateWalk)
                effectSetList->emplace_back(object->effectSet, ownerAlpha);
            continue;
        }
        // In first-person view only the own craft's weapons, its turret and the cockpit
        // marker are drawn of its effects.
        if (owner != nullptr && owner == ctx.ownCraft && ctx.camera.firstPerson) {
            const bool weapon = owner->mountObjects[kMountPrimary0] == object ||
                                owner->mountObjects[kMountPrimary1] == object ||
                                owner->mountObjects[kMountSecondary0] == object ||
                                owner->mountObjects[kMountSecondary1] == object ||
                                owner->mountObjects[kMountType1] == object;
            if (!weapon && object->effectNumber != 1100072)
                continue;
        }
        // Always 255: the fading mounts have left the loop by now, and the remaining effects do
        // not fade with their owner.
        VisitCarrierSet(object->effectSet, lateWalk, 255);
    }
}

void CEffectManager::WalkItemEffect(CEffectObject* object, CObject3D* owner, int lateWalk)
{
    const EffectWorldHooks& hooks = g_effectContext.hooks;
    const bool shown = hooks.unitShown == nullptr || hooks.unitShown(owner);
    // Character mode is settled before alpha, so worn gear is drawn at 255 however faded the unit
    // is.
    if (hooks.inCharacterMode != nullptr && hooks.inCharacterMode(owner)) {
        // On foot only the worn gear of mounts 6, 8 and 9 shows, in both walks through the
        // first pass (the late walk's depth-tested effects join the translucent pass's list).
        const bool worn = owner->mountObjects[kMountType6] == object || owner->mountObjects[kMountType8] == object ||
                          owner->mountObjects[kMountType9] == object;
        if (worn && shown)
            RenderEffectSet(object->effectSet, 0, 255);
        return;
    }
    const int32_t ownerAlpha = hooks.unitAlpha != nullptr ? hooks.unitAlpha(owner) : 255;
    if (ownerAlpha < 255 && IsMountEffectOfUnit(object, owner)) {
        effectSetList->emplace_back(object->effectSet, ownerAlpha);
        return;
    }
    if (!shown)
        return;
    // A unit whose body is not loaded shows none of its items, except the 78xxxxx group.
    if (owner->effectSet == nullptr && object->effectNumber / 100000 != 78)
        return;
    // Asked in the late walk alone, so a refusal hides the effects without a depth test while the
    // others have already been handled by the first walk.
    if (lateWalk && hooks.influenceAllows != nullptr && !hooks.influenceAllows(owner))
        return;
    VisitCarrierSet(object->effectSet, lateWalk, 255);
}

bool CEffectManager::IsMountEffectOfUnit(const CEffectObject* object, const CObject3D* unit)
{
    if (object == nullptr || unit == nullptr)
        return false;
    // The mounts whose effects fade with their unit. An object in none of them keeps its full
    // alpha.
    static const int kSlots[] = {kMountPrimary0, kMountPrimary1, kMountSecondary0, kMountSecondary1, kMountType1,
                                 kMountType7,    kMountType4,    kMountType6,      kMountType8,      kMountType9};
    // Compares pointers, and since object is not null here an empty mount cannot match.
    for (int slot : kSlots)
        if (unit->mountObjects[slot] == object)
            return true;
    return false;
}

void CEffectManager::VisitMapObjectSet(CBodyConditionEffectSet* set, const Vec3& position, float meshRadius,
                                       float viewDistance, int lateWalk)
{
    if (set == nullptr)
        return;
    const float distance = Vec3Length(position - g_effectContext.camera.eye);
    // The mesh radius is added so that a large object counts from its edge: with radius 20 and
    // view distance 500, a centre at 519 is visited and one at 520 is not.
    if (distance < meshRadius + viewDistance)
        VisitCarrierSet(set, lateWalk, 255);
}

void CEffectManager::VisitEventObjectSet(CBodyConditionEffectSet* set, const Vec3& centre, float meshRadius,
                                         int lateWalk)
{
    if (set == nullptr)
        return;
    // The whole object is tested against the view only for the late walk in state 7. In the first
    // walk RenderSetPass tests each effect by itself. Without a device nothing can be tested, so
    // the set is skipped.
    if (lateWalk && g_effectContext.gameState == 7 && (device == nullptr || !device->CheckSphere(centre, meshRadius)))
        return;
    VisitCarrierSet(set, lateWalk, 255);
}

void CEffectManager::VisitOwnCraftSets(const OwnCraftEffectSets& sets, int lateWalk)
{
    if (sets.characterMode)
        return;
    if (sets.body != nullptr) {
        // The late walk passes 255 and the first one the craft's alpha, so a faded body is listed
        // once. First-person view drops the body from the first walk only.
        if (lateWalk)
            VisitCarrierSet(sets.body, 1, 255);
        else if (!g_effectContext.camera.firstPerson)
            VisitCarrierSet(sets.body, 0, sets.alpha);
    }
    if (sets.skills != nullptr)
        for (const CSkillEffectList::Entry& entry : sets.skills->entries)
            VisitCarrierSet(entry.set, lateWalk, 255);
    for (CBodyConditionEffectSet* weapon : sets.weapons)
        VisitCarrierSet(weapon, lateWalk, 255);
}

void CEffectManager::VisitUnitSets(CBodyConditionEffectSet* body, const CSkillEffectList* skills, int32_t alpha,
                                   int lateWalk)
{
    // Body and skills share one alpha, so they fade together.
    VisitCarrierSet(body, lateWalk, alpha);
    if (skills != nullptr)
        for (const CSkillEffectList::Entry& entry : skills->entries)
            VisitCarrierSet(entry.set, lateWalk, alpha);
}

void CEffectManager::VisitSunSet(CBodyConditionEffectSet* set, int32_t weather, bool mapHasSun, int lateWalk)
{
    const int32_t state = g_effectContext.gameState;
    // The weather values are compared whole, not as bits: 2, 4 and 16 hide the sun, but 6 would
    // not.
    if (set == nullptr || (state != 7 && state != 8) || weather == 2 || weather == 4 || weather == 16 || !mapHasSun)
        return;
    VisitCarrierSet(set, lateWalk, 255);
}

// Sorts the running effects of one set. An opaque mesh is drawn at once in the first pass whatever
// its depth flag; a blended effect with a depth test is queued there; a blended effect without one
// waits for the late pass. No effect falls into two of these groups, so a set visited by both
// walks draws each one once.
void CEffectManager::RenderSetPass(CBodyConditionEffectSet* set, int translucent, int32_t alpha, bool late)
{
    if (set == nullptr)
        return;
    const bool openField = g_effectContext.gameState == 7;
    for (uint64_t key : set->activeKeys) {
        CBodyCondition* condition = set->FindCondition(key);
        if (condition == nullptr)
            continue;
        for (CBodyConditionEffect* record : condition->effects) {
            // The deferred drawing reads this value later to skip records at alpha 0. The late
            // pass leaves it alone, or it would overwrite the value given by the first.
            if (!late)
                record->alpha = alpha;
            void* instance = record->instance;
            // A record without an instance is not running.
            if (instance == nullptr)
                continue;
            const int kind = record->file.kind;
            const PassFlags flags = FlagsOf(kind, instance);
            if (openField) {
                const Mat4& m = condition->matrix;
                const float* p = record->file.position;
                // The record's position has its axes in another order: its third number is taken
                // from x and its first added to z. Position (1,2,3) on a matrix at (10,20,30)
                // gives the centre (7,22,31).
                const Vec3 centre(m.m[3][0] - p[2], m.m[3][1] + p[1], m.m[3][2] + p[0]);
                if (device == nullptr || !device->CheckSphere(centre, flags.radius))
                    continue;
            }
            // Outside state 7 the view test above is skipped, so the missing device must be caught
            // here before the draw calls.
            if (device == nullptr)
                continue;
            if (!late) {
                if (kind == EFFECT_KIND_MESH && !flags.blending) {
                    device->DrawMeshEffect(static_cast<CMeshEffect*>(instance), translucent, alpha);
                    continue;
                }
                if (!flags.depthTest)
                    continue;
                switch (kind) {
                case EFFECT_KIND_MESH:
                case EFFECT_KIND_SPRITE:
                    // The void pointer is first cast to its exact class and then to the base,
                    // because the base part may lie at a different address. Going straight to
                    // EffectDrawItem could give a wrong pointer.
                    deferred.push_back(static_cast<EffectDrawItem*>(
                        kind == EFFECT_KIND_MESH ? static_cast<EffectDrawItem*>(static_cast<CMeshEffect*>(instance))
                                                 : static_cast<EffectDrawItem*>(static_cast<CSpriteEffect*>(instance))));
                    break;
                case EFFECT_KIND_PARTICLES:
                    // Particles are queued one by one, not as a system, since the deferred drawing
                    // picks a routine for each and RemoveDeferred can take out a single one.
                    for (CParticle* particle : static_cast<CParticleSystem*>(instance)->particles)
                        deferred.push_back(particle);
                    break;
                case EFFECT_KIND_TRAIL:
                    for (CTrailSegment* segment : static_cast<CTrailEffect*>(instance)->slots)
                        if (segment != nullptr)
                            deferred.push_back(segment);
                    break;
                default:
                    break;
                }
            } else {
                if (flags.depthTest)
                    continue;
                switch (kind) {
                case EFFECT_KIND_MESH:
                    // Opaque meshes were drawn in the first pass already.
                    if (flags.blending)
                        device->DrawMeshEffect(static_cast<CMeshEffect*>(instance), translucent, alpha);
                    break;
                case EFFECT_KIND_SPRITE: device->DrawSprite(static_cast<CSpriteEffect*>(instance)); break;
                case EFFECT_KIND_PARTICLES: device->DrawParticleSystem(static_cast<CParticleSystem*>(instance)); break;
                case EFFECT_KIND_TRAIL: device->DrawTrail(static_cast<CTrailEffect*>(instance)); break;
                default: break;
                }
            }
        }
    }
}

void CEffectManager::RenderEffectSet(CBodyConditionEffectSet* set, int translucent, int32_t alpha)
{
    RenderSetPass(set, translucent, alpha, false);
}

void CEffectManager::RenderLateEffects(CBodyConditionEffectSet* set, int translucent, int32_t alpha)
{
    RenderSetPass(set, translucent, alpha, true);
}

// Both walks hand a translucent unit's sets over, so most pairs stand in the list twice:
// a pair drawn again would blend the same effects over themselves.
void CEffectManager::RenderTranslucentSets()
{
    // The search covers just the entries before i, so the first of equal pairs is drawn. The alpha
    // is part of the pair: in A/200, B/100, A/200 the third is skipped, but A/150 would be drawn
    // as well.
    for (size_t i = 0; i < effectSetList->size(); ++i) {
        const auto& pair = (*effectSetList)[i];
        if (std::find(effectSetList->begin(), effectSetList->begin() + static_cast<std::ptrdiff_t>(i), pair) !=
            effectSetList->begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        // The first pass again, now with the translucent flag and the unit's alpha for meshes. Its
        // depth-tested effects land in the deferred list, which is therefore drawn right after the
        // loop.
        RenderEffectSet(pair.first, 1, pair.second);
    }
    if (!deferred.empty())
        RenderDeferredEffects();
}

void CEffectManager::RenderDeferredEffects()
{
    if (deferred.empty())
        return;
    if (device != nullptr && DeferredDrawState(g_effectContext.gameState)) {
        for (EffectDrawItem* item : deferred) {
            const CBodyConditionEffect* record = RecordOf(item);
            // An item without a record is not skipped here; the particle case below tests its
            // system again before using it.
            if (record != nullptr && record->alpha == 0)
                continue;
            switch (item->kindTag) {
            // Drawn with the full 255, not the record's alpha, which serves here only to hide an
            // item at 0.
            case 0: device->DrawMeshEffect(static_cast<CMeshEffect*>(item), 0, 255); break;
            case 1: device->DrawSprite(static_cast<CSpriteEffect*>(item)); break;
            case 2: {
                CParticle* particle = static_cast<CParticle*>(item);
                CParticleSystem* system = particle->system;
                if (system == nullptr)
                    break;
                // Kind 0 draws the particle's mesh child and kind 1 a billboard; any other kind
                // draws nothing.
                if (system->definition.particleKind == 0)
                    device->DrawParticleMesh(particle->meshChild, particle);
                else if (system->definition.particleKind == 1)
                    device->DrawDeferredBillboard(system, particle);
                break;
            }
            case 3: device->DrawTrailSegment(static_cast<CTrailSegment*>(item)); break;
            default: break;
            }
        }
    }
    // Emptied even when nothing was drawn, so the raw pointers are not carried over to a later
    // frame.
    deferred.clear();
}

void CEffectManager::RemoveDeferred(const void* item)
{
    // The list does not own its items, so one that is about to be destroyed must be taken out
    // first or the next drawing would read freed memory. Addresses are compared, so the caller has
    // to pass the item's EffectDrawItem address. All entries with that address go.
    deferred.erase(std::remove(deferred.begin(), deferred.end(), item), deferred.end());
}
