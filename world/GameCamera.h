#pragma once
// The game camera: owns the view and projection of the world and places them for every way
// the player looks at it (following the own craft, free look, first person, the city base
// and the avatar orbit); shakes on demand and keeps a plane through the eye. The per-frame
// follow step is in CameraStep.cpp.
#include "core/services/ViewCamera.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9math.h>

#include <cstddef>
#include <cstdint>

class CGameCamera {
public:
    CGameCamera();
    virtual ~CGameCamera();
    CGameCamera(const CGameCamera&) = delete;
    CGameCamera& operator=(const CGameCamera&) = delete;

    // Whole views.
    void SetView(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float angle, float distance);
    void SetFollowView(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);
    void SetLookAt(D3DXVECTOR3 eye, D3DXVECTOR3 direction, D3DXVECTOR3 up);

    // Input.
    void SetYawOffset(int32_t delta);
    void AddPitch(int32_t delta);
    void Zoom(int32_t wheel);
    void TogglePersonView();
    void SetPersonView(int flag);
    void Shake();
    void StartCollisionJolt();
    void UpdateViewPlane();
    void ZoomCityView(int32_t wheel);
    void OrbitCityView(float dx, float dy);
    void OrbitAvatar(int busy1, int busy2, int busy3);
    void ApplyPendingTurn();
    void PitchAroundAvatar(float amount);
    void YawAroundAvatar(float amount);
    float GetObstructedDistance(const D3DXVECTOR3& from, const D3DXVECTOR3& to);

    // The per-frame follow step (states 7 and 8) and its ground clearance.
    void Tick();
    bool IsBelowGroundClearance(const D3DXVECTOR3& point);

    CViewCamera view;
    D3DXVECTOR3 idealEye{0, 0, 0};
    D3DXVECTOR3 idealLookAt{0, 0, 0};
    D3DXVECTOR3 orbitDirection{0, 0, 0};
    float targetDistance = 0.0f;
    float targetHeight = 30.0f;
    float yawOffset = 0.0f;
    float shakeAmplitude = 0.0f;
    uint8_t shakePattern = 0;
    uint8_t firstPerson = 0;
    D3DXVECTOR3 eye{0, 150, 0};
    D3DXVECTOR3 lookAt{0, 0, 0};
    float distance = 0.0f;
    float height = 30.0f;
    float pendingYaw = 0.0f;
    float pendingPitch = 0.0f;
    D3DXVECTOR3 lastEye{0, 0, 0};
    float baseHeight = 30.0f;
    float baseDistance = 0.0f;
    float baseYaw = 0.0f;
    int32_t freeLook = 0;
    float lookAtBlend = 0.0f;
    float followRate = 0.0f;
    D3DXPLANE viewPlane{0, 0, 0, 0};
    int32_t lookAtLagActive = 0;
    float lookAtLagTime = 0.0f;
    float orbitPitch = 0.0f;
    float orbitBasePitch = 0.0f;
    float obstructedDistance = 0.0f;
    // The main interface's view-mode label text ("1_ST" or "3_RD"): the interface points
    // these at its buffer while it exists; null means no label to write.
    char* viewModeLabel = nullptr;
    size_t viewModeLabelSize = 0;

private:
    D3DXVECTOR3 AvatarPivot() const;
    void Orbit(const D3DXVECTOR3& pivot);
};

extern CGameCamera* g_pGameCamera;

// Terrain height at the point's x and z for the camera: 0 outside the grid or on a miss,
// no water rule and no terrain flag.
float GetCameraGroundHeight(const D3DXVECTOR3& point);

// The frame time the camera steps with (the application's, 0 without one).
float CameraFrameTime();
