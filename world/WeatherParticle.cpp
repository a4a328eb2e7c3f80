/*
 * Moves one drop per tick, turns its matrix to the camera and then tests it against the terrain.
 * The surroundings come through hooks shared by all drops, and without a frame time the drop
 * stands still. A drop ends by clearing its alive flag.
 */
#include "world/WeatherParticle.h"

#include "world/MapFormat.h"
#include "world/PoseMatrix.h"
#include "world/TerrainQueries.h"

WeatherParticleWorld CWeatherParticle::world;

namespace {
const int32_t kSplashEffect = 1100001;
} // namespace

CWeatherParticle::CWeatherParticle(float x, float y, float z, float fallSpeed, float dx, float dy, float dz)
    : position(x, y, z), direction(dx, dy, dz), speed(fallSpeed)
{
    // This vector is at right angles to the direction; for a direction along x it has no length,
    // and the z axis stands in.
    up = Vec3Normalize(Vec3(0.0f, -direction.z, direction.y), Vec3(0.0f, 0.0f, 1.0f));
    worldMatrix = MatPoseLookAtRH(position, position + direction, up);
}

void CWeatherParticle::Tick()
{
    const float dt = world.frameTime != nullptr ? world.frameTime() : 0.0f;
    // Falling faster and steeper.
    speed += 10.0f * dt;
    direction.y -= 10.0f * dt;
    // Renormalising shrinks the sideways part: (0.6, -0.8, 0) with dt 0.1 becomes (0.6, -1.8, 0),
    // then about (0.32, -0.95, 0).
    direction = Vec3Normalize(direction, Vec3(0.0f, -1.0f, 0.0f));
    position = position + direction * (speed * dt);
    // Always facing the camera.
    Vec3 eye = position + Vec3(0.0f, 0.0f, -1.0f), cameraUp(0.0f, 1.0f, 0.0f);
    if (world.camera != nullptr)
        world.camera(&eye, &cameraUp);
    worldMatrix = MatPoseLookAtRH(position, eye, cameraUp);

    const TerrainData* terrain = world.terrain != nullptr ? world.terrain() : nullptr;
    if (terrain == nullptr) {
        alive = 0;
        return;
    }
    float ground = 0.0f;
    const GroundHit hit = GroundOnGrid(*terrain, position.x, position.y, position.z, &ground, nullptr);
    if (hit == GroundHit::Outside) {
        alive = 0;
        return;
    }
    // Sunk 10 units or more into the ground: the drop ends in a splash.
    if (hit == GroundHit::Hit && position.y + 10.0f <= ground) {
        alive = 0;
        if (world.addEffect != nullptr)
            world.addEffect(kSplashEffect, Vec3(position.x, ground, position.z));
    }
}
