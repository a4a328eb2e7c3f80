#pragma once
// CMeshEffect: a running mesh effect (an explosion shell, a flash, a weapon glow): an
// effect mesh animated by time and texture frames, whose colour fades, pulses and may
// end the effect. Created by its effect record or by a mesh particle; drawn by the
// effect passes. Holds the mesh only by name: the manager's cache may free it between
// frames. Portable.
#include "world/EffectDefinition.h"
#include "world/EffectDevice.h"

class CBodyConditionEffect;

class CMeshEffect : public EffectDrawItem {
public:
    CMeshEffect();

    void Start();
    // Learns the frame count once the mesh is loaded.
    void InitDeviceObjects();
    void DeleteDeviceObjects() { deviceWord = 0; }
    // 0 when the effect has ended.
    int Tick(float dt);
    // Moves the animation window to start at t, keeping the time and maximum at their
    // distances from the minimum.
    void SetAnimationStart(float t);
    // The loaded mesh, or null (asking the manager to load it for the next frame).
    EffectMesh* Mesh() const;

    MeshEffectDefinition definition = {};
    int32_t frame = 0;
    int32_t frameCount = -1;    // -1 until the mesh is known
    float updateCountdown = 0.0f;
    float frameTimer = 0.0f;
    float animationTime = 0.0f;
    int32_t deviceWord = 0;
    float spinAngle = 0.0f;
    float spinTimer = 0.0f;
    float randomAngle[2] = {};
    char textureName[20] = {};  // drawn instead of the mesh's first texture when set
    float radius = 0.0f;
    CBodyConditionEffect* record = nullptr;
};
