// CMeshObject: animation, frame matrices, drawing with software skinning, and picks.
#include "world/MeshObject.h"

#include "core/app/GameApp.h"
#include "core/services/ViewFrustum.h"
#include "world/GameCamera.h"
#include "world/Scene.h"

#include <cstring>

void CMeshObject::SetAnimationTime(float seconds)
{
    for (MeshModel* m = modelList; m; m = m->next) {
        // Key times run at 160 units per second, so half a second becomes 80. Only the frames' own
        // matrices are prepared here; the combined ones follow in RenderModel, so the time has to
        // be set before drawing.
        m->animationTime = seconds * 160.0f;
        for (MeshFrame* f = m->firstAnimated; f; f = f->nextAnimated)
            f->Animate(m->animationTime);
    }
}

// Decides for a whole branch: a child refused here is skipped together with everything below it.
// The test uses the bounds of the child's first part only.
bool CMeshObject::ChildVisible(const MeshFrame* child) const
{
    // Culling applies only while scene objects are being drawn, to objects of kind 0 and to frames
    // that hold a part. A frame without parts has no sphere to test and must be passed so that its
    // children are reached.
    if (g_drawingSceneObjects != 1 || !child->firstPart || kind != 0)
        return true;
    const MeshPart* part = child->firstPart;
    D3DXVECTOR3 centre;
    // ComputeBounds left the centre in model space, with the frame matrices already applied, so
    // worldMatrix alone takes it into the world.
    D3DXVec3TransformCoord(&centre, &part->centre, &worldMatrix);
    if (g_pViewFrustum && !g_pViewFrustum->CheckSphere(centre.x, centre.y, centre.z, part->radius))
        return false;
    if (g_pGameCamera && g_pScene) {
        const D3DXVECTOR3 d = centre - g_pGameCamera->view.eye;
        // Measures to the near edge of the sphere: a centre 120 away with radius 30 counts as 90,
        // which is hidden at a view distance of 80 and shown at 100.
        if (D3DXVec3Length(&d) - part->radius > g_pScene->viewDistance)
            return false;
    }
    return true;
}

// Builds each matrix from the frame's own, its parent's and then the extra translation, parents
// first. Frames under a hidden child keep their old matrices, which is why RenderFrameTree repeats
// the same test before it descends.
void CMeshObject::CombineFrameMatrices(MeshFrame* frame, const D3DXMATRIX& parent)
{
    frame->combined = frame->local * parent;
    frame->combined = frame->combined * frame->translation;
    for (MeshFrame* c = frame->firstChild; c; c = c->sibling)
        if (ChildVisible(c))
            CombineFrameMatrices(c, frame->combined);
}

void CMeshObject::CombineFrameMatricesNear(MeshFrame* frame, const D3DXMATRIX& parent, const D3DXVECTOR3& point,
                                           float radius)
{
    frame->combined = frame->local * parent * frame->translation;
    for (MeshFrame* c = frame->firstChild; c; c = c->sibling) {
        if (c->firstPart) {
            D3DXVECTOR3 centre;
            D3DXVec3TransformCoord(&centre, &c->firstPart->centre, &worldMatrix);
            const D3DXVECTOR3 d = point - centre;
            // A branch is left out when the near edge of its sphere is not within the radius:
            // distance 50, part radius 10 and search radius 30 give 40, so it is skipped. Written
            // as a negation, the test also skips a distance that is not a number.
            if (!(D3DXVec3Length(&d) - c->firstPart->radius < radius))
                continue;
        }
        CombineFrameMatricesNear(c, frame->combined, point, radius);
    }
}

void CMeshObject::RenderModel(int32_t secondStage, int mode)
{
    // Kept in the object because RenderMeshPart reads it several calls further down.
    secondStageFlag = secondStage;
    if (!device)
        return;
    for (MeshModel* m = modelList; m; m = m->next) {
        // The matrices must be combined before the tree is drawn, since both the world transform
        // and the skinning read them. A part that fails stops the drawing of the remaining models
        // too.
        CombineFrameMatrices(m->root, worldMatrix);
        if (RenderFrameTree(m->root, mode) < 0)
            return;
    }
}

int32_t CMeshObject::RenderFrameTree(MeshFrame* frame, int mode)
{
    if (frame->firstPart) {
        device->SetTransform(D3DTS_WORLD, &frame->combined);
        for (MeshPart* p = frame->firstPart; p; p = p->next) {
            const int32_t r = RenderMeshPart(p, mode);
            if (r < 0)
                return r;
        }
    }
    for (MeshFrame* c = frame->firstChild; c; c = c->sibling)
        if (ChildVisible(c)) {
            const int32_t r = RenderFrameTree(c, mode);
            if (r < 0)
                return r;
        }
    return 0;
}

