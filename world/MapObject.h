#pragma once
// A static thing placed on a map: built from its 112-byte record, filed by the terrain map
// into its lists or its 640-unit blocks, ticked while it is near. Holds its placement and
// its look-ups; its drawing, name balloon and effects come with the map-object work.
#include "world/MapFormat.h"
#include "world/NodeBase.h"

#include <d3dx9math.h>

#include <cstdint>

class CMapObjectMeshCache;
class CMeshObject;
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
    char name[40] = {};
    CNodeBase* balloon = nullptr;       // the name balloon comes with the interface work
    int32_t isCompanion = 0;
    uint64_t bodyConditionMask = 0;
    CNodeBase* effectSet = nullptr;     // body-condition effects come with the effect work
    CMeshObject* mesh = nullptr;
};
