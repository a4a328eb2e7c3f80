#pragma once
// What the effects read of the running application each frame: the camera, the game
// state, the frame rate and the options that thin effects out, plus the few questions
// the effect objects ask of the world (ground heights, the own craft). The application
// fills it before the world ticks; tests fill it by hand. Portable.
#include "world/Hook.h"
#include "units/VectorMath.h"

#include <cstdint>

class CObject3D;

struct EffectCamera {
    Vec3 eye;
    Vec3 view{0.0f, 0.0f, 1.0f};   // unit view direction
    Vec3 cross{1.0f, 0.0f, 0.0f};  // unit vector to the camera's side
    Vec3 up{0.0f, 1.0f, 0.0f};
    Mat4 viewMatrix = MatIdentity();
    Mat4 billboard = MatIdentity();  // MatBillboard(viewMatrix)
    int32_t firstPerson = 0;
};

// Answers of the world the effect objects need; null members answer "nothing there".
struct EffectWorldHooks {
    // Height of the ground under (x, z) by the terrain tile's two triangles: 1 and *y on a
    // hit, 0 inside the map without a hit, -1 outside the map.
    CHook<int(const Vec3& point, float* y)> groundBelow{"EffectWorld.groundBelow"};
    // The own craft's lock-on target position; false without a target.
    CHook<bool(Vec3* position)> lockOnTarget{"EffectWorld.lockOnTarget"};
    // Unit kind of an owner (the 0xF00 bits mark mounted turrets).
    CHook<uint32_t(const CObject3D* unit)> unitKindOf{"EffectWorld.unitKindOf"};
    // Item kind of an item record, -1 without one.
    CHook<int32_t(int32_t itemNumber)> itemKindOf{"EffectWorld.itemKindOf"};
    // True while the own craft's item store holds an item at that position.
    CHook<bool(int32_t position)> ownItemAt{"EffectWorld.ownItemAt"};
    // The effect number of the item record of a shown item of another character
    // (which = 0, 1, 2); 0 without one.
    CHook<int32_t(const CObject3D* unit, int which)> shownItemEffect{"EffectWorld.shownItemEffect"};
    // The unit's alpha (255 opaque) and whether it is shown; null: opaque and shown.
    CHook<int32_t(const CObject3D* unit)> unitAlpha{"EffectWorld.unitAlpha"};
    CHook<bool(const CObject3D* unit)> unitShown{"EffectWorld.unitShown"};
    // True while a character is in character mode (on foot in a city); null: never.
    CHook<bool(const CObject3D* unit)> inCharacterMode{"EffectWorld.inCharacterMode"};
    // The late walk's influence rule for a unit's item effects: false when the unit's
    // influence-restriction flag is set, its restriction word is not 0 and its influence
    // does not match the own craft's; null: always true.
    CHook<bool(const CObject3D* unit)> influenceAllows{"EffectWorld.influenceAllows"};
};

struct EffectContext {
    EffectCamera camera;
    int32_t gameState = 7;
    float elapsed = 0.0f;            // seconds of this frame
    float framesPerSecond = 60.0f;
    int32_t graphicsLevel = 1;       // 0 makes no record trails
    int32_t effectReduction = 0;     // the options' effect-reduction word
    int32_t backBufferWidth = 800;
    CObject3D* ownCraft = nullptr;
    int32_t weaponMode = 0;          // the own craft's weapon-mode byte
    float aimPointX = 0.0f;          // the own craft's aim point on screen
    EffectWorldHooks hooks;
};

extern EffectContext g_effectContext;

// The options ask for fewer effects and the frame rate has fallen below 20.
bool EffectsReduced();
// Record trails are made only at a graphics level above 0 and while effects are not reduced.
bool RecordTrailsAllowed();
