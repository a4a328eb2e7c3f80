/*
 * Turns the raw bytes of an archive entry into a definition block. GetEffectDefinitionFrom finds
 * the entry by name, DecodeEffectDefinition checks its length and copies the block, and
 * SecureBlock then repairs the names in the copy. The archive's own bytes stay unchanged.
 */
#include "world/EffectDefinition.h"

#include "core/services/GameData.h"

#include <cstring>

namespace {

void EndName(char* field)
{
    // A name that fills all 20 bytes loses its last character and keeps 19.
    field[EFFECT_NAME_SIZE - 1] = '\0';
}

void EndNames(char (*fields)[EFFECT_NAME_SIZE], int count)
{
    for (int i = 0; i < count; ++i)
        EndName(fields[i]);
}

// Ends every name of the copied block inside its field, and drops a mesh name that
// could reach outside the effect folder.
void SecureBlock(int kind, void* block)
{
    switch (kind) {
    case EFFECT_KIND_MESH: {
        MeshEffectDefinition* mesh = static_cast<MeshEffectDefinition*>(block);
        EndName(mesh->name);
        EndName(mesh->meshName);
        // The name must be ended first, because this check reads up to the terminator.
        if (!IsEffectMeshNameSafe(mesh->meshName))
            memset(mesh->meshName, 0, sizeof mesh->meshName);
        break;
    }
    case EFFECT_KIND_SPRITE: {
        SpriteEffectDefinition* sprite = static_cast<SpriteEffectDefinition*>(block);
        EndName(sprite->texture1);
        EndName(sprite->texture2);
        break;
    }
    case EFFECT_KIND_PARTICLES:
        EndNames(static_cast<ParticleEffectDefinition*>(block)->childNames, EFFECT_MAX_CHILDREN);
        break;
    case EFFECT_KIND_TRAIL:
        EndNames(static_cast<TrailEffectDefinition*>(block)->textures, EFFECT_MAX_TRAIL_TEXTURES);
        break;
    default:
        break;
    }
}

} // namespace

size_t EffectBlockSize(int kind)
{
    switch (kind) {
    case EFFECT_KIND_MESH: return sizeof(MeshEffectDefinition);
    case EFFECT_KIND_SPRITE: return sizeof(SpriteEffectDefinition);
    case EFFECT_KIND_PARTICLES: return sizeof(ParticleEffectDefinition);
    case EFFECT_KIND_TRAIL: return sizeof(TrailEffectDefinition);
    default: return 0;
    }
}

int DecodeEffectDefinition(const void* data, size_t size, int requestedKind, void* destination)
{
    const size_t block = EffectBlockSize(requestedKind);
    // A mesh request, for example, needs at least 12 + 172 = 184 bytes; a longer entry is accepted
    // and its tail ignored.
    if (block == 0 || !data || !destination || size < sizeof(EffectDefinitionHeader) + block)
        return EFFECT_KIND_NONE;
    EffectDefinitionHeader header;
    memcpy(&header, data, sizeof header);
    memcpy(destination, static_cast<const uint8_t*>(data) + sizeof header, block);
    SecureBlock(requestedKind, destination);
    // The stored kind may differ from the requested one, although the block was already copied as
    // the requested kind. Callers must compare the two before using the destination.
    return header.kind;
}

bool IsEffectMeshNameSafe(const char* name)
{
    if (!name)
        return false;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            return false;
        // Reading p[1] stays inside the string, since p[0] is not the terminator. A single dot, as
        // before an extension, passes.
        if (p[0] == '.' && p[1] == '.')
            return false;
    }
    return true;
}

CGameDataEntry* FindEffectArchiveEntry(CGameData* archive, const char* name)
{
    if (!archive || !name || !*name)
        return nullptr;
    // A wanted name shorter than 8 characters must match in full, because strncmp also compares
    // the terminator. The walk uses the archive's own cursor, so it moves any iteration already
    // under way there.
    for (CGameDataEntry* e = archive->GetFirstEntry(); e; e = archive->GetNextEntry())
        if (strncmp(name, e->name, 8) == 0)
            return e;
    return nullptr;
}

int GetEffectDefinitionFrom(CGameData* archive, const char* name, int requestedKind,
                            void* destination)
{
    if (EffectBlockSize(requestedKind) == 0)
        return EFFECT_KIND_NONE;
    const CGameDataEntry* entry = FindEffectArchiveEntry(archive, name);
    if (!entry || !entry->data)
        return EFFECT_KIND_NONE;
    return DecodeEffectDefinition(entry->data, entry->size, requestedKind, destination);
}
