#pragma once
// CSkyDome: the sky of the current map. Four layers, each a mesh object of its own (day
// sky, night sky, day clouds, night clouds), blended by the scene's day value and kept
// centred on the camera at a size that follows the view distance. The dome's own mesh
// part never loads a model.
#include "world/MeshObject.h"

class CSkyDome : public CMeshObject {
public:
    CSkyDome();
    ~CSkyDome() override;

    // Loads the four layers of the current map; a layer whose file does not open is left
    // out until the next map load.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // Draws the layers; `dayValue` 1 full day, 0 full night. The caller restores Z test
    // and blending afterwards.
    void Draw();
    // The same picture drawn after the opaque ground: the layers go only where nothing was
    // drawn yet (depth test against the far plane, depth writes off). Leaves Z test on,
    // depth writes on, the caller's viewport, and blending on like `Draw`.
    void DrawBehindWorld();

    // The archive path of a layer: "%s.sky", "%sn.sky", "%s.cld" or "%sn.cld" of the map
    // name in the map folder.
    static std::string LayerPath(int layer, const char* mapName);

    CMeshObject* daySky = nullptr;
    CMeshObject* nightSky = nullptr;
    D3DXMATRIX domeMatrix;
    CMeshObject* dayClouds = nullptr;
    CMeshObject* nightClouds = nullptr;
    float cloudTime = 0.0f;

private:
    CMeshObject** Layer(int i);
    // Draws the four layers with the states `Draw` describes, the depth test as set.
    void DrawLayers();
};