static IDirect3DTexture9* TextureNumber(IDirect3DTexture9** textures, uint8_t count, uint32_t number)
{
    // Texture numbers are 1-based; numbers the array does not hold give none.
    if (!textures || number < 1 || number > count)
        return nullptr;
    // Number 1 is slot 0, which MakeTextures filled from the archive's second entry.
    return textures[number - 1];
}

// Deforms loadedMesh into drawnMesh on the CPU for the current pose. It needs the bones linked and
// the frame matrices combined beforehand.
int32_t CMeshObject::SkinPart(MeshPart* part)
{
    // The offset takes a vertex into the bone's space and the combined matrix takes it on into the
    // world. The array is shared by all skinned parts, so it is filled anew for each one.
    for (size_t b = 0; b < part->boneOffsets.size(); ++b)
        boneMatrices[b] = part->boneOffsets[b] * *part->boneMatrixPointers[b];
    // The copy is missing after InvalidateDeviceObjects released it, and this is where it comes
    // back.
    if (!part->drawnMesh) {
        const HRESULT hr = part->loadedMesh->CloneMeshFVF(D3DXMESH_DYNAMIC, part->loadedMesh->GetFVF(), device,
                                                          &part->drawnMesh);
        if (FAILED(hr)) {
            part->drawnMesh = nullptr;
            return hr;
        }
    }
    void* src = nullptr;
    void* dst = nullptr;
    void* indices = nullptr;
    HRESULT hr = part->loadedMesh->LockVertexBuffer(D3DLOCK_READONLY, &src);
    if (FAILED(hr))
        return hr;
    hr = part->drawnMesh->LockVertexBuffer(0, &dst);
    if (FAILED(hr)) {
        part->loadedMesh->UnlockVertexBuffer();
        return hr;
    }
    MeshView view = MeshViewOf(part->loadedMesh, src, indices);
    // Skinning touches vertices only. The index buffer is not locked and its pointer is null, so
    // the view is given no faces to read.
    view.faceCount = 0;
    // Stride and vertex count must agree before anything is written, since the copy is filled by
    // the layout of the source. A mismatch is reported as an error after both buffers are
    // unlocked.
    const bool ok = part->drawnMesh->GetNumBytesPerVertex() == view.stride &&
                    part->drawnMesh->GetNumVertices() == view.vertexCount &&
                    SkinVertices(view, static_cast<uint8_t*>(dst), part->influences,
                                 reinterpret_cast<const float*>(boneMatrices), part->boneOffsets.size());
    part->drawnMesh->UnlockVertexBuffer();
    part->loadedMesh->UnlockVertexBuffer();
    return ok ? 0 : (int32_t)0x80004005;
}

int32_t CMeshObject::RenderMeshPart(MeshPart* part, int mode)
{
    if (part->skinInfo) {
        const int32_t r = SkinPart(part);
        if (r < 0)
            return r;
        // The combined bone matrices already contain worldMatrix, so the skinned vertices are in
        // world space. Any other world transform would move them twice.
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_WORLD, &identity);
        for (const D3DXATTRIBUTERANGE& range : part->attributes) {
            // The range's own identifier selects material and texture, not its position in the
            // table: ranges with identifiers 0 and 2 use materials 0 and 2.
            const DWORD id = range.AttribId;
            device->SetMaterial(kind != 0 || id >= part->materials.size() ? &material : &part->materials[id]);
            IDirect3DTexture9* t = id < part->textures.size() ? part->textures[id] : nullptr;
            if (!t && defaultTextureIndex >= 1)
                t = TextureNumber(textures, textureCount, defaultTextureIndex);
            // With neither an own nor a default texture the stage is left alone, so the texture
            // set before stays in effect.
            if (t || defaultTextureIndex >= 1)
                device->SetTexture(0, t);
            part->drawnMesh->DrawSubset(id);
        }
        return 0;
    }
    if (!part->drawnMesh)
        return 0;
    for (uint32_t i = 0; i < part->subsetCount; ++i) {
        device->SetMaterial(kind != 0 || i >= part->materials.size() ? &material : &part->materials[i]);
        IDirect3DTexture9* own = i < part->textures.size() ? part->textures[i] : nullptr;
        bool second = secondStageFlag != 0;
        // The override wins over every other choice and also turns off the second stage for this
        // subset.
        if (overrideTexture) {
            device->SetTexture(0, overrideTexture);
            second = false;
        } else if (mode == 1 || mode == 2) {
            if (g_pGameApp)
                g_pGameApp->modelVariantCount = (int)textureCount - 1;
            // The index wraps to 1, never 0, and stays below textureCount: with 3 textures it can
            // be 1 or 2, and 3 goes back to 1. This matches the count reported to the application,
            // textureCount minus one.
            if (variantIndex >= textureCount)
                variantIndex = 0;
            if (variantIndex == 0)
                variantIndex = 1;
            // Only subsets that have a texture of their own take the variant; the others keep
            // whatever the stage holds.
            if (own)
                device->SetTexture(0, TextureNumber(textures, textureCount, variantIndex));
        } else if (own) {
            device->SetTexture(0, own);
        } else if (defaultTextureIndex >= 1) {
            device->SetTexture(0, TextureNumber(textures, textureCount, defaultTextureIndex));
        }
        if (second)
            device->SetTexture(1, TextureNumber(textures, textureCount, 2));
        part->drawnMesh->DrawSubset(i);
    }
    return 0;
}

