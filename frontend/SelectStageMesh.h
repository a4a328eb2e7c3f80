#pragma once
// The select stage's pieces on the device: a mesh object per one-entry archive, drawn
// with a world matrix; and the binding of the select scene's device hooks (stage meshes,
// render states, camera) that the client makes at start-up.
#include "frontend/CharacterSelectScene.h"

class CMeshObject;

class CSelectStageMeshD3D : public CSelectStageMesh
{
public:
    CSelectStageMeshD3D();
    ~CSelectStageMeshD3D() override;

    int32_t Load(const char* path) override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Draw(const Mat4& world) override;

    CMeshObject* mesh = nullptr;
};

// Fills g_selectSceneDevice with the Direct3D implementations.
void BindSelectSceneDevice();
