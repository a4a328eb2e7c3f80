// CMeshObject: construction, device lifecycle and model loading.
#include "world/MeshObject.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "interface/SystemMessageSink.h"
#include "world/XTemplates.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9xof.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Template identifiers of the `.x` objects the loader recognises.
const GUID kTidMesh = {0x3D82AB44, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const GUID kTidFrame = {0x3D82AB46, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const GUID kTidFrameTransformMatrix = {0xF6F23F41, 0x7686, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};
const GUID kTidAnimationSet = {0x3D82AB50, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const GUID kTidAnimation = {0x3D82AB4F, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const GUID kTidAnimationKey = {0x10DD46A8, 0x775B, 0x11CF, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};

// The cast to a signed 32-bit value makes these codes negative, which is what the FAILED tests and
// the "r < 0" style of check rely on. A positive value here would pass as success.
const int32_t kOutOfMemory = (int32_t)0x8007000E;
const int32_t kFail = (int32_t)0x80004005;
const int32_t kInvalidArg = (int32_t)0x80070057;
const DWORD kManagedMesh = 0x220;

// A failed type query counts as a mismatch, so LoadDataObject passes over an object whose type
// cannot be read instead of stopping the load.
bool IsType(ID3DXFileData* object, const GUID& wanted)
{
    GUID type;
    return SUCCEEDED(object->GetType(&type)) && IsEqualGUID(type, wanted);
}

// The object's name as an owned, zero-terminated copy; null when it has none. The name
// buffer is read bounded by the size the interface reports.
char* OwnedName(ID3DXFileData* object)
{
    SIZE_T size = 0;
    // The first call passes no buffer and only asks for the size. An unnamed object leaves here,
    // so callers must be ready for a null name.
    if (FAILED(object->GetName(nullptr, &size)) || size == 0)
        return nullptr;
    // One byte more than the reported size, zero-filled, keeps the text terminated even if the
    // interface fills every byte it announced.
    std::vector<char> buffer(size + 1, '\0');
    if (FAILED(object->GetName(buffer.data(), &size)))
        return nullptr;
    const std::string name = DecodeObjectName(buffer.data(), size);
    if (name.empty())
        return nullptr;
    // strdup allocates with malloc, so whoever takes the name must release it with free and not
    // delete, as LoadAnimationTrack does after its lookup.
    return strdup(name.c_str());
}

// Locks a data object's payload for one reader and unlocks it afterwards.
template <typename Fn>
int32_t WithPayload(ID3DXFileData* object, Fn fn)
{
    SIZE_T size = 0;
    const void* data = nullptr;
    const HRESULT hr = object->Lock(&size, &data);
    if (FAILED(hr))
        return hr;
    // The payload pointer is only good until the Unlock below, so fn has to copy whatever it wants
    // to keep. Its result is handed back unchanged; a failed lock returns before fn runs and needs
    // no unlock.
    const int32_t result = fn(static_cast<const uint8_t*>(data), (size_t)size);
    object->Unlock();
    return result;
}

void ReportTextureFailure()
{
    // A load can run without an application object or a message sink. The failure then goes
    // unannounced, but MakeTextures still returns its error code.
    if (g_pGameApp && g_pGameApp->messageSink)
        g_pGameApp->messageSink->AddMessage(
            "Object creation has been stopped due to a problem in loading a resource file.", 0xFFF6, 0,
            nullptr, 0);
}

}  // namespace

CMeshObject::CMeshObject() : CMeshObject(0) {}

// The kind steers drawing: with 0, parts use their own materials and can be culled by
// ChildVisible. With another value, every subset is drawn with the white material set up here.
// That material also serves subsets whose number lies beyond a part's material list.
CMeshObject::CMeshObject(uint8_t kindArg) : kind(kindArg)
{
    D3DXMatrixIdentity(&worldMatrix);
    std::memset(&material, 0, sizeof(material));
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    material.Specular = {1, 1, 1, 0};
    material.Power = 1.0f;
}

CMeshObject::~CMeshObject()
{
    // Only the entry copies go here. Models, textures and bone matrices are released by
    // DeleteDeviceObjects, which has to run before the object is destroyed.
    FreeEntryCopies();
}

int32_t CMeshObject::InitDeviceObjects()
{
    // Loading, drawing and picking test this pointer: LoadFromArchive refuses to work while it is
    // null, so this call must come before any load.
    device = g_pD3DDevice;
    return CNodeBase::InitDeviceObjects();
}

int32_t CMeshObject::RestoreDeviceObjects()
{
    return CNodeBase::RestoreDeviceObjects();
}

int32_t CMeshObject::InvalidateDeviceObjects()
{
    // The skinned copies are cloned as dynamic meshes, which live in the default pool, and
    // Direct3D 9 refuses to reset a device while such resources exist. SkinPart clones them again
    // at the next draw, so nothing has to be rebuilt on restore.
    for (MeshModel* m = modelList; m; m = m->next)
        ReleaseSkinnedCopies(m->root);
    return CNodeBase::InvalidateDeviceObjects();
}

int32_t CMeshObject::DeleteDeviceObjects()
{
    // These three point into the models deleted below, so they are cleared before the first delete
    // and never refer to freed memory.
    selectedModel = nullptr;
    selectedFrame = nullptr;
    rootPart = nullptr;
    while (modelList) {
        // The link is read before the delete because it is stored in the model being destroyed.
        MeshModel* next = modelList->next;
        delete modelList;
        modelList = next;
    }
    delete[] boneMatrices;
    boneMatrices = nullptr;
    // The count goes back to zero together with the array. The next load sizes the array from its
    // own parts and not from models that are gone.
    largestBoneCount = 0;
    if (textures) {
        for (uint32_t i = 0; i < textureCount; ++i)
            if (textures[i])
                textures[i]->Release();
        delete[] textures;
        textures = nullptr;
    }
    textureCount = 0;
    FreeEntryCopies();
    // The override is only forgotten, not released: this class takes no reference on it, so its
    // lifetime stays with whoever set it.
    overrideTexture = nullptr;
    return CNodeBase::DeleteDeviceObjects();
}

void CMeshObject::Render() { CNodeBase::Render(); }
void CMeshObject::Tick() { CNodeBase::Tick(); }

void CMeshObject::FreeEntryCopies()
{
    // Loading, device deletion and the destructor all come through here, so a repeated call must
    // find nothing to do. The pointer and count are reset below for that reason.
    if (!entryCopies)
        return;
    for (uint32_t i = 0; i < entryCopyCount; ++i)
        entryCopies[i].data = nullptr;  // the archive owns the data
    delete[] entryCopies;
    entryCopies = nullptr;
    entryCopyCount = 0;
}

void CMeshObject::ReleaseSkinnedCopies(MeshFrame* frame)
{
    for (; frame; frame = frame->sibling) {
        // Only skinned parts lose their drawn mesh, because they can clone it again from
        // loadedMesh. In an unskinned part drawnMesh is the only geometry there is, and releasing
        // it would leave nothing to draw.
        for (MeshPart* p = frame->firstPart; p; p = p->next)
            if (p->skinInfo && p->drawnMesh) {
                p->drawnMesh->Release();
                p->drawnMesh = nullptr;
            }
        // Siblings are walked by the loop and children by recursion, so the stack grows with the
        // depth of the tree and not with its width. A null child simply ends the walk.
        ReleaseSkinnedCopies(frame->firstChild);
    }
}

IDirect3DTexture9* CMeshObject::SwapTexture(IDirect3DTexture9* texture, uint32_t index)
{
    if (!textures)
        return nullptr;
    // The index wraps at 256, so 257 addresses slot 1. Slots count from 0 here, while the texture
    // numbers used in drawing count from 1.
    const uint32_t slot = index % 256;
    // Positions past the array would be outside the allocation: the array always holds
    // at least max(textureCount, 1) slots.
    if (slot >= (textureCount ? textureCount : 1u))
        return nullptr;
    // No reference count changes in the exchange. The array's reference passes to the caller with
    // the returned pointer, and the array takes over the reference of the new texture, which it
    // releases on the next load or on device deletion. Textures that parts looked up at load time
    // are not affected.
    IDirect3DTexture9* old = textures[slot];
    textures[slot] = texture;
    return old;
}

void CMeshObject::DeleteSelectedModel()
{
    if (!selectedModel)
        return;
    // Walking the address of each link instead of the models lets the head of the list be unlinked
    // like any other element, with no special case.
    for (MeshModel** link = &modelList; *link; link = &(*link)->next)
        if (*link == selectedModel) {
            *link = selectedModel->next;
            break;
        }
    delete selectedModel;
    selectedModel = nullptr;
}

void CMeshObject::SetProjection()
{
    if (!selectedModel || !device)
        return;
    D3DXMATRIX projection;
    // The angle is a quarter of pi, 45 degrees, with a square aspect. Both planes scale with the
    // model: a radius of 64 puts the near plane at 1 and the far plane at 12800. Their ratio is
    // therefore the same for every size, but the radius must be above zero.
    D3DXMatrixPerspectiveFovRH(&projection, 0.7853982f, 1.0f, selectedModel->radius / 64.0f,
                               selectedModel->radius * 200.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

// The first entry is the model file, so entries minus one textures are made: 5 entries give 4
// textures, with slot 0 filled from the second entry. CreateMeshPart relies on this shift by one
// when it matches names to slots.
int32_t CMeshObject::MakeTextures(CGameData* source, uint32_t entries)
{
    // Textures of an earlier load are released first: each load fills the array anew.
    if (textures) {
        for (uint32_t i = 0; i < textureCount; ++i)
            if (textures[i])
                textures[i]->Release();
        delete[] textures;
        textures = nullptr;
    }
    textureCount = 0;
    if (entries < 2) {
        // Without textures the array still gets one null slot while textureCount stays 0.
        // SwapTexture can then place a texture in slot 0 of a model that brought none.
        textures = new (std::nothrow) IDirect3DTexture9*[1]();
        return textures ? 0 : kOutOfMemory;
    }
    // More than 256 entries would overflow the byte count: the count is capped at 255.
    const uint32_t count = entries - 1 > 255 ? 255 : entries - 1;
    // The trailing parentheses set every slot to null. If a later texture fails, the release loops
    // can tell filled slots from empty ones.
    textures = new (std::nothrow) IDirect3DTexture9*[count]();
    if (!textures)
        return kOutOfMemory;
    // The count is set before the first texture is created, so the textures made before a failure
    // are still found and released later. The cap above keeps it within a byte: 300 entries end as
    // 255.
    textureCount = (uint8_t)count;
    CGameDataEntry* entry = source->GetFirstEntry();
    for (uint32_t t = 0; t < count; ++t) {
        // The step comes before the use, which skips the model file on the first pass. If the
        // archive ends early, entry stays null and the load fails instead of leaving a gap.
        entry = entry ? source->GetNextEntry() : nullptr;
        if (!entry || !entry->data ||
            FAILED(D3DXCreateTextureFromFileInMemoryEx(device, entry->data, entry->size, D3DX_DEFAULT,
                                                       D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                       D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                       nullptr, nullptr, &textures[t]))) {
            textures[t] = nullptr;
            ReportTextureFailure();
            return kFail;
        }
    }
    return 0;
}

// Loads the first entry as the model and the rest as its textures. The new model is built apart
// from the list, linked once its bones are resolved and selected once its bounds are known. A
// failure in parsing, linking or measuring leaves the earlier selected model in the list. The
// return value is 0 or a negative code.
int32_t CMeshObject::LoadFromArchive(CGameData* source)
{
    if (!source || !device)
        return kInvalidArg;
    MeshModel* model = new (std::nothrow) MeshModel();
    if (!model)
        return kOutOfMemory;
    // The root frame gives top-level meshes and matrices a parent to attach to, so LoadDataObject
    // never needs a case for a missing one.
    model->root = new (std::nothrow) MeshFrame();
    if (!model->root) {
        delete model;
        return kOutOfMemory;
    }
    archive = source;

    // Entry copies: names and sizes of every entry in name order.
    FreeEntryCopies();
    // An empty archive leaves copies at 0, which ends as a failure further down and not as an
    // empty model.
    const int count = source->GetEntryCount();
    uint32_t copies = 0;
    if (count > 0) {
        entryCopies = new (std::nothrow) CGameDataEntry[count];
        if (!entryCopies) {
            delete model;
            return kOutOfMemory;
        }
        entryCopyCount = (uint32_t)count;
        // The walk is bounded by both the entry count and the end of the list, so the array cannot
        // be overrun if the two disagree. copies holds the number actually filled.
        for (CGameDataEntry* e = source->GetFirstEntry(); e && copies < entryCopyCount; e = source->GetNextEntry()) {
            CGameDataEntry& c = entryCopies[copies++];
            c.word0 = e->word0;
            c.size = e->size;
            c.word2 = e->word2;
            // The whole fixed-size name field is copied and its last byte forced to zero, so the
            // later strcmp stops inside the field even when the source name fills it.
            std::memcpy(c.name, e->name, sizeof(c.name));
            c.name[sizeof(c.name) - 1] = '\0';
            c.data = e->data;
        }
    }

    int32_t result = 0;
    ID3DXFile* file = nullptr;
    ID3DXFileEnumObject* enumerator = nullptr;
    D3DXF_FILELOADMEMORY memory{};
    // Tells whether modelList holds the new model. The cleanup at the end deletes it only when
    // this is false.
    bool linked = false;
    if (copies == 0 || !entryCopies[0].data) {
        result = kFail;
    } else {
        memory.lpMemory = entryCopies[0].data;
        memory.dSize = entryCopies[0].size;
        // Order matters in this chain: the templates have to be registered before the enumeration
        // object is created, since the parser needs them to recognise the data. The textures have
        // to exist before any mesh is read, because CreateMeshPart picks them by entry name.
        result = D3DXFileCreate(&file);
        if (SUCCEEDED(result))
            result = file->RegisterTemplates(kStandardXTemplates, std::strlen(kStandardXTemplates));
        if (SUCCEEDED(result))
            result = file->RegisterTemplates(XSKINEXP_TEMPLATES, std::strlen(XSKINEXP_TEMPLATES));
        if (SUCCEEDED(result))
            result = file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &enumerator);
        if (SUCCEEDED(result))
            result = MakeTextures(source, copies);
        if (SUCCEEDED(result)) {
            SIZE_T children = 0;
            enumerator->GetChildren(&children);
            for (SIZE_T i = 0; i < children && SUCCEEDED(result); ++i) {
                ID3DXFileData* object = nullptr;
                if (FAILED(enumerator->GetChild(i, &object)))
                    break;
                result = LoadDataObject(object, model, kManagedMesh, model->root);
                // The loaders copy what they need out of the object and keep no pointer to it, so
                // it can be released after each round, whether the load succeeded or not.
                object->Release();
            }
        }
        // Bones are resolved only after the whole tree is built, since a mesh may name frames that
        // come later in the file.
        if (SUCCEEDED(result))
            result = LinkBoneMatrices(model->root, model);
        if (SUCCEEDED(result)) {
            MeshModel* previous = selectedModel;
            model->next = modelList;
            modelList = model;
            linked = true;
            result = ComputeBounds(model);
            if (SUCCEEDED(result)) {
                // The new model replaces the earlier selected one only once it is whole.
                if (previous) {
                    selectedModel = previous;
                    DeleteSelectedModel();
                }
                // Model, frame, part, radius and centre change together. The frame and part
                // pointers would otherwise still lead into the replaced model.
                selectedModel = model;
                selectedFrame = model->root;
                rootPart = model->root->firstPart;
                modelRadius = model->radius;
                modelCentre = model->centre;
                SetProjection();
                model->animationTime = 0.0f;
                D3DXMatrixTranslation(&model->root->local, -model->centre.x, -model->centre.y, -model->centre.z);
                model->root->rest = model->root->local;
            } else {
                // Bounds failed after linking: unlink the new model again, the earlier
                // one stays selected.
                modelList = model->next;
                linked = false;
            }
        }
    }

    // After the load the copies keep only names and sizes. The data belongs to the archive, and no
    // pointer to it is held beyond this call.
    for (uint32_t i = 0; i < entryCopyCount; ++i)
        entryCopies[i].data = nullptr;
    if (enumerator)
        enumerator->Release();
    if (file)
        file->Release();
    if (!linked)
        delete model;
    // This runs for all models in the list and also after a failed load. With both root matrices
    // at identity, worldMatrix alone places the object.
    for (MeshModel* m = modelList; m; m = m->next) {
        D3DXMatrixIdentity(&m->root->local);
        D3DXMatrixIdentity(&m->root->translation);
    }
    // Success codes other than 0 are folded into 0, so callers can compare with zero.
    return SUCCEEDED(result) ? 0 : result;
}

// Sends each object to the loader for its type and calls itself for the contents of a frame. Types
// it does not know return 0, so extra data in a file does no harm to the load.
int32_t CMeshObject::LoadDataObject(ID3DXFileData* object, MeshModel* model, DWORD options, MeshFrame* parent)
{
    if (IsType(object, kTidMesh))
        return CreateMeshPart(object, options, parent);
    if (IsType(object, kTidFrameTransformMatrix))
        return WithPayload(object, [&](const uint8_t* data, size_t size) {
            float m[16];
            const int32_t r = DecodeFrameMatrix(data, size, m);
            if (r == kXDataOk) {
                // The matrix belongs to the frame that encloses it, which is why it is written to
                // parent. If a frame holds several, the last one read wins. On a decoding error
                // both matrices keep their earlier values.
                std::memcpy(&parent->local, m, 64);
                std::memcpy(&parent->rest, m, 64);
            }
            return r;
        });
    if (IsType(object, kTidAnimationSet))
        return LoadAnimationGroup(object, model, options, parent);
    if (IsType(object, kTidAnimation))
        return LoadAnimationTrack(object, model, options, parent);
    if (!IsType(object, kTidFrame))
        return 0;
    MeshFrame* frame = new (std::nothrow) MeshFrame();
    if (!frame)
        return kOutOfMemory;
    frame->name = OwnedName(object);
    // The frame joins the tree before its children are read. If one of them fails, the frame is
    // already reachable from the model and needs no cleanup here.
    parent->InsertChild(frame);
    SIZE_T children = 0;
    object->GetChildren(&children);
    for (SIZE_T i = 0; i < children; ++i) {
        ID3DXFileData* child = nullptr;
        if (FAILED(object->GetChild(i, &child)))
            break;
        int32_t r = 0;
        // References are skipped in this walk, since following one would load the same object a
        // second time. Only LoadAnimationTrack gives them a meaning, as the frame to be moved.
        if (!child->IsReference())
            r = LoadDataObject(child, model, options, frame);
        child->Release();
        if (FAILED(r))
            return r;
    }
    return 0;
}

int32_t CMeshObject::CreateMeshPart(ID3DXFileData* object, DWORD options, MeshFrame* parent)
{
    // A mesh without vertices is dropped here: the mesh library refuses it with an error
    // other than its "no data" code.
    const int32_t hasVertices =
        WithPayload(object, [](const uint8_t* d, size_t s) { return MeshPayloadHasVertices(d, s) ? 1 : 0; });
    // Three outcomes share this value: 1 for a mesh with vertices, 0 for one without, and a
    // negative code if the payload could not be locked. Only the last stops the load.
    if (hasVertices == 0)
        return 0;
    if (FAILED(hasVertices))
        return hasVertices;
    MeshPart* part = new (std::nothrow) MeshPart();
    if (!part)
        return kOutOfMemory;
    part->name = OwnedName(object);
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD materialCount = 0;
    ID3DXSkinInfo* skin = nullptr;
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXLoadSkinMeshFromXof(object, options, device, &adjacency, &materials, nullptr,
                                         &materialCount, &skin, &mesh);
    if (hr == (HRESULT)0x88760B5A) {  // the mesh holds no data: dropped, loading goes on
        delete part;
        return 0;
    }
    if (FAILED(hr)) {
        delete part;
        return hr;
    }
    // From here on a failure must give back the library's objects. The mesh and skin are released
    // here only while the part does not hold them; once stored in the part they are left to its
    // deletion, which avoids a double release.
    auto fail = [&](int32_t code) {
        if (adjacency)
            adjacency->Release();
        if (materials)
            materials->Release();
        if (mesh && mesh != part->loadedMesh && mesh != part->drawnMesh)
            mesh->Release();
        if (skin && skin != part->skinInfo)
            skin->Release();
        delete part;
        return code;
    };
    // Adjacency holds three 32-bit words per triangle, so 10 faces need 30 words or 120 bytes. A
    // shorter buffer is ignored and the part's adjacency stays empty.
    if (adjacency) {
        const DWORD words = 3 * mesh->GetNumFaces();
        if (adjacency->GetBufferSize() >= words * 4) {
            part->adjacency.resize(words);
            std::memcpy(part->adjacency.data(), adjacency->GetBufferPointer(), words * 4);
        }
    }
    // A skin without bones is treated like no skin at all: the loaded mesh is drawn directly and
    // skinInfo stays null, which is how the other methods tell the two kinds of part apart.
    if (!skin || skin->GetNumBones() == 0) {
        part->drawnMesh = mesh;
        if (skin)
            skin->Release();
        skin = nullptr;
        part->subsetCount = materialCount;
    } else {
        const DWORD bones = skin->GetNumBones();
        // A skinned part keeps two meshes: loadedMesh is the unchanged source and drawnMesh the
        // copy that is overwritten at each draw. Skinning must always start from the source, or
        // deformations would add up from frame to frame.
        part->loadedMesh = mesh;
        part->skinInfo = skin;
        if (bones > largestBoneCount)
            largestBoneCount = bones;
        // The pointers stay null until LinkBoneMatrices fills them. Nothing may skin this part
        // before that step has succeeded.
        part->boneMatrixPointers.assign(bones, nullptr);
        part->boneOffsets.resize(bones);
        part->influences.resize(bones);
        for (DWORD b = 0; b < bones; ++b) {
            if (const D3DXMATRIX* offset = skin->GetBoneOffsetMatrix(b))
                part->boneOffsets[b] = *offset;
            else
                D3DXMatrixIdentity(&part->boneOffsets[b]);
            const DWORD n = skin->GetNumBoneInfluences(b);
            BoneInfluence& inf = part->influences[b];
            // Both arrays must have their full length before the call below, which writes n
            // indices and n weights straight into them. A bone without influences skips the call.
            inf.vertices.resize(n);
            inf.weights.resize(n);
            if (n && FAILED(skin->GetBoneInfluence(b, (DWORD*)inf.vertices.data(), inf.weights.data())))
                return fail(kFail);
        }
        // Comes after the loop because it counts bones per face from the influences, and after the
        // update of largestBoneCount because it sizes the shared matrix array from it.
        const int32_t r = PrepareSkinnedCopy(part);
        if (FAILED(r))
            return fail(r);
    }
    // The part owns both now. Clearing the locals marks the handover.
    mesh = nullptr;
    skin = nullptr;
    if (!materials || materialCount == 0) {
        D3DMATERIAL9 plain{};
        plain.Diffuse = {1, 1, 1, 0};
        plain.Ambient = plain.Diffuse;
        // One white material stands in, so subset 0 finds a material, while materialCount stays 0
        // to record that the file brought none.
        part->materials.assign(1, plain);
        part->textures.assign(1, nullptr);
        part->materialCount = 0;
    } else {
        const D3DXMATERIAL* list = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
        part->materialCount = materialCount;
        part->materials.resize(materialCount);
        part->textures.assign(materialCount, nullptr);
        for (DWORD i = 0; i < materialCount; ++i) {
            part->materials[i] = list[i].MatD3D;
            // Ambient colour is forced to white whatever the file says; only its alpha is kept.
            // Diffuse and the remaining values come through unchanged.
            part->materials[i].Ambient.r = part->materials[i].Ambient.g = part->materials[i].Ambient.b = 1.0f;
            const char* file = list[i].pTextureFilename;
            if (!file || !file[0])
                continue;
            // Entries 2 to N in name order; their names are at most 11 characters, so a
            // longer texture name matches none.
            for (uint32_t e = 1; e < entryCopyCount && e - 1 < textureCount; ++e)
                if (std::strcmp(entryCopies[e].name, file) == 0) {
                    // Entry 1 belongs to slot 0, as MakeTextures skipped the model file. The
                    // comparison is case-sensitive, and a name that matches nothing leaves the
                    // texture null without failing the load.
                    part->textures[i] = textures[e - 1];
                    // The part takes its own reference, so the array can be released or refilled
                    // without pulling the texture away from the part.
                    if (part->textures[i])
                        part->textures[i]->AddRef();
                    break;
                }
        }
    }
    if (adjacency)
        adjacency->Release();
    if (materials)
        materials->Release();
    // Parts are put in front, so they are drawn in the reverse of file order: meshes A then B
    // under one frame give the list B, A.
    part->next = parent->firstPart;
    parent->firstPart = part;
    return 0;
}

// Makes the writable copy of a skinned mesh, its subset table and the shared bone matrix array. It
// expects loadedMesh, the influences and largestBoneCount to be set, and replaces any earlier
// copy.
int32_t CMeshObject::PrepareSkinnedCopy(MeshPart* part)
{
    if (part->drawnMesh) {
        part->drawnMesh->Release();
        part->drawnMesh = nullptr;
    }
    delete[] boneMatrices;
    boneMatrices = nullptr;
    HRESULT hr = part->loadedMesh->CloneMeshFVF(D3DXMESH_DYNAMIC, part->loadedMesh->GetFVF(), device,
                                                &part->drawnMesh);
    if (FAILED(hr))
        return hr;
    DWORD length = 0;
    // The first call only asks for the number of ranges and the second fills the array. The number
    // of ranges becomes the part's subset count, in place of the material count used for unskinned
    // parts.
    hr = part->drawnMesh->GetAttributeTable(nullptr, &length);
    if (FAILED(hr))
        return hr;
    part->attributes.resize(length);
    if (length) {
        hr = part->drawnMesh->GetAttributeTable(part->attributes.data(), &length);
        if (FAILED(hr))
            return hr;
    }
    part->subsetCount = length;
    // The largest number of bones on one face, by the project's own count over the
    // loaded mesh's indices.
    void* vertices = nullptr;
    void* indices = nullptr;
    hr = part->loadedMesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices);
    if (FAILED(hr))
        return hr;
    hr = part->loadedMesh->LockIndexBuffer(D3DLOCK_READONLY, &indices);
    if (FAILED(hr)) {
        part->loadedMesh->UnlockVertexBuffer();
        return hr;
    }
    uint32_t most = 0;
    const bool counted = MaxFaceInfluences(MeshViewOf(part->loadedMesh, vertices, indices), part->influences, &most);
    // Both buffers are unlocked before the result is looked at, so a failed count does not leave
    // the mesh locked.
    part->loadedMesh->UnlockIndexBuffer();
    part->loadedMesh->UnlockVertexBuffer();
    if (!counted)
        return kFail;
    part->maxFaceInfluences = most;
    // All skinned parts share this one array, so it is sized for the largest: after parts with 20
    // and then 12 bones it still holds 20 matrices.
    boneMatrices = new (std::nothrow) D3DXMATRIX[largestBoneCount ? largestBoneCount : 1];
    return boneMatrices ? 0 : kOutOfMemory;
}

int32_t CMeshObject::LoadAnimationGroup(ID3DXFileData* object, MeshModel* model, DWORD options, MeshFrame* parent)
{
    MeshFrame* group = new (std::nothrow) MeshFrame();
    if (!group)
        return kOutOfMemory;
    // The group is a frame that only holds tracks together. It is not put on the model's animated
    // list; the tracks below it are, and SetAnimationTime reaches them directly.
    group->animation = 1;
    group->name = OwnedName(object);
    parent->InsertChild(group);
    SIZE_T children = 0;
    object->GetChildren(&children);
    for (SIZE_T i = 0; i < children; ++i) {
        ID3DXFileData* child = nullptr;
        if (FAILED(object->GetChild(i, &child)))
            break;
        int32_t r = 0;
        // Only animations defined in place are loaded; other children of a set are passed over
        // without an error.
        if (!child->IsReference() && IsType(child, kTidAnimation))
            r = LoadAnimationTrack(child, model, options, group);
        child->Release();
        if (FAILED(r))
            return r;
    }
    return 0;
}

int32_t CMeshObject::LoadAnimationTrack(ID3DXFileData* object, MeshModel* model, DWORD options, MeshFrame* parent)
{
    MeshFrame* track = new (std::nothrow) MeshFrame();
    if (!track)
        return kOutOfMemory;
    track->animation = 1;
    parent->InsertChild(track);
    // The track sits in two structures: the frame tree, and this list, which lets SetAnimationTime
    // visit the animated frames without searching the tree.
    track->nextAnimated = model->firstAnimated;
    model->firstAnimated = track;
    SIZE_T children = 0;
    object->GetChildren(&children);
    for (SIZE_T i = 0; i < children; ++i) {
        ID3DXFileData* child = nullptr;
        // A child the file interface counts but cannot hand out fails the track.
        if (FAILED(object->GetChild(i, &child)))
            return kInvalidArg;
        int32_t r = 0;
        if (child->IsReference()) {
            char* name = OwnedName(child);
            // The name is looked up at once in the tree built so far, so the target frame must
            // come before its animation in the file. An unnamed or unknown reference fails the
            // load, and so does a second one in the same track.
            MeshFrame* target = name ? model->root->FindByName(name) : nullptr;
            std::free(name);
            if (!IsType(child, kTidFrame) || track->target || !target)
                r = kInvalidArg;
            else
                track->target = target;
        } else if (IsType(child, kTidFrame)) {
            // A frame written out inside the animation becomes a child of the track and is loaded
            // with everything below it.
            r = LoadDataObject(child, model, options, track);
        } else if (IsType(child, kTidAnimationKey)) {
            r = WithPayload(child, [&](const uint8_t* data, size_t size) {
                XAnimationKeyBlock block;
                int32_t k = DecodeAnimationKeyBlock(data, size, &block);
                if (k != kXDataOk)
                    return k;
                switch (block.type) {
                case kXKeyRotation:
                    // Each kind of key may appear once per track. A second block of the same kind
                    // is refused instead of replacing or extending the first. The same check
                    // guards the other three kinds.
                    if (!track->rotationKeys.empty())
                        return kInvalidArg;
                    track->rotationKeys = std::move(block.rotation);
                    break;
                case kXKeyScale:
                    if (!track->scalingKeys.empty())
                        return kInvalidArg;
                    track->scalingKeys = std::move(block.scaling);
                    break;
                case kXKeyPosition:
                    if (!track->translationKeys.empty())
                        return kInvalidArg;
                    track->translationKeys = std::move(block.translation);
                    break;
                // Any type other than the three above is stored as transform keys.
                default:
                    if (!track->transformKeys.empty())
                        return kInvalidArg;
                    track->transformKeys = std::move(block.transform);
                }
                return 0;
            });
        }
        child->Release();
        if (FAILED(r))
            return r;
    }
    return 0;
}

// Gives each bone of each skinned part a pointer to the combined matrix of the frame with the same
// name. The pointer stays valid while the model lives, so SkinPart sees each new pose without
// linking again.
int32_t CMeshObject::LinkBoneMatrices(MeshFrame* frame, MeshModel* model)
{
    for (; frame; frame = frame->sibling) {
        for (MeshPart* p = frame->firstPart; p; p = p->next) {
            if (!p->skinInfo)
                continue;
            for (DWORD b = 0; b < p->boneMatrixPointers.size(); ++b) {
                // The search starts at the model's root and not at the current frame, because the
                // bones may sit in another branch than the mesh they move.
                MeshFrame* bone = model->root->FindByName(p->skinInfo->GetBoneName(b));
                // A bone that names no frame has no matrix to follow: the load fails
                // rather than leaving a null matrix for the draw.
                if (!bone)
                    return kInvalidArg;
                p->boneMatrixPointers[b] = &bone->combined;
            }
        }
        const int32_t r = LinkBoneMatrices(frame->firstChild, model);
        if (FAILED(r))
            return r;
    }
    return 0;
}

namespace {

// Pairs a part with its points, already moved into model space. ComputeBounds needs them twice:
// first for the centre, then for the distances from it.
struct BoundsPart {
    MeshPart* part;
    std::vector<D3DXVECTOR3> points;
};

int32_t CollectBounds(MeshFrame* frame, const D3DXMATRIX& parent, std::vector<BoundsPart>* out)
{
    for (; frame; frame = frame->sibling) {
        // With row vectors the left matrix applies first, so a point goes through its own frame
        // and then through the parents.
        const D3DXMATRIX m = frame->local * parent;
        for (MeshPart* p = frame->firstPart; p; p = p->next) {
            if (!p->drawnMesh)
                continue;
            ID3DXMesh* mesh = p->drawnMesh;
            void* data = nullptr;
            const HRESULT hr = mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
            if (FAILED(hr))
                return hr;
            const DWORD stride = D3DXGetFVFVertexSize(mesh->GetFVF());
            const DWORD count = mesh->GetNumVertices();
            BoundsPart bp{p, {}};
            // The position is taken from the first 12 bytes of each vertex, three floats. A
            // smaller stride gives no points at all, and the part ends with centre and radius
            // zero.
            for (DWORD v = 0; v < count && stride >= 12; ++v) {
                D3DXVECTOR3 pos;
                std::memcpy(&pos, static_cast<const uint8_t*>(data) + (size_t)v * stride, 12);
                // Vertices exactly at the mesh origin are left out, so they pull neither the
                // centre nor the radius. The test is made before the transform.
                if (pos.x == 0.0f && pos.y == 0.0f && pos.z == 0.0f)
                    continue;
                D3DXVECTOR3 moved;
                D3DXVec3TransformCoord(&moved, &pos, &m);
                bp.points.push_back(moved);
            }
            mesh->UnlockVertexBuffer();
            out->push_back(std::move(bp));
        }
        const int32_t r = CollectBounds(frame->firstChild, m, out);
        if (FAILED(r))
            return r;
    }
    return 0;
}

}  // namespace

int32_t CMeshObject::ComputeBounds(MeshModel* model)
{
    std::vector<BoundsPart> parts;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const int32_t r = CollectBounds(model->root, identity, &parts);
    if (FAILED(r))
        return r;
    float modelMax = 0.0f;
    for (BoundsPart& bp : parts) {
        // A part's centre is the average of its points, and its radius reaches the farthest one.
        // For points at x = 1 and x = 3 the centre is 2 and the part radius 1, while the model
        // radius is 3, as that is measured from the origin.
        D3DXVECTOR3 centre(0, 0, 0);
        for (const D3DXVECTOR3& p : bp.points)
            centre += p;
        if (!bp.points.empty())
            centre /= (float)bp.points.size();
        float partMax = 0.0f;
        for (const D3DXVECTOR3& p : bp.points) {
            // Squared lengths are compared throughout and the root is taken once at the end, which
            // gives the same maximum.
            modelMax = std::max(modelMax, D3DXVec3LengthSq(&p));
            const D3DXVECTOR3 d = p - centre;
            partMax = std::max(partMax, D3DXVec3LengthSq(&d));
        }
        bp.part->centre = centre;
        bp.part->radius = std::sqrt(partMax);
    }
    // The model's centre is fixed at the origin to match the way its radius was measured. The
    // offset that LoadFromArchive derives from it is therefore zero.
    model->centre = D3DXVECTOR3(0, 0, 0);
    model->radius = std::sqrt(modelMax);
    return 0;
}
