/*
 * Loads one mesh from an archive file, carries it through the device life cycle and draws it with
 * a caller's world matrix; a second part fills the scene's table of device hooks. Load must
 * succeed in selecting a model before Draw shows anything. The hooks read the global device and
 * camera at call time, so they may be bound before either exists and do nothing until then.
 */
#include "frontend/SelectStageMesh.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "world/GameCamera.h"
#include "world/MeshObject.h"

#include <cstring>
#include <memory>

namespace {

// The draw mode of the stage pieces: the mesh's first texture variant.
constexpr int kStageDrawMode = 2;

// Copies element by element, with no transpose, so both types must use the same row and column
// order.
D3DXMATRIX ToD3D(const Mat4& m)
{
    D3DXMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    return out;
}

}  // namespace

CSelectStageMeshD3D::CSelectStageMeshD3D() = default;

CSelectStageMeshD3D::~CSelectStageMeshD3D()
{
    // Inside a destructor this call resolves to this class's own version, which frees the mesh.
    DeleteDeviceObjects();
}

int32_t CSelectStageMeshD3D::Load(const char* path)
{
    // Frees an earlier mesh first, so loading twice neither leaks nor keeps the old model.
    DeleteDeviceObjects();
    auto archive = std::make_unique<CGameData>();
    // A file that cannot be read leaves an empty archive: the load fails and the mesh
    // draws nothing.
    archive->SetFile(path, 0, nullptr, 0, 1);
    // The mesh is owned through a raw pointer and stays allocated even when the load below fails;
    // DeleteDeviceObjects frees it.
    mesh = new CMeshObject(0);
    mesh->InitDeviceObjects();
    return mesh->LoadFromArchive(archive.get());
}

int32_t CSelectStageMeshD3D::RestoreDeviceObjects()
{
    return mesh ? mesh->RestoreDeviceObjects() : 0;
}

int32_t CSelectStageMeshD3D::InvalidateDeviceObjects()
{
    return mesh ? mesh->InvalidateDeviceObjects() : 0;
}

int32_t CSelectStageMeshD3D::DeleteDeviceObjects()
{
    if (mesh) {
        mesh->InvalidateDeviceObjects();
        mesh->DeleteDeviceObjects();
        delete mesh;
        // Null makes a repeated call harmless, as when the destructor runs after an explicit
        // delete.
        mesh = nullptr;
    }
    return 0;
}

void CSelectStageMeshD3D::Draw(const Mat4& world)
{
    if (!mesh || !mesh->selectedModel)
        return;
    mesh->worldMatrix = ToD3D(world);
    mesh->RenderModel(0, kStageDrawMode);
}

void BindSelectSceneDevice()
{
    g_selectSceneDevice.makeStageMesh = [] { return std::unique_ptr<CSelectStageMesh>(new CSelectStageMeshD3D); };
    g_selectSceneDevice.setStageRenderStates = [] {
        IDirect3DDevice9* dev = g_pD3DDevice;
        if (!dev)
            return;
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        dev->SetRenderState(D3DRS_ZENABLE, TRUE);
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        dev->SetTexture(0, nullptr);
    };
    // Goes through the game camera object, while setCamera below writes the two matrices straight
    // to the device.
    g_selectSceneDevice.setViewCamera = [](const Vec3& eye, const Vec3& lookAt, const Vec3& up, float fieldOfView,
                                           float aspect, float nearPlane, float farPlane) {
        if (!g_pGameCamera)
            return;
        g_pGameCamera->view.SetViewParams(D3DXVECTOR3(eye.x, eye.y, eye.z), D3DXVECTOR3(lookAt.x, lookAt.y, lookAt.z),
                                          D3DXVECTOR3(up.x, up.y, up.z));
        g_pGameCamera->view.SetProjParams(fieldOfView, aspect, nearPlane, farPlane);
    };
    g_selectSceneDevice.setCamera = [](const Mat4& view, const Mat4& projection) {
        IDirect3DDevice9* dev = g_pD3DDevice;
        if (!dev)
            return;
        const D3DXMATRIX v = ToD3D(view), p = ToD3D(projection);
        dev->SetTransform(D3DTS_VIEW, &v);
        dev->SetTransform(D3DTS_PROJECTION, &p);
    };
    const SelectSceneDeviceHooks& d = g_selectSceneDevice;
    CheckHooksBound(d.makeStageMesh, d.setStageRenderStates, d.setViewCamera, d.setCamera);
}
