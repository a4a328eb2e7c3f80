/*
 * Frees a loaded model's frame tree and poses its frames from keys. Deleting a model deletes its
 * root, and each frame then frees its parts, children and siblings. Posing writes only the local
 * matrix of the target frame. Names are released with free, so they must come from malloc or its
 * relatives.
 */
#include "world/MeshRecords.h"

#include <cstdlib>
#include <cstring>

MeshFrame::MeshFrame()
{
    D3DXMatrixIdentity(&local);
    D3DXMatrixIdentity(&translation);
    D3DXMatrixIdentity(&rest);
    D3DXMatrixIdentity(&combined);
}

MeshFrame::~MeshFrame()
{
    while (firstPart) {
        MeshPart* next = firstPart->next;
        delete firstPart;
        firstPart = next;
    }
    // Siblings are deleted one after another rather than recursively, so a long sibling
    // list does not deepen the stack.
    delete firstChild;
    MeshFrame* s = sibling;
    while (s) {
        MeshFrame* nextSibling = s->sibling;
        // Cutting the link first stops this sibling's destructor from deleting the chain that the
        // loop still walks.
        s->sibling = nullptr;
        delete s;
        s = nextSibling;
    }
    std::free(name);
}

MeshFrame* MeshFrame::FindByName(const char* wanted)
{
    if (!wanted)
        return nullptr;
    for (MeshFrame* f = this; f; f = f->sibling) {
        if (f->name && std::strcmp(f->name, wanted) == 0)
            return f;
        if (f->firstChild)
            if (MeshFrame* found = f->firstChild->FindByName(wanted))
                return found;
    }
    return nullptr;
}

void MeshFrame::InsertChild(MeshFrame* child)
{
    if (!firstChild) {
        firstChild = child;
        return;
    }
    // With A, C, B in place, a fourth child D gives A, D, C, B.
    child->sibling = firstChild->sibling;
    firstChild->sibling = child;
}

void MeshFrame::Animate(float time)
{
    if (!target)
        return;
    if (!transformKeys.empty()) {
        const KeyPair p = ChooseKeyPair(transformKeys, time);
        // Matrix keys are not blended: the nearer one is copied, so a factor of 0.5 takes the
        // previous key and 0.6 the next.
        const TransformKey& key = transformKeys[p.factor > 0.5f ? p.next : p.previous];
        std::memcpy(&target->local, key.m, sizeof(key.m));
        return;
    }
    // Going on without keys would replace the target's local rotation and scale with a bare rest
    // translation.
    if (scalingKeys.empty() && rotationKeys.empty() && translationKeys.empty())
        return;
    D3DXMATRIX r, step;
    D3DXMatrixIdentity(&r);
    if (!scalingKeys.empty()) {
        const KeyPair p = ChooseKeyPair(scalingKeys, time);
        const ScalingKey& a = scalingKeys[p.previous];
        const ScalingKey& b = scalingKeys[p.next];
        const float f = p.factor;
        D3DXMatrixScaling(&step, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
        r *= step;
    }
    if (!rotationKeys.empty()) {
        const KeyPair p = ChooseKeyPair(rotationKeys, time);
        const RotationKey& a = rotationKeys[p.previous];
        const RotationKey& b = rotationKeys[p.next];
        D3DXQUATERNION qa(a.x, a.y, a.z, a.w), qb(b.x, b.y, b.z, b.w), q;
        D3DXQuaternionSlerp(&q, &qa, &qb, p.factor);
        // Negating w alone reverses the turn: a key of 90 degrees about z yields a matrix for -90
        // degrees.
        q.w = -q.w;
        D3DXMatrixRotationQuaternion(&step, &q);
        r *= step;
    }
    if (!translationKeys.empty()) {
        const KeyPair p = ChooseKeyPair(translationKeys, time);
        const TranslationKey& a = translationKeys[p.previous];
        const TranslationKey& b = translationKeys[p.next];
        const float f = p.factor;
        D3DXMatrixTranslation(&step, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    } else {
        // A frame that only turns or scales stays at its rest position.
        D3DXMatrixTranslation(&step, target->rest._41, target->rest._42, target->rest._43);
    }
    // Translation comes last, after scale and rotation, so the offset is neither scaled nor
    // turned.
    r *= step;
    target->local = r;
}

MeshPart::~MeshPart()
{
    if (drawnMesh)
        drawnMesh->Release();
    if (loadedMesh)
        loadedMesh->Release();
    if (skinInfo)
        skinInfo->Release();
    for (IDirect3DTexture9* t : textures)
        if (t)
            t->Release();
    std::free(name);
}

MeshModel::~MeshModel()
{
    delete root;
    std::free(name);
}

MeshView MeshViewOf(ID3DXMesh* mesh, const void* vertices, const void* indices)
{
    MeshView v;
    v.vertices = static_cast<const uint8_t*>(vertices);
    v.vertexCount = mesh->GetNumVertices();
    v.stride = mesh->GetNumBytesPerVertex();
    v.indices = indices;
    v.faceCount = mesh->GetNumFaces();
    v.indices32 = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    const DWORD fvf = mesh->GetFVF();
    // An untransformed position without blend weights is three floats, so the normal follows at
    // byte 12; other layouts get -1.
    v.normalOffset = ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ && (fvf & D3DFVF_NORMAL)) ? 12 : -1;
    return v;
}