// The ray must be given in the mesh's own space. The result is true only for a real hit, so a
// failed lock and a miss look the same to the caller.
bool CMeshObject::IntersectMesh(ID3DXMesh* mesh, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                MeshRayHit* hit)
{
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices)))
        return false;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
        mesh->UnlockVertexBuffer();
        return false;
    }
    const bool ok = IntersectMeshRay(MeshViewOf(mesh, vertices, indices), &origin.x, &direction.x, hit);
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return ok && hit->hit;
}

bool CMeshObject::FaceNormalOf(ID3DXMesh* mesh, uint32_t face, const D3DXMATRIX& world, D3DXVECTOR3* out)
{
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices)))
        return false;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
        mesh->UnlockVertexBuffer();
        return false;
    }
    // The mesh's own stride and index size, not a fixed layout.
    const bool ok = FaceNormal(MeshViewOf(mesh, vertices, indices), face, &world._11, &out->x);
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return ok;
}

RayHit CMeshObject::IntersectMeshPart(MeshPart* part, const D3DXMATRIX& pick, int wantNormal)
{
    RayHit result;
    D3DXMATRIX world;
    // The world matrix is read back from the device, so the caller must have set it for this frame
    // first, as IntersectFrame does.
    device->GetTransform(D3DTS_WORLD, &world);
    if (part->skinInfo) {
        for (size_t b = 0; b < part->boneOffsets.size(); ++b)
            boneMatrices[b] = part->boneOffsets[b] * *part->boneMatrixPointers[b];
        D3DXMatrixIdentity(&world);
        device->SetTransform(D3DTS_WORLD, &world);
    }
    if (!part->drawnMesh)
        return result;
    const D3DXMATRIX m = world * pick;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &m))
        return result;
    // The inverse leads from pick space back to the mesh. Its fourth row is the pick origin and
    // its third row the pick z axis, both in mesh space. A matrix that cannot be inverted counts
    // as a miss.
    const D3DXVECTOR3 origin(inverse._41, inverse._42, inverse._43);
    const D3DXVECTOR3 direction(inverse._31, inverse._32, inverse._33);
    MeshRayHit hit;
    if (!IntersectMesh(part->drawnMesh, origin, direction, &hit))
        return result;
    lastHitFace = hit.face;
    lastHitU = hit.u;
    lastHitV = hit.v;
    lastHitDistance = hit.distance;
    result.distance = hit.distance;
    if (wantNormal)
        FaceNormalOf(part->drawnMesh, hit.face, world, &result.normal);
    return result;
}

RayHit CMeshObject::IntersectFrame(MeshFrame* frame, const D3DXMATRIX& pick, const D3DXVECTOR3& point, float radius,
                                   int wantNormal)
{
    RayHit best;
    if (frame->firstPart) {
        device->SetTransform(D3DTS_WORLD, &frame->combined);
        for (MeshPart* p = frame->firstPart; p; p = p->next) {
            const RayHit r = IntersectMeshPart(p, pick, wantNormal);
            // A miss returns an untouched RayHit, which is not nearer than another untouched one
            // and so never replaces best. On equal distances the first hit found is kept.
            if (r.distance < best.distance)
                best = r;
        }
    }
    for (MeshFrame* c = frame->firstChild; c; c = c->sibling) {
        if (c->firstPart) {
            D3DXVECTOR3 centre;
            D3DXVec3TransformCoord(&centre, &c->firstPart->centre, &worldMatrix);
            const D3DXVECTOR3 d = point - centre;
            // This is the test of CombineFrameMatricesNear, with the same point and radius.
            // Branches whose matrices were not refreshed there are thus not searched here either.
            if (!(D3DXVec3Length(&d) - c->firstPart->radius < radius))
                continue;
        }
        const RayHit r = IntersectFrame(c, pick, point, radius, wantNormal);
        if (r.distance < best.distance)
            best = r;
    }
    return best;
}

