/*
 * Builds the world matrices that place effects in the scene from a scale or size, the camera and,
 * where there is one, a condition record. Matrices act on row vectors: the left factor of
 * MatMultiply applies first and the translation sits in row 3. The camera-facing paths therefore
 * scale, turn to the camera, roll about the view direction, and write the position last with
 * SetTranslation, which replaces whatever the product left there. No state is kept between calls.
 */
#include "world/EffectPlacement.h"

#include <cmath>

#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/MeshEffect.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/SpriteEffect.h"

namespace {

Vec3 V(const float f[3]) { return Vec3(f[0], f[1], f[2]); }

// A missing record or condition gives the identity, so callers can transform by the result without
// a null check.
Mat4 ConditionMatrix(const CBodyConditionEffect* record)
{
    return record != nullptr && record->condition != nullptr ? record->condition->matrix : MatIdentity();
}

void SetTranslation(Mat4* m, const Vec3& t)
{
    m->m[3][0] = t.x;
    m->m[3][1] = t.y;
    m->m[3][2] = t.z;
}

Mat4 InverseLookAtLH(const Vec3& from, const Vec3& to, const Vec3& up)
{
    Mat4 inverse;
    MatInverse(MatLookAtLH(from, to, up), &inverse);
    return inverse;
}

}  // namespace

Vec3 AxisModeFacing(const Vec3& eye, const Vec3& p)
{
    // Eye (0, 10, 0) and p (3, 0, 4) flatten to (-3, 0, -4), which negated and normalised gives
    // (0.6, 0, 0.8).
    Vec3 away = eye - p;
    away.y = 0.0f;
    return Vec3Normalize(-away, Vec3(1.0f, 0.0f, 0.0f));
}

Mat4 MeshEffectWorld(const CMeshEffect& instance, const EffectCamera& cam, const CParticle* particle)
{
    const MeshEffectDefinition& d = instance.definition;
    const CBodyConditionEffect* record = instance.record;
    const Mat4 scale = MatScaling(d.scale);
    const Mat4 condition = ConditionMatrix(record);
    const Vec3 conditionPos(condition.m[3][0], condition.m[3][1], condition.m[3][2]);
    const bool billboard = record != nullptr && record->file.billboard;
    if (billboard && record->file.axisMode != 1) {
        // The rolls turn about cam.view in world space, so they must follow cam.billboard; put
        // before it, they would turn the mesh about an unrelated axis of its own.
        Mat4 b = MatMultiply(cam.billboard, MatRotationAxisOrIdentity(cam.view, record->file.angle));
        if (record->file.spinInterval > 0.0f)
            b = MatMultiply(b, MatRotationAxisOrIdentity(cam.view, instance.spinAngle));
        if (instance.randomAngle[0] != 0.0f)
            b = MatMultiply(b, MatRotationAxisOrIdentity(cam.view, instance.randomAngle[0]));
        Mat4 world = MatMultiply(scale, b);
        // Only the record's point passes through the condition matrix; the mesh takes no rotation
        // or scale from it.
        SetTranslation(&world, particle != nullptr ? particle->position
                                                   : Vec3TransformCoord(V(record->file.position), condition));
        return world;
    }
    if (billboard) {
        const Vec3 p = particle != nullptr ? particle->position : conditionPos;
        // The inverse look-at already carries p as its translation. With the scale on its left, p
        // itself is not scaled.
        return MatMultiply(scale, InverseLookAtLH(p, p + AxisModeFacing(cam.eye, p), Vec3(0.0f, 1.0f, 0.0f)));
    }
    Vec3 from, to(0.0f, 0.0f, 1.0f), up(0.0f, 1.0f, 0.0f);
    if (particle != nullptr) {
        const int facing = particle->system != nullptr ? particle->system->definition.drawFacing : 0;
        if (facing == 1) {
            to = record != nullptr ? V(record->file.direction) : Vec3(0, 0, 1);
            up = record != nullptr ? V(record->file.up) : Vec3(0, 1, 0);
        } else if (facing == 3) {
            to = particle->position - cam.view;
            up = cam.up;
        } else {
            to = particle->facing;
            up = particle->facingUp;
        }
    } else if (record != nullptr) {
        from = V(record->file.position);
        to = V(record->file.direction);
        up = V(record->file.up);
    }
    // A random turn replaces the direction and up chosen above, whether they came from the record
    // or the particle, but keeps the origin in from.
    if (instance.randomAngle[0] != 0.0f || instance.randomAngle[1] != 0.0f) {
        const Mat4 turn = MatMultiply(MatRotationAxis(Vec3(1, 0, 0), instance.randomAngle[0]),
                                      MatRotationAxis(Vec3(0, 0, 1), instance.randomAngle[1]));
        to = from + Vec3TransformNormal(Vec3(0, 0, 1), turn);
        up = Vec3TransformNormal(Vec3(0, 1, 0), turn);
    }
    // The scale follows the inverse look-at here, so it stretches the offset in from as well as
    // the mesh. The condition then adds its rotation without its translation: a particle supplies
    // its own position instead, and without a particle the condition's position is added back
    // after the product.
    Mat4 placed = condition;
    SetTranslation(&placed, particle != nullptr ? particle->position : Vec3());
    Mat4 world = MatMultiply(MatMultiply(InverseLookAtLH(from, to, up), scale), placed);
    if (particle == nullptr) {
        world.m[3][0] += conditionPos.x;
        world.m[3][1] += conditionPos.y;
        world.m[3][2] += conditionPos.z;
    }
    return world;
}

