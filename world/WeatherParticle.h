#pragma once
// A raindrop of the scene's weather: a billboarded drop that falls with growing speed and,
// when it has sunk into the ground, leaves a splash effect. Portable: the camera, the
// terrain and the effect holder come in through CWeatherParticle::world.
#include "world/Hook.h"
#include "units/VectorMath.h"
#include "world/NodeBase.h"

struct TerrainData;

// What the drops need of the running scene; unset members mean "not there".
struct WeatherParticleWorld {
    CHook<float()> frameTime{"WeatherWorld.frameTime"};
    // The game camera's eye point and up vector.
    CHook<void(Vec3* eye, Vec3* up)> camera{"WeatherWorld.camera"};
    // The current terrain grid, null without one (drops then die at once).
    CHook<const TerrainData*()> terrain{"WeatherWorld.terrain"};
    // Adds the splash effect of that number at a point to the application's effect root.
    CHook<void(int32_t effectNumber, const Vec3& at)> addEffect{"WeatherWorld.addEffect"};
};

class CWeatherParticle : public CNodeBase {
public:
    static WeatherParticleWorld world;

    CWeatherParticle(float x, float y, float z, float fallSpeed, float dx, float dy, float dz);

    void Tick() override;

    Mat4 worldMatrix = MatIdentity();
    Vec3 position;
    Vec3 direction;
    Vec3 up;
    int32_t word = 0;
    float speed = 0.0f;
};