RayHit CMeshObject::IntersectRay(D3DXMATRIX pickMatrix, float x, float y, float z, float radius, int updateFrames,
                                 int wantNormal)
{
    RayHit best;
    if (!device)
        return best;
    const D3DXVECTOR3 point(x, y, z);
    for (MeshModel* m = modelList; m; m = m->next) {
        // Without the update the pick uses the matrices left by the last draw or pick, so they
        // must still fit the current pose.
        if (updateFrames)
            CombineFrameMatricesNear(m->root, worldMatrix, point, radius);
        const RayHit r = IntersectFrame(m->root, pickMatrix, point, radius, wantNormal);
        if (r.distance < best.distance)
            best = r;
    }
    return best;
}

// Turns a pixel into a ray and tests it against one part. The part must have a drawn mesh, and the
// device must hold the world matrix of its frame, which PickFrameAtScreen sets.
RayHit CMeshObject::PickMeshPartAtScreen(MeshPart* part, float x, float y)
{
    RayHit result;
    D3DXMATRIX projection, view, world;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_WORLD, &world);
    float width = 0.0f, height = 0.0f;
    if (g_pGameApp && g_pGameApp->backBufferDesc.Width) {
        width = (float)g_pGameApp->backBufferDesc.Width;
        height = (float)g_pGameApp->backBufferDesc.Height;
    } else {
        D3DVIEWPORT9 vp;
        device->GetViewport(&vp);
        width = (float)vp.Width;
        height = (float)vp.Height;
    }
    // Pixels become the range -1 to 1, with y turned over because screen rows count downwards. At
    // a width of 800, x = 400 gives 0 and x = 800 gives 1; dividing by the projection scale undoes
    // the field of view.
    const D3DXVECTOR3 d((2.0f * x / width - 1.0f) / projection._11, -((2.0f * y / height - 1.0f) / projection._22),
                        1.0f);
    const D3DXMATRIX wv = world * view;
    D3DXMATRIX n;
    if (!D3DXMatrixInverse(&n, nullptr, &wv))
        return result;
    D3DXVECTOR3 direction;
    // The direction is transformed without the translation. The origin, the camera's place in mesh
    // space, is exactly that translation row.
    D3DXVec3TransformNormal(&direction, &d, &n);
    const D3DXVECTOR3 origin(n._41, n._42, n._43);
    MeshRayHit hit;
    if (!IntersectMesh(part->drawnMesh, origin, direction, &hit))
        return result;
    lastHitFace = hit.face;
    lastHitU = hit.u;
    lastHitV = hit.v;
    lastHitDistance = hit.distance;
    result.distance = hit.distance;
    // The distance is used as a multiple of the unnormalised direction. That keeps it comparable
    // between frames of different scale, as each ray starts from the same view-space direction.
    const D3DXVECTOR3 local = origin + direction * hit.distance;
    D3DXVec3TransformCoord(&result.point, &local, &world);
    FaceNormalOf(part->drawnMesh, hit.face, world, &result.normal);
    return result;
}

RayHit CMeshObject::PickFrameAtScreen(MeshFrame* frame, float x, float y)
{
    RayHit best;
    if (frame->firstPart) {
        device->SetTransform(D3DTS_WORLD, &frame->combined);
        for (MeshPart* p = frame->firstPart; p && p->drawnMesh; p = p->next) {
            const RayHit r = PickMeshPartAtScreen(p, x, y);
            if (r.distance < best.distance)
                best = r;
        }
    }
    // All children are searched, without the distance test of IntersectFrame, as a screen pick has
    // no point or radius to limit it.
    for (MeshFrame* c = frame->firstChild; c; c = c->sibling) {
        const RayHit r = PickFrameAtScreen(c, x, y);
        if (r.distance < best.distance)
            best = r;
    }
    return best;
}

RayHit CMeshObject::PickAtScreen(float x, float y, int updateFrames)
{
    RayHit best;
    if (!device)
        return best;
    for (MeshModel* m = modelList; m; m = m->next) {
        // The update goes through the matrices in the same way as drawing does. Passing zero saves
        // that work when the last draw already left them current.
        if (updateFrames)
            CombineFrameMatrices(m->root, worldMatrix);
        const RayHit r = PickFrameAtScreen(m->root, x, y);
        if (r.distance < best.distance)
            best = r;
    }
    return best;
}
