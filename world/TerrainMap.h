#pragma once
// The ground of the current map: the corner and tile grid, the water surface, the map's
// fixed objects in lists and 640-unit blocks, its extra lights and effect placements, the
// mini-map pictures and the terrain mesh. One at a time; the scene owns it and replaces it
// at every map change (on the map-loading thread, under the application lock).
#include "world/Hook.h"
#include "world/MapFormat.h"
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CGameData;
class CGameDataEntry;
class CTerrainQuadTree;
class CUiImage;
struct MapObjectInfo;

class CTerrainMap : public CNodeBase {
public:
    static constexpr int kWaterFrames = 40;

    // The main interface's maker of a map's sign boards; the load calls it when the main
    // interface exists.
    static CHook<void(int mapNumber)> createSignBoards;

    explicit CTerrainMap(MapListRecord record);
    // The water's vertex and index buffers (made at each restore, released at invalidate).
    int32_t CreateWaterBuffers();
    void ReleaseWaterBuffers();
    ~CTerrainMap() override;

    int32_t InitDeviceObjects() override;       // the load
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    virtual void AnimateWater(float elapsed);

    float GetGroundHeight(float x, float y, float z);
    // 1 with the height and the hit triangle's unit normal; the height as GetGroundHeight
    // gives it either way, the normal untouched on a miss.
    int GetGroundHeightAndNormal(const float point[3], float* height, float normal[3]);
    static int IntersectTriangle(const float origin[3], const float direction[3], const float c0[3],
                                 const float c1[3], const float c2[3], float* distance);
    void GetBlockWindow(float x, float z, float radius, int16_t window[4]);
    void RenderWaterPass();

    // The block (p, q), or null outside the block grid.
    CNodeBase* Block(int p, int q);
    // Sets `record` as the info of every map object of its number, wherever the object is
    // filed (blocks, object, water-pass, event and companion lists), so that objects placed
    // before the server answered their info are drawn from then on. Returns how many.
    int AttachMapObjectInfo(const MapObjectInfo* record);
    const TerrainData& Grid() const { return grid; }

    MapListRecord mapRecord;
    float widthUnits = 0.0f, depthUnits = 0.0f;
    int blockCountX = 0, blockCountZ = 0;
    TerrainData grid;                   // tiles and corners
    CNodeBase* blocks = nullptr;        // blockCountX x blockCountZ bare roots
    CNodeBase* objectList = nullptr;
    CNodeBase* waterPassList = nullptr;
    CNodeBase* eventList = nullptr;
    CNodeBase* eventCompanionList = nullptr;
    std::vector<WaterQuad> waterQuads;
    // Every water quad's four vertices in one buffer (quad (a, b) from 4 x (a x columns + b)),
    // and the frame's index list of the visible quads grouped by water frame, so that each
    // frame texture is one draw.
    IDirect3DVertexBuffer9* waterBuffer = nullptr;
    IDirect3DIndexBuffer9* waterIndices = nullptr;
    UINT waterIndexCapacity = 0;        // indices the index buffer holds
    std::vector<uint32_t> waterBuckets[kWaterFrames];
    // The index list of the last upload and its draw ranges: an unchanged frame list is
    // not written again (a lock waits for the device to catch up).
    std::vector<uint32_t> waterFrameIndices, waterUploadedIndices;
    bool waterUploadValid = false;
    IDirect3DTexture9* waterFrames[kWaterFrames] = {};
    int waterFramesLoaded = 0;
    float waterFrameTimer = 0.1f;
    uint8_t waterFrame = 0;
    D3DLIGHT9 lights[4] = {};
    std::map<int, MapEffectPlacement> effectTable;
    std::vector<MapZoneRecord> zoneRecords;
    CUiImage* mapImage = nullptr;
    CUiImage* mapImageC = nullptr;
    CGameDataEntry* mapImageEntry = nullptr;
    CGameDataEntry* mapImageCEntry = nullptr;
    int32_t hasMapImages = 0;
    IDirect3DTexture9* detailTexture = nullptr;
    CGameData* dataArchive = nullptr;
    CGameData* meshArchive = nullptr;
    CTerrainQuadTree* quadTree = nullptr;
    int mapNumber = 0;
    int32_t restrictedMap = 0;

private:
    int32_t LoadPictures(int map);
    int32_t LoadData(int map);
    void LoadMapObjects(int map);
    void LoadWaterFrames(int map);
    void LoadLights();
    void LoadOptionalEntries();
    void FileObject(CNodeBase* object, const MapObjectRecord& record, int map);
    void ReleaseWaterFrames();
    void DeleteLists();
};

extern CTerrainMap* g_pTerrainMap;
