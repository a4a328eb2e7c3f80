#pragma once
// A static thing placed on a map: built from its 112-byte record, filed by the terrain map
// into its lists or its 640-unit blocks, ticked while it is near. Holds its placement, its
// look-ups (info record and mesh), an optional name balloon and an optional body-condition
// effect set; the map-object mesh cache draws it.
#include "world/MapFormat.h"
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9math.h>

#include <cstdint>

class CBodyConditionEffectSet;
class CMapObjectMeshCache;
class CMeshObject;
class CTextBalloon;
struct MapObjectInfo;

class CMapObject : public CNodeBase {
public:
    explicit CMapObject(MapObjectRecord record);
    ~CMapObject() override;

    void Render() override;
    void Tick() override;
    virtual void RenderName();

    // The info kind byte, -1 without info.
    int InfoKind() const;
    // Replaces the effect set by the objectInfo entry of that name; none when it fails.
    void LoadEffectSet(const char* name);
    // ORs the two mask words into the effect set's conditions and the object's mask; does
    // nothing without an effect set.
    void AddBodyCondition(uint32_t low, uint32_t high);

    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 up{0, 1, 0};
    D3DXVECTOR3 forward{0, 0, 1};
    float animationTime = 0.0f;
    D3DXMATRIX worldMatrix;
    float screenX = 0.0f, screenY = 0.0f, screenDepth = 0.0f;
    float cameraDistance = 0.0f;
    D3DXVECTOR3 anchor{0, 0, 0};
    int32_t objectNumber = 0;
    const MapObjectInfo* info = nullptr;
    CMapObjectMeshCache* meshCache = nullptr;
    int32_t recordWord4 = 0;
    int32_t constructed = 0;
    int32_t blockX = 0, blockZ = 0;
    int32_t linkedObjectNumber = 0;
    uint8_t recordByte48 = 0;
    int32_t targetEventIndex = 0;
    int32_t eventFlag = 0;
    uint8_t eventType = 0;
    int16_t eventIndex = 0;
    int16_t recordWord68 = 0, recordWord70 = 0;
    // Event objects keep two more 16-bit words: word 68 is the number of the warp path an
    // object starts, word 70 the index of the building a type-9 entrance leads into.
    uint16_t PathNumber() const { return static_cast<uint16_t>(recordWord68); }
    uint16_t BuildingIndex() const { return static_cast<uint16_t>(recordWord70); }
    char name[40] = {};
    CTextBalloon* balloon = nullptr;    // the name balloon, also a child node
    int32_t isCompanion = 0;
    uint64_t bodyConditionMask = 0;
    CBodyConditionEffectSet* effectSet = nullptr;
    CMeshObject* mesh = nullptr;
};