Mat4 SpriteEffectWorld(const CSpriteEffect& sprite, const EffectCamera& cam)
{
    const CBodyConditionEffect* record = sprite.record;
    Mat4 world = MatMultiply(MatScaling(sprite.definition.size), cam.billboard);
    if ((record != nullptr && record->file.spinStep > 0.0f) || sprite.spinAngle != 0.0f)
        world = MatMultiply(world, MatRotationAxisOrIdentity(cam.view, sprite.spinAngle));
    SetTranslation(&world, record != nullptr ? Vec3TransformCoord(V(record->file.position), ConditionMatrix(record))
                                             : Vec3());
    return world;
}

Mat4 ParticleBillboardWorld(const CParticle& p, bool hasRecord, const EffectCamera& cam)
{
    Mat4 world = MatMultiply(MatScaling(p.size), cam.billboard);
    // A spin left on a particle without a record is ignored, so it stays upright to the camera.
    if (hasRecord && p.billboardSpin != 0.0f)
        world = MatMultiply(world, MatRotationAxisOrIdentity(cam.view, p.billboardSpin));
    SetTranslation(&world, p.position);
    return world;
}

bool OcclusionRay(const EffectCamera& camera, const Vec3& at, Mat4* pick, float* distance)
{
    const Vec3 toward = at - camera.eye;
    const float d = Vec3Length(toward);
    // The negated comparison also rejects a NaN length, which d <= 0 would let through. On false,
    // pick and distance are left unwritten.
    if (!(d > 0.0f) || !std::isfinite(d))
        return false;
    const Vec3 dir = toward * (1.0f / d);
    Vec3 up = camera.up - dir * Vec3Dot(camera.up, dir);
    // With up and dir both (0, 1, 0) the subtraction leaves a zero vector. The cross product with
    // the camera's sideways axis still gives an up perpendicular to dir.
    if (!(Vec3Length(up) > 1e-6f))
        up = Vec3Cross(dir, camera.cross);  // looking straight along the camera's up
    up = Vec3Normalize(up, Vec3(0.0f, 1.0f, 0.0f));
    *pick = MatLookAtLH(camera.eye, camera.eye + dir, up);
    *distance = d;
    return true;
}
