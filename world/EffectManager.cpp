/*
 * Keeps the data that effects share: three archives read at device init, a slot cache of sprite
 * textures, a name cache of meshes and a set of sheet quads. A texture is loaded on the spot when
 * its name is first asked for, while a missing mesh is only queued and loaded by the next
 * UpdateCaches. That call also counts down to a sweep that drops entries whose use state is still
 * 2. Device objects are made and released through `device`, which must stay valid until the caches
 * are emptied, because with a null device the pointers are dropped without a release call.
 */
#include "world/EffectManager.h"

#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "world/EffectDefinition.h"
#include "world/SheetQuadLayout.h"

#include <cstring>

CEffectManager* g_pEffectManager = nullptr;

namespace {
const char kSpriteTexturePath[] = ".\\Res-Tex\\spreff.tex";
const char kDefinitionPath[] = ".\\Res-Eff\\effectInfo.inf";
const char kObjectInfoPath[] = ".\\Res-Eff\\objectInfo.inf";
const char kEffectFolder[] = ".\\Res-Eff\\";

// A whole archive read without a key; null when it cannot be read.
std::unique_ptr<CGameData> OpenArchive(const std::string& path)
{
    // The unique_ptr frees the archive object when SetFile fails, so callers get either a readable
    // archive or null.
    std::unique_ptr<CGameData> archive(new CGameData);
    if (!archive->SetFile(path.c_str(), 0, nullptr, 0, 1))
        return nullptr;
    return archive;
}
}  // namespace

CEffectManager::CEffectManager() : CLifecycleNode("CEffectManager")
{
    g_pEffectManager = this;
}

CEffectManager::~CEffectManager()
{
    ReleaseQuads();
    ReleaseTextures();
    ReleaseMeshes();
    // Cleared only while it still points here, so destroying an older manager leaves a newer one
    // registered.
    if (g_pEffectManager == this)
        g_pEffectManager = nullptr;
}

int32_t CEffectManager::InitDeviceObjects()
{
    // Failures are not reported: a missing archive leaves its lookups empty, so effects
    // that need it simply do not appear.
    LoadSpriteTextures((resourceRoot + kSpriteTexturePath).c_str());
    LoadDefinitions((resourceRoot + kDefinitionPath).c_str());
    LoadObjectInfo((resourceRoot + kObjectInfoPath).c_str());
    return CLifecycleNode::InitDeviceObjects();
}

int32_t CEffectManager::RestoreDeviceObjects()
{
    if (device != nullptr) {
        // Quads that already exist are kept, so a call after a failed one resumes at the first
        // missing buffer. On failure the base class step is not reached.
        for (int i = 0; i < kSheetQuads; ++i) {
            if (sheetQuads_[i] != nullptr)
                continue;
            SheetQuadVertex vertices[4];
            int columns = 1, rows = 1, frame = 0;
            GetSheetQuadFrame(i, &columns, &rows, &frame);
            BuildSheetQuadVertices(columns, rows, frame, vertices);
            sheetQuads_[i] = device->CreateVertexBuffer(vertices, sizeof(vertices));
            if (sheetQuads_[i] == nullptr)
                return -1;
        }
    }
    return CLifecycleNode::RestoreDeviceObjects();
}

int32_t CEffectManager::InvalidateDeviceObjects()
{
    // Only the quads go here; textures, meshes and archives stay until DeleteDeviceObjects.
    ReleaseQuads();
    return CLifecycleNode::InvalidateDeviceObjects();
}

int32_t CEffectManager::DeleteDeviceObjects()
{
    spriteTextures_.reset();
    definitions_.reset();
    objectInfo_.reset();
    ReleaseTextures();
    ReleaseMeshes();
    return CLifecycleNode::DeleteDeviceObjects();
}

bool CEffectManager::LoadObjectInfo(const char* path)
{
    // The assignment replaces the previous archive even when opening fails, so a failed reload
    // leaves lookups with no archive. The two loaders below behave the same way.
    objectInfo_ = OpenArchive(path);
    return objectInfo_ != nullptr;
}

bool CEffectManager::LoadDefinitions(const char* path)
{
    definitions_ = OpenArchive(path);
    return definitions_ != nullptr;
}

bool CEffectManager::LoadSpriteTextures(const char* path)
{
    spriteTextures_ = OpenArchive(path);
    return spriteTextures_ != nullptr;
}

CGameDataEntry* CEffectManager::FindObjectInfoEntry(const char* name)
{
    return FindEffectArchiveEntry(objectInfo_.get(), name);
}

CGameDataEntry* CEffectManager::FindDefinitionEntry(const char* name)
{
    return FindEffectArchiveEntry(definitions_.get(), name);
}

int CEffectManager::GetEffectDefinition(const char* name, int requestedKind, void* destination)
{
    return GetEffectDefinitionFrom(definitions_.get(), name, requestedKind, destination);
}

int CEffectManager::FindFreeTextureSlot() const
{
    // A slot counts as free by its null pointer, not by its state, and the lowest one wins.
    for (int i = 0; i < kTextureSlots; ++i)
        if (textures_[i] == nullptr)
            return i;
    return -1;
}

