#pragma once
// World matrices of drawn effects: mesh effects (billboard, turned about the vertical
// only, or oriented by their record), mesh particles, sprites and billboard particles.
// Portable, so the device's draw routines and the native tests share them.
#include "units/VectorMath.h"

class CMeshEffect;
class CSpriteEffect;
class CParticle;
struct EffectCamera;

// The horizontal direction from the eye towards p; an eye straight above or below p
// (no horizontal part) gives (1, 0, 0).
Vec3 AxisModeFacing(const Vec3& eye, const Vec3& p);

// The world matrix of a mesh effect, or of a particle's mesh child when `particle` is set.
// The occlusion ray of an effect drawn without depth test: a left-handed look-at from the
// camera eye along the unit direction towards `at`, its up the camera's up made
// perpendicular to that direction, and the eye's distance to `at`. False (no test) when
// `at` is the eye or not finite.
bool OcclusionRay(const EffectCamera& camera, const Vec3& at, Mat4* pick, float* distance);

Mat4 MeshEffectWorld(const CMeshEffect& instance, const EffectCamera& camera, const CParticle* particle);

// The world matrix of a sprite: its size, facing the camera, at its record's point.
Mat4 SpriteEffectWorld(const CSpriteEffect& sprite, const EffectCamera& camera);

// The world matrix of a billboard particle.
Mat4 ParticleBillboardWorld(const CParticle& particle, bool hasRecord, const EffectCamera& camera);