int CEffectManager::GetSpriteTexture(const char* name)
{
    if (name == nullptr || name[0] == '\0' || !spriteTextures_)
        return -1;
    auto found = textureMap_.find(name);
    if (found != textureMap_.end())
        return found->second;
    // Reached only for a name not in the cache. With all slots taken the answer is -1 until a
    // sweep frees one. The slot is written only after the texture exists, so a failure leaves it
    // free and the next request tries again.
    const int slot = FindFreeTextureSlot();
    if (slot < 0 || device == nullptr)
        return -1;
    CGameDataEntry* entry = FindEffectArchiveEntry(spriteTextures_.get(), name);
    if (entry == nullptr || entry->data == nullptr)
        return -1;
    void* texture = device->CreateTexture(entry->data, entry->size);
    if (texture == nullptr)
        return -1;
    textures_[slot] = texture;
    // State 2 means not used since the last sweep; UseTexture raises it to 3.
    textureStates_[slot] = 2;
    textureMap_[name] = slot;
    return slot;
}

void* CEffectManager::UseTexture(int slot)
{
    if (slot < 0 || slot >= kTextureSlots || textures_[slot] == nullptr)
        return nullptr;
    if (textureStates_[slot] == 2)
        textureStates_[slot] = 3;
    return textures_[slot];
}

EffectMesh* CEffectManager::GetMesh(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    auto found = meshes_.find(name);
    // A name whose load failed is never stored, so each later request queues it again.
    if (found != meshes_.end())
        return found->second;
    // Loading waits for the next frame's UpdateCaches, outside the draw.
    pendingMeshes_.push_back(name);
    return nullptr;
}

bool CEffectManager::HoldsMeshObject(const void* object) const
{
    if (object == nullptr)
        return false;
    for (const auto& kv : meshes_)
        if (kv.second != nullptr && kv.second->object == object)
            return true;
    return false;
}

void CEffectManager::LoadMesh(const std::string& name)
{
    // The same name may be queued several times before an update; the count check lets only the
    // first successful load through, which keeps an existing mesh from being overwritten and
    // leaked.
    if (name.empty() || meshes_.count(name) != 0 || device == nullptr)
        return;
    // Only names inside the effect folder load (the definitions' decoder already empties
    // others; names asked for directly are checked the same way).
    if (!IsEffectMeshNameSafe(name.c_str()))
        return;
    // The archive lives only for this call, so the device must have taken what it needs from it
    // when LoadMesh returns.
    std::unique_ptr<CGameData> archive =
        OpenArchive(resourceRoot + (effectFolder.empty() ? std::string(kEffectFolder) : effectFolder) + name);
    if (!archive)
        return;
    EffectMesh* mesh = new EffectMesh;
    if (!device->LoadMesh(archive.get(), mesh)) {
        delete mesh;
        return;
    }
    mesh->useState = 2;
    meshes_[name] = mesh;
}

void CEffectManager::UpdateCaches(float elapsed)
{
    std::vector<std::string> pending;
    // Swapping empties the member queue, so requests made after this start a fresh one.
    pending.swap(pendingMeshes_);
    for (const std::string& name : pending)
        LoadMesh(name);
    sweepCountdown_ -= elapsed;
    if (sweepCountdown_ > 0.0f)
        return;
    // Restarts at the full period and drops any overshoot: 0.01 s left and 0.03 s elapsed gives
    // -0.02, then 300 again.
    sweepCountdown_ = kSweepSeconds;
    for (int i = 0; i < kTextureSlots; ++i) {
        // A used texture survives one sweep and goes at the next if untouched: last used 10 s into
        // a period, it falls from 3 to 2 at 300 s and is released at 600 s. The else keeps both
        // steps from happening in one sweep.
        if (textureStates_[i] == 2) {
            for (auto it = textureMap_.begin(); it != textureMap_.end(); ++it)
                if (it->second == i) {
                    // The map is keyed by name, so the slot has to be searched for. Each slot has
                    // one name, and erasing invalidates the iterator, hence the break.
                    textureMap_.erase(it);
                    break;
                }
            if (device != nullptr && textures_[i] != nullptr)
                device->ReleaseTexture(textures_[i]);
            textures_[i] = nullptr;
            textureStates_[i] = 0;
        } else if (textureStates_[i] == 3) {
            textureStates_[i] = 2;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second->useState == 2) {
            if (device != nullptr)
                device->ReleaseMesh(it->second);
            delete it->second;
            // erase returns the next entry, so the loop advances itself only when nothing was
            // removed.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void CEffectManager::ReleaseTextures()
{
    for (int i = 0; i < kTextureSlots; ++i) {
        if (textures_[i] != nullptr && device != nullptr)
            device->ReleaseTexture(textures_[i]);
        textures_[i] = nullptr;
        textureStates_[i] = 0;
    }
    textureMap_.clear();
}

void CEffectManager::ReleaseMeshes()
{
    for (auto& kv : meshes_) {
        if (device != nullptr)
            device->ReleaseMesh(kv.second);
        delete kv.second;
    }
    meshes_.clear();
    // Queued names are dropped too, so an update after the release does not load meshes asked for
    // before it.
    pendingMeshes_.clear();
}

void CEffectManager::ReleaseQuads()
{
    for (void*& quad : sheetQuads_) {
        if (quad != nullptr && device != nullptr)
            device->ReleaseVertexBuffer(quad);
        // Nulling the pointer is what makes RestoreDeviceObjects build this quad again.
        quad = nullptr;
    }
}
