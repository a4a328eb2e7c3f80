/*
 * Loads one map from its archives, keeps it in step with the Direct3D device, answers height
 * queries and draws the ground and water. The constructor sizes the grid from the map record;
 * InitDeviceObjects then fills it in a fixed order, since objects, water quads and lights come
 * from what LoadData opened and decoded. Map objects end up in one of four lists or in a 640-unit
 * block. RestoreDeviceObjects builds the water buffers that RenderWaterPass draws from, and
 * InvalidateDeviceObjects drops them again. AnimateWater advances the frame counter that the water
 * draws read.
 */
#include "world/TerrainMap.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "core/services/GameData.h"
#include "core/services/ViewFrustum.h"
#include "frontend/TutorialManager.h"
#include "gamedata/InfoCache.h"
#include "interface/MainInterface.h"
#include "interface/UiImage.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/MonsterMeshCache.h"
#include "world/Scene.h"
#include "world/TerrainBlocking.h"
#include "world/TerrainQuadTree.h"
#include "world/TerrainQueries.h"
#include "world/WorldMaps.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Set by the constructor and cleared by the destructor, so it is null while no map exists.
CTerrainMap* g_pTerrainMap = nullptr;

namespace {

constexpr const char* kResourceErrorText = "Resource file error. Please close the program and reinstall.";
constexpr DWORD kWaterFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The member order is fixed by kWaterFvf: position, normal, then one texture coordinate pair, 32
// bytes in all. A field added or moved here needs the same change in the format flags and in
// CreateWaterBuffers.
struct WaterVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Handed to BuildWaterQuads as its source of numbers; the values run from 0 to RAND_MAX.
int RandomOffset()
{
    return std::rand();
}

// Diffuse and ambient at 1 let the light colours through unscaled. The value initialisation leaves
// specular, emissive and power at zero.
D3DMATERIAL9 WhiteMaterial()
{
    D3DMATERIAL9 m{};
    m.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    m.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    return m;
}

// The load, the fog and the height queries take their map number from the player's ship. Without a
// ship they work with map 0.
uint16_t OwnMap()
{
    return g_pPlayerShip != nullptr ? g_pPlayerShip->mapIndex : 0;
}

// A running tutorial holds the near objects still until its ship flies; with no tutorial, or a
// stopped one, they move freely.
bool WorldRuns()
{
    return g_pTutorialManager == nullptr || g_pTutorialManager->running == 0 || g_pTutorialManager->shipFlies == 1;
}

}  // namespace

CHook<void(int mapNumber)> CTerrainMap::createSignBoards{"TerrainMap.createSignBoards"};

// Negative tile counts become 0, so the array sizes below cannot wrap. A record of 256 x 256 tiles
// gives 10240 units a side, 16 x 16 blocks, 257 x 257 corners and 128 x 128 water quads. Objects,
// blocks and archives are left to InitDeviceObjects.
CTerrainMap::CTerrainMap(MapListRecord record) : mapRecord(record)
{
    const int tx = record.tileCountX > 0 ? record.tileCountX : 0;
    const int tz = record.tileCountZ > 0 ? record.tileCountZ : 0;
    widthUnits = float(tx) * 40.0f;
    depthUnits = float(tz) * 40.0f;
    // The factor is 1/640 and the cast cuts off the remainder: 20 tiles are 800 units and give one
    // block, 15 tiles are 600 units and give none.
    blockCountX = int(widthUnits * 0.0015625f);
    blockCountZ = int(depthUnits * 0.0015625f);
    grid.tileCountX = tx;
    grid.tileCountZ = tz;
    grid.tiles.assign(size_t(tx) * size_t(tz), TerrainTile{});
    // Corners enclose the tiles, so each direction has one more corner than it has tiles.
    grid.vertices.assign(size_t(tx + 1) * size_t(tz + 1), TerrainVertex{});
    // A water quad covers 2 x 2 tiles; an odd last row or column of tiles gets no quad.
    waterQuads.assign(size_t(tx / 2) * size_t(tz / 2), WaterQuad{0, 0, 0});
    objectList = new CNodeBase;
    waterPassList = new CNodeBase;
    eventList = new CNodeBase;
    eventCompanionList = new CNodeBase;
    waterFrameTimer = 0.1f;
    waterFrame = 0;
    g_pTerrainMap = this;
    // The published pointer is the address of the member, so what LoadData decodes into the grid
    // shows through it without publishing again.
    PublishTerrainGrid(&grid);
}

CTerrainMap::~CTerrainMap()
{
    PublishTerrainGrid(nullptr);
    ReleaseWaterFrames();
    ReleaseWaterBuffers();
    DeleteLists();
    delete[] blocks;
    blocks = nullptr;
    delete dataArchive;
    delete meshArchive;
    // The pictures go before the entries whose bytes they were given in LoadPictures.
    delete mapImage;
    delete mapImageC;
    delete mapImageEntry;
    delete mapImageCEntry;
    delete quadTree;
    if (detailTexture != nullptr)
        detailTexture->Release();
    // The global is cleared only while it still names this map, so a newer map that has already
    // put itself there keeps its place.
    if (g_pTerrainMap == this)
        g_pTerrainMap = nullptr;
}

// Works through the addresses of the members so that each pointer becomes null.
// DeleteDeviceObjects and the destructor both call this, and the second call then deletes nothing.
void CTerrainMap::DeleteLists()
{
    for (CNodeBase** list : {&eventList, &objectList, &waterPassList, &eventCompanionList}) {
        delete *list;
        *list = nullptr;
    }
}

// Blocks lie with q running fastest: with 16 blocks along z, block (2, 3) is element 2 x 16 + 3 =
// 35. The null answer also covers maps too small for a block and the time after
// DeleteDeviceObjects.
CNodeBase* CTerrainMap::Block(int p, int q)
{
    if (blocks == nullptr || p < 0 || q < 0 || p >= blockCountX || q >= blockCountZ)
        return nullptr;
    return &blocks[size_t(p) * blockCountZ + q];
}

// Walks the direct children of each root and stores the pointer itself, so the record has to
// outlive the objects it is attached to. A null record attaches nothing and gives 0.
int CTerrainMap::AttachMapObjectInfo(const MapObjectInfo* record)
{
    if (record == nullptr)
        return 0;
    int attached = 0;
    auto attach = [&](CNodeBase* list) {
        for (CNodeBase* node = list != nullptr ? list->firstChild : nullptr; node != nullptr; node = node->next) {
            // The cast holds because FileObject and LoadMapObjects put nothing but CMapObject
            // nodes under these roots.
            CMapObject* object = static_cast<CMapObject*>(node);
            if (uint32_t(object->objectNumber) == record->objectNumber) {
                object->info = record;
                ++attached;
            }
        }
    };
    for (int p = 0; p < blockCountX; ++p)
        for (int q = 0; q < blockCountZ; ++q)
            attach(Block(p, q));
    for (CNodeBase* list : {objectList, waterPassList, eventList, eventCompanionList})
        attach(list);
    return attached;
}

// ---- Load ------------------------------------------------------------------------------

int32_t CTerrainMap::InitDeviceObjects()
{
    // The step order matters. LoadData must come before the objects, the water quads and the
    // lights, which read its grid or archive, and the tutorial must have started before the
    // objects add its checkpoints. A failure return leaves the parts loaded so far in the members,
    // where DeleteDeviceObjects and the destructor find them.
    CGameApp* app = g_pGameApp;
    if (app == nullptr)
        return E_FAIL;
    const int map = OwnMap();
    const bool hasTerrain = MapHasTerrain(uint16_t(map), GameMaps()) != 0;

    // 1. The ground images.
    if (hasTerrain) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.map", map);
        char path[256] = {};
        app->LoadResourcePath(path, sizeof path, 2, name);
        if (path[0] == '\0')
            return E_FAIL;
        meshArchive = new CGameData;
        // An archive that does not open is not fatal: meshArchive goes back to null and step 15
        // then builds no mesh. An empty path, tested above, does refuse the map.
        if (!meshArchive->SetFile(path, 0, nullptr, 0, 1)) {
            delete meshArchive;
            meshArchive = nullptr;
        }
    }
    // 2. The detail texture and the mini-map pictures.
    if (LoadPictures(map) < 0)
        return E_FAIL;
    // 3. Map number, sign boards, the restricted-map flag; the whole load runs under the
    // application lock, so the boards and the flag change under it.
    mapNumber = map;
    if (g_pMainInterface != nullptr && createSignBoards != nullptr)
        createSignBoards(map);
    restrictedMap = (map == 1001 || map == 1002) ? 1 : 0;
    app->restrictedMap = restrictedMap;
    // 4 to 7. The data archive, the terrain entry, the water correction, the blocks.
    if (LoadData(map) < 0)
        return E_FAIL;
    // 8. A running tutorial stops; map 8001 starts it (its checkpoints come with step 9).
    if (g_pTutorialManager != nullptr) {
        // Stopping comes first, so entering map 8001 during a running tutorial starts it afresh.
        if (g_pTutorialManager->running)
            g_pTutorialManager->Stop();
        if (map == 8001)
            g_pTutorialManager->Start();
    }
    // 9. The map objects.
    LoadMapObjects(map);
    // LoadMapObjects returns nothing; a failure while an object is made reaches the load only
    // through this flag.
    if (app->fatalPending)
        return E_FAIL;
    // 10 and 11. Water frames and quads.
    LoadWaterFrames(map);
    // Needs the grid after ApplyWaterCorrection, which LoadData has run by now.
    waterQuads = BuildWaterQuads(grid, mapRecord.waterLevel, RandomOffset);
    // 12 to 14. Lights, effect placements, zone records.
    LoadLights();
    LoadOptionalEntries();
    // 15. The terrain mesh: built for 256 x 256 grids only, so it never reads past the
    // corner array of a smaller map.
    if (hasTerrain && meshArchive != nullptr && grid.tileCountX == 256 && grid.tileCountZ == 256) {
        quadTree = new CTerrainQuadTree(256);
        quadTree->Build();
        // A mesh that fails here does not refuse the map: quadTree becomes null and Render draws
        // no ground.
        if (quadTree->InitDeviceObjects() < 0) {
            delete quadTree;
            quadTree = nullptr;
        }
    }
    // 16.
    return CNodeBase::InitDeviceObjects();
}

// Looks up three entries by name; for map 1001 they are "1001d" for the detail texture, "1001" and
// "1001_c" for the pictures. A missing entry is accepted. Only a detail image that is present and
// cannot be made into a texture fails the load.
int32_t CTerrainMap::LoadPictures(int map)
{
    char path[64];
    std::snprintf(path, sizeof path, ".\\Res-Map\\%d.tex", map);
    CGameData pictures;
    pictures.SetFile(path, 0, nullptr, 0, 0);
    char name[16];
    std::snprintf(name, sizeof name, "%dd", map);
    if (CGameDataEntry* detail = pictures.ReadEntry(name)) {
        const HRESULT hr = g_pD3DDevice == nullptr
                               ? E_FAIL
                               : D3DXCreateTextureFromFileInMemoryEx(
                                     g_pD3DDevice, detail->data, detail->size, D3DX_DEFAULT, D3DX_DEFAULT,
                                     D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                     D3DX_DEFAULT, 0, nullptr, nullptr, &detailTexture);
        // The texture holds its own decoded pixels, so the file bytes can go at once, whether or
        // not the creation succeeded.
        delete detail;
        if (FAILED(hr))
            return E_FAIL;
    }
    std::snprintf(name, sizeof name, "%d", map);
    // Unlike the detail entry, this one stays in a member, and the destructor deletes it after the
    // picture.
    if ((mapImageEntry = pictures.ReadEntry(name)) != nullptr) {
        mapImage = new CUiImage;
        mapImage->SetData(mapImageEntry->data, mapImageEntry->size);
        hasMapImages = 1;
    }
    std::snprintf(name, sizeof name, "%d_c", map);
    if ((mapImageCEntry = pictures.ReadEntry(name)) != nullptr) {
        mapImageC = new CUiImage;
        mapImageC->SetData(mapImageCEntry->data, mapImageCEntry->size);
        hasMapImages = 1;
    }
    return 0;
}

// Opens the data archive, decodes the terrain into the grid and makes the empty blocks. An empty
// path only returns failure, while an archive that does not open or a bad terrain entry also
// closes the program with the resource text.
int32_t CTerrainMap::LoadData(int map)
{
    CGameApp* app = g_pGameApp;
    const MapInfo* info = GameMaps().GetMapInfo(uint16_t(map));
    int dataMap = map;
    if (info != nullptr) {
        int16_t height = 0;
        uint16_t dataMapNumber = 0;
        // Copying the bytes out by offset makes no demand on the alignment of the fields.
        std::memcpy(&height, reinterpret_cast<const uint8_t*>(info) + offsetof(MapInfo, terrainHeight), 2);
        std::memcpy(&dataMapNumber, reinterpret_cast<const uint8_t*>(info) + offsetof(MapInfo, dataMapNumber), 2);
        if (g_pScene != nullptr)
            g_pScene->heightMargin = height;
        // A map may borrow another map's data: with a data number of 20 both the file "0020.dat"
        // and its entry "0020" are used. The ground images and pictures keep the map's own number.
        if (dataMapNumber != 0)
            dataMap = dataMapNumber;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%04d.dat", dataMap);
    char path[256] = {};
    app->LoadResourcePath(path, sizeof path, 2, name);
    if (path[0] == '\0')
        return E_FAIL;
    dataArchive = new CGameData;
    if (!dataArchive->SetFile(path, 0, nullptr, 0, 1)) {
        app->FatalClose(kResourceErrorText);
        return E_FAIL;
    }
    // The terrain entry; a missing or damaged one (counts beyond the grid or the entry)
    // refuses the map with the resource text. The grid keeps the entry's bytes and uses
    // its corners and tiles where they lie: the archive holds them once, not twice.
    std::snprintf(name, sizeof name, "%04d", dataMap);
    CGameDataEntry* entry = dataArchive->Find(name);
    if (entry == nullptr || entry->data == nullptr ||
        !DecodeTerrainEntry(std::shared_ptr<char[]>(entry->ReleaseData()), entry->size, grid.tileCountX,
                            grid.tileCountZ, &grid)) {
        app->FatalClose(kResourceErrorText);
        return E_FAIL;
    }
    // Has to run before step 11 of the load, which builds the water quads from this grid and the
    // same water level.
    ApplyWaterCorrection(grid, mapRecord.waterLevel);
    delete[] blocks;
    // A map shorter than 640 units on either side has no blocks; the pointer stays null and Block
    // answers null for it.
    blocks = blockCountX > 0 && blockCountZ > 0 ? new CNodeBase[size_t(blockCountX) * size_t(blockCountZ)] : nullptr;
    return 0;
}

// Makes one object per placement record, plus a companion or a second copy where FileMapObject
// asks for one. The companion test comes first, so a record never gets both.
void CTerrainMap::LoadMapObjects(int map)
{
    CGameApp* app = g_pGameApp;
    const std::vector<MapObjectRecord> records = grid.objects;
    for (const MapObjectRecord& record : records) {
        CMapObject* object = new CMapObject(record);
        // Making the object may have raised a fatal error. This object is in no list yet and must
        // be deleted here; those filed earlier stay with their lists.
        if (app->fatalPending) {
            delete object;
            return;
        }
        object->InitDeviceObjects();
        const MapObjectFiling filing = FileMapObject(record, object->InfoKind(), map);
        if (filing.companion) {
            MapObjectRecord copy = record;
            // The offset gives the companion a number of its own: linked number 1234 becomes
            // 90001234. AttachMapObjectInfo therefore matches it apart from an object numbered
            // 1234.
            copy.objectNumber = record.linkedObjectNumber + 90000000;
            // The companion shows the linked monster's model.
            if (g_pScene != nullptr && g_pScene->monsterMeshes != nullptr)
                g_pScene->monsterMeshes->GetMesh(record.linkedObjectNumber);
            CMapObject* companion = new CMapObject(copy);
            // The companion is kept only if it has both info and mesh right after construction. A
            // dropped one is in no list, so AttachMapObjectInfo cannot bring it back later.
            if (companion->info != nullptr && companion->mesh != nullptr) {
                companion->InitDeviceObjects();
                eventCompanionList->AddChild(companion);
            } else {
                delete companion;
            }
        } else if (filing.duplicateInObjects) {
            CMapObject* second = new CMapObject(record);
            second->InitDeviceObjects();
            objectList->AddChild(second);
        }
        // Hands the object over; FileObject may delete it, so it must not be used after this call.
        FileObject(object, record, map);
    }
}

// Takes ownership of the node: on return it hangs in a list or block, or has been deleted. It asks
// FileMapObject again with the same input as LoadMapObjects, so both act on one decision.
void CTerrainMap::FileObject(CNodeBase* node, const MapObjectRecord& record, int map)
{
    CMapObject* object = static_cast<CMapObject*>(node);
    const MapObjectFiling filing = FileMapObject(record, object->InfoKind(), map);
    switch (filing.list) {
    case MapObjectList::Event: eventList->AddChild(object); return;
    case MapObjectList::Object:
        if (filing.checkpoint && g_pTutorialManager != nullptr)
            g_pTutorialManager->AddCheckpoint(record.position[0], record.position[1], record.position[2]);
        objectList->AddChild(object);
        return;
    case MapObjectList::WaterPass: waterPassList->AddChild(object); return;
    case MapObjectList::Block: break;
    }
    // Objects outside the block grid go to the nearest block.
    int p = 0, q = 0;
    BlockOfPosition(record.position[0], record.position[2], blockCountX, blockCountZ, &p, &q);
    // The block is null only when the map has no blocks at all; the object then has no owner and
    // is deleted.
    if (CNodeBase* block = Block(p, q))
        block->AddChild(object);
    else
        delete object;
}

// Water pictures are optional: each early return leaves the count at 0, and RenderWaterPass then
// stops before the water.
void CTerrainMap::LoadWaterFrames(int map)
{
    const char* surface = GetMapSurfaceTexture(uint16_t(map), GameMaps());
    if (surface == nullptr || surface[0] == '\0' || g_pD3DDevice == nullptr)
        return;
    char path[256] = {};
    g_pGameApp->LoadResourcePath(path, sizeof path, 2, surface);
    if (path[0] == '\0')
        return;
    CGameData frames;
    if (!frames.SetFile(path, 0, nullptr, 0, 1))
        return;
    // More frames than the table holds: the first 40 are kept.
    for (CGameDataEntry* e = frames.GetFirstEntry(); e != nullptr && waterFramesLoaded < kWaterFrames;
         e = frames.GetNextEntry()) {
        IDirect3DTexture9* texture = nullptr;
        // The count moves on only for a texture that was made, so a bad picture leaves no gap and
        // slots 0 to waterFramesLoaded - 1 are all filled.
        if (SUCCEEDED(D3DXCreateTextureFromFileInMemory(g_pD3DDevice, e->data, e->size, &texture)))
            waterFrames[waterFramesLoaded++] = texture;
    }
}

// Puts up to four light records into device slots 4 to 7, clear of the slots 0, 2 and 3 that the
// drawing code here sets. Records beyond the fourth are ignored.
void CTerrainMap::LoadLights()
{
    std::memset(lights, 0, sizeof lights);
    std::vector<MapLightRecord> records;
    CGameDataEntry* entry = dataArchive != nullptr ? dataArchive->Find("light") : nullptr;
    // A damaged entry counts as missing: every extra light stays off.
    if (entry == nullptr || !DecodeLightEntry(reinterpret_cast<const uint8_t*>(entry->data), entry->size, &records))
        records.clear();
    static_assert(sizeof(D3DLIGHT9) == sizeof(MapLightRecord), "light record layout");
    for (int slot = 0; slot < 4; ++slot) {
        if (size_t(slot) < records.size()) {
            // Copies the record whole, which is why the assertion above ties the two sizes
            // together.
            std::memcpy(&lights[slot], &records[size_t(slot)], sizeof lights[slot]);
            if (g_pD3DDevice != nullptr) {
                g_pD3DDevice->SetLight(DWORD(4 + slot), &lights[slot]);
                g_pD3DDevice->LightEnable(DWORD(4 + slot), TRUE);
            }
        } else if (g_pD3DDevice != nullptr) {
            // The device keeps its lights across a map change, so slots without a record are
            // switched off explicitly; otherwise a light of the previous map would stay on.
            g_pD3DDevice->LightEnable(DWORD(4 + slot), FALSE);
        }
    }
}

// Both entries are optional. Each is decoded into a local container and swapped in only on
// success, so a damaged entry leaves the member as it was. The archive is used without a null test
// because the load gets here only after LoadData has succeeded.
void CTerrainMap::LoadOptionalEntries()
{
    if (CGameDataEntry* entry = dataArchive->Find("effect")) {
        std::map<int, MapEffectPlacement> table;
        if (DecodeEffectEntry(reinterpret_cast<const uint8_t*>(entry->data), entry->size, grid.tileCountX,
                              grid.tileCountZ, &table))
            effectTable.swap(table);
    }
    if (CGameDataEntry* entry = dataArchive->Find("mon")) {
        std::vector<MapZoneRecord> zones;
        if (DecodeZoneEntry(reinterpret_cast<const uint8_t*>(entry->data), entry->size, grid.tileCountX,
                            grid.tileCountZ, &zones))
            zoneRecords.swap(zones);
    }
}

// Iterates by reference so that the table itself is cleared. With the count back at 0 a second
// call finds nothing to release.
void CTerrainMap::ReleaseWaterFrames()
{
    for (IDirect3DTexture9*& frame : waterFrames)
        if (frame != nullptr) {
            frame->Release();
            frame = nullptr;
        }
    waterFramesLoaded = 0;
}

// ---- Device steps ----------------------------------------------------------------------

int32_t CTerrainMap::CreateWaterBuffers()
{
    // Dropping the old pair first keeps a repeated restore from losing buffers that still exist.
    ReleaseWaterBuffers();
    const int rows = grid.tileCountX / 2, columns = grid.tileCountZ / 2;
    UINT waterQuadCount = 0;
    for (const WaterQuad& quad : waterQuads)
        waterQuadCount += quad.hasWater ? 1u : 0u;
    // Without a device or quads this counts as success; the buffers stay null and RenderWaterPass
    // checks for that.
    if (g_pD3DDevice == nullptr || rows <= 0 || columns <= 0)
        return 0;
    // Quad (a, b): four vertices from 4 x (a x columns + b), a along x, b along z.
    const UINT vertexCount = UINT(rows) * UINT(columns) * 4u;
    if (FAILED(g_pD3DDevice->CreateVertexBuffer(vertexCount * UINT(sizeof(WaterVertex)), D3DUSAGE_WRITEONLY, kWaterFvf,
                                                D3DPOOL_MANAGED, &waterBuffer, nullptr)))
        return E_FAIL;
    WaterVertex* v = nullptr;
    if (SUCCEEDED(waterBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0))) {
        const float level = mapRecord.waterLevel;
        for (int a = 0; a < rows; ++a)
            for (int b = 0; b < columns; ++b) {
                // With 128 columns, quad (1, 2) spans x 80 to 160 and z 160 to 240, and its first
                // vertex is 4 x (128 + 2) = 520. RenderWaterPass computes the same number, so the
                // loop order must not change.
                const float x0 = 80.0f * a, z0 = 80.0f * b;
                *v++ = WaterVertex{x0, level, z0, 0, 1, 0, 0, 0};
                *v++ = WaterVertex{x0, level, z0 + 80.0f, 0, 1, 0, 0, 1};
                *v++ = WaterVertex{x0 + 80.0f, level, z0, 0, 1, 0, 1, 0};
                *v++ = WaterVertex{x0 + 80.0f, level, z0 + 80.0f, 0, 1, 0, 1, 1};
            }
        waterBuffer->Unlock();
    }
    // Room for every quad with water: no window holds more.
    if (waterQuadCount > 0) {
        // Two triangles need six indices of four bytes each: 100 quads with water take 600
        // indices, or 2400 bytes.
        const UINT indices = waterQuadCount * 6u;
        // A dynamic buffer must live in the default pool, which a device reset does not preserve.
        // That is why InvalidateDeviceObjects has to release it first.
        if (FAILED(g_pD3DDevice->CreateIndexBuffer(indices * 4u, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX32,
                                                   D3DPOOL_DEFAULT, &waterIndices, nullptr)))
            return E_FAIL;
        waterIndexCapacity = indices;
    }
    return 0;
}

void CTerrainMap::ReleaseWaterBuffers()
{
    if (waterBuffer != nullptr) {
        waterBuffer->Release();
        waterBuffer = nullptr;
    }
    if (waterIndices != nullptr) {
        waterIndices->Release();
        waterIndices = nullptr;
    }
    waterIndexCapacity = 0;
    // The next index buffer starts with undefined contents, so the remembered list must not pass
    // for already uploaded.
    waterUploadValid = false;
}

int32_t CTerrainMap::RestoreDeviceObjects()
{
    for (CNodeBase* list : {eventList, objectList, waterPassList, eventCompanionList})
        if (list != nullptr)
            list->RestoreDeviceObjects();
    // The block counts keep their values after the blocks are deleted, so the pointer has to be
    // tested as well. The two methods below do the same.
    for (int n = 0; n < blockCountX * blockCountZ && blocks != nullptr; ++n)
        blocks[n].RestoreDeviceObjects();
    if (hasMapImages) {
        if (mapImage != nullptr)
            mapImage->RestoreDeviceObjects();
        if (mapImageC != nullptr)
            mapImageC->RestoreDeviceObjects();
    }
    if (CreateWaterBuffers() < 0)
        return E_FAIL;
    if (quadTree != nullptr) {
        quadTree->RestoreDeviceObjects();
        quadTree->ComputeBounds(0.0f, 0.0f);
    }
    return CNodeBase::RestoreDeviceObjects();
}

// Called before a device reset, which fails while default-pool resources such as the water indices
// still exist. The frame textures and the detail texture stay: they are in the managed pool.
int32_t CTerrainMap::InvalidateDeviceObjects()
{
    for (CNodeBase* list : {eventList, objectList, waterPassList, eventCompanionList})
        if (list != nullptr)
            list->InvalidateDeviceObjects();
    for (int n = 0; n < blockCountX * blockCountZ && blocks != nullptr; ++n)
        blocks[n].InvalidateDeviceObjects();
    ReleaseWaterBuffers();
    if (mapImage != nullptr)
        mapImage->InvalidateDeviceObjects();
    if (mapImageC != nullptr)
        mapImageC->InvalidateDeviceObjects();
    if (quadTree != nullptr)
        quadTree->InvalidateDeviceObjects();
    return CNodeBase::InvalidateDeviceObjects();
}

// Takes down what the load made, telling the objects first while they still exist. The four lists
// go too, and only the constructor makes them, so loading again takes a new CTerrainMap. Pointers
// are set to null because the destructor goes over the same members later.
int32_t CTerrainMap::DeleteDeviceObjects()
{
    for (CNodeBase* list : {eventList, objectList, waterPassList, eventCompanionList})
        if (list != nullptr)
            list->DeleteDeviceObjects();
    DeleteLists();
    for (int n = 0; n < blockCountX * blockCountZ && blocks != nullptr; ++n)
        blocks[n].DeleteDeviceObjects();
    delete[] blocks;
    blocks = nullptr;
    ReleaseWaterFrames();
    delete dataArchive;
    dataArchive = nullptr;
    delete meshArchive;
    meshArchive = nullptr;
    for (CUiImage** image : {&mapImage, &mapImageC})
        if (*image != nullptr) {
            (*image)->DeleteDeviceObjects();
            delete *image;
            *image = nullptr;
        }
    if (quadTree != nullptr) {
        quadTree->DeleteDeviceObjects();
        delete quadTree;
        quadTree = nullptr;
    }
    if (detailTexture != nullptr) {
        detailTexture->Release();
        detailTexture = nullptr;
    }
    return CNodeBase::DeleteDeviceObjects();
}

// Adds nothing to the base class; the timed work sits in AnimateWater, which is given the elapsed
// time.
void CTerrainMap::Tick()
{
    CNodeBase::Tick();
}

// Moves the water on by at most one frame per call, however long the call took: 0.25 s elapsed
// still gives one step. At 0.1 s a frame, the 40 steps take at least four seconds. It also ticks
// the objects near the scene and those in the event list.
void CTerrainMap::AnimateWater(float elapsed)
{
    if (waterFrameTimer >= 0.0f)
        waterFrameTimer -= elapsed;
    if (waterFrameTimer < 0.0f) {
        waterFrameTimer = 0.1f;
        waterFrame = uint8_t((waterFrame + 1) % kWaterFrames);
    }
    if (WorldRuns() && g_pScene != nullptr)
        for (CMapObject* object : g_pScene->nearObjects)
            object->Tick();
    // The event objects tick even while a tutorial holds the near objects.
    if (eventList != nullptr)
        eventList->Tick();
}

// ---- Queries ---------------------------------------------------------------------------

float CTerrainMap::GetGroundHeight(float x, float y, float z)
{
    // The terrain and blocked flags are worked out here and passed in, so TerrainGroundHeight
    // needs neither the ship nor the map table.
    const bool hasTerrain = MapHasTerrain(OwnMap(), GameMaps()) != 0;
    const bool blocked = g_pPlayerShip != nullptr && g_pPlayerShip->IsPositionBlocked(x, y, z) != 0;
    return TerrainGroundHeight(grid, hasTerrain, blocked, mapRecord.waterLevel, x, y, z, nullptr);
}

int CTerrainMap::GetGroundHeightAndNormal(const float point[3], float* height, float normal[3])
{
    const bool hasTerrain = MapHasTerrain(OwnMap(), GameMaps()) != 0;
    const bool blocked =
        g_pPlayerShip != nullptr && g_pPlayerShip->IsPositionBlocked(point[0], point[1], point[2]) != 0;
    // Starts from the caller's normal so that the copy back below changes nothing when no triangle
    // was hit.
    WorldVec3 n{normal[0], normal[1], normal[2]};
    *height = TerrainGroundHeight(grid, hasTerrain, blocked, mapRecord.waterLevel, point[0], point[1], point[2], &n);
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
    // A height of exactly 1000 marks a miss, so it must not be taken for ground.
    return hasTerrain && *height != 1000.0f ? 1 : 0;
}

int CTerrainMap::IntersectTriangle(const float origin[3], const float direction[3], const float c0[3],
                                   const float c1[3], const float c2[3], float* distance)
{
    return IntersectTerrainTriangle({origin[0], origin[1], origin[2]}, {direction[0], direction[1], direction[2]},
                                    {c0[0], c0[1], c0[2]}, {c1[0], c1[1], c1[2]}, {c2[0], c2[1], c2[2]}, distance);
}

// The order is first x, first z, last x, last z, not pairs per axis.
void CTerrainMap::GetBlockWindow(float x, float z, float radius, int16_t window[4])
{
    const BlockWindow w = GetBlockWindowFor(x, z, radius, blockCountX, blockCountZ);
    window[0] = w.firstX;
    window[1] = w.firstZ;
    window[2] = w.lastX;
    window[3] = w.lastZ;
}

// ---- Drawing ---------------------------------------------------------------------------

void CTerrainMap::Render()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (quadTree == nullptr || device == nullptr || g_pScene == nullptr)
        return;
    // Sets light, blending, depth and fog itself, because earlier draws may have left other values
    // on the device.
    device->SetLight(0, &g_pScene->lights[0]);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, MapFogEnabled(OwnMap(), GameMaps()) != 0);
    device->SetFVF(kWaterFvf);
    device->SetRenderState(D3DRS_FOGCOLOR, g_pScene->fogColour);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // The ground is lit with a white material of its own, not whatever the last draw left.
    const D3DMATERIAL9 white = WhiteMaterial();
    device->SetMaterial(&white);
    quadTree->Render();
}

// Draws the buildings of the water-pass list, then the water surface over them with alpha
// blending. Which quads are visible is worked out anew on each call, but the index buffer is
// written only when the resulting list differs from the last upload.
void CTerrainMap::RenderWaterPass()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || g_pScene == nullptr || g_pGameCamera == nullptr)
        return;
    // 1. The buildings whose sphere may be seen.
    for (CNodeBase* node = waterPassList->firstChild; node != nullptr; node = node->next) {
        CMapObject* building = static_cast<CMapObject*>(node);
        const float radius = CMapObjectMeshCache::MeshRadius(building->mesh);
        if (g_pViewFrustum == nullptr ||
            g_pViewFrustum->CheckSphere(building->position.x, building->position.y, building->position.z, radius))
            building->Render();
    }
    // 2. States.
    const D3DMATERIAL9 white = WhiteMaterial();
    // Set after the buildings, so the water does not depend on the states their Render leaves
    // behind.
    device->SetMaterial(&white);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, MapFogEnabled(OwnMap(), GameMaps()) != 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetFVF(kWaterFvf);
    // Lights 2 and 3 remain off when the method returns, also on a map without water frames.
    device->LightEnable(2, FALSE);
    device->LightEnable(3, FALSE);
    if (waterFramesLoaded == 0)
        return;
    // 3. The window of quads ahead of the camera.
    const int w = int(g_pScene->viewDistance * 0.0125f);
    D3DXVECTOR3 look = g_pGameCamera->view.lookAt - g_pGameCamera->view.eye;
    D3DXVec3Normalize(&look, &look);
    // The centre lies w quads along the line of sight. Height is part of that direction, so
    // looking steeply down draws the window in towards the camera.
    const D3DXVECTOR3 centre = g_pGameCamera->view.eye + look * (float(w) * 80.0f);
    const int r0 = int(centre.x * 0.025f * 0.5f), c0 = int(centre.z * 0.025f * 0.5f);
    const int rows = grid.tileCountX / 2, columns = grid.tileCountZ / 2;
    for (std::vector<uint32_t>& bucket : waterBuckets)
        bucket.clear();
    size_t visible = 0;
    for (int n = 0, r = r0 - w; r <= r0 + w; ++r, ++n) {
        // Shapes the window as an octagon. For w = 10, n runs from 0 to 20 and h rises from 0 to
        // 5, stays at 5 for n = 5 to 15, then falls back to 0. The end rows cover 13 columns each,
        // the middle ones 23. Rows off the map still advance n, so the shape is only clipped at
        // the border.
        const int h = n < w / 2 ? n : (n < 2 * w - w / 2 + 1 ? w / 2 : 2 * w - n);
        if (r < 0 || r >= rows)
            continue;
        for (int c = c0 - w / 2 - h - 1; c < c0 + w / 2 + h + 2; ++c) {
            if (c < 0 || c >= columns)
                continue;
            // The same row-by-column order as in the vertex buffer, so four times this index is
            // the quad's first vertex.
            const WaterQuad& quad = waterQuads[size_t(r) * columns + c];
            if (!quad.hasWater)
                continue;
            // A quad's corners lie about 57 units from its centre; the radius of 160 leaves a wide
            // margin, so quads at the edge of the view are kept.
            if (g_pViewFrustum != nullptr &&
                !g_pViewFrustum->CheckSphere(80.0f * r + 40.0f, float(quad.height), 80.0f * c + 40.0f, 160.0f))
                continue;
            // Grouped by offset (modulo the frames loaded): a group shares its frame at every
            // step of the animation, so the grouping changes only with the visible set.
            const int group = WaterFrameIndex(0, quad.frameOffset, waterFramesLoaded);
            waterBuckets[group].push_back(uint32_t(r) * uint32_t(columns) + uint32_t(c));
            ++visible;
        }
    }
    // 4. One draw per group: its visible quads as triangle pairs with the group's frame.
    if (visible == 0 || waterBuffer == nullptr || waterIndices == nullptr || visible * 6 > waterIndexCapacity)
        return;
    // Each group's first position in the joint index list: if group 0 has 2 quads and group 1 has
    // 3, group 1 starts at 12 and group 2 at 30.
    UINT start[kWaterFrames] = {};
    waterFrameIndices.clear();
    for (int f = 0; f < kWaterFrames; ++f) {
        start[f] = UINT(waterFrameIndices.size());
        for (uint32_t quad : waterBuckets[f]) {
            const uint32_t v = quad * 4u;
            // The strip's two triangles, same winding: (0, 1, 2) and (2, 1, 3).
            waterFrameIndices.insert(waterFrameIndices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
        }
    }
    // While the same quads stay visible the list comes out equal and the lock is skipped, even as
    // the animation moves on.
    if (!waterUploadValid || waterFrameIndices != waterUploadedIndices) {
        void* out = nullptr;
        // Discarding drops the old contents, so the whole list is written rather than only the
        // changed part.
        if (FAILED(waterIndices->Lock(0, UINT(waterFrameIndices.size() * 4), &out, D3DLOCK_DISCARD)) ||
            out == nullptr) {
            // The water is left out for this frame, and the cleared flag makes the next call try
            // the upload again.
            waterUploadValid = false;
            return;
        }
        std::memcpy(out, waterFrameIndices.data(), waterFrameIndices.size() * 4);
        waterIndices->Unlock();
        waterUploadedIndices = waterFrameIndices;
        waterUploadValid = true;
    }
    device->SetStreamSource(0, waterBuffer, 0, sizeof(WaterVertex));
    device->SetIndices(waterIndices);
    const UINT vertexCount = UINT(rows) * UINT(columns) * 4u;
    for (int f = 0; f < kWaterFrames; ++f) {
        if (waterBuckets[f].empty())
            continue;
        // Group f shows its offset moved on by the current step; only the texture choice changes
        // with time, not the indices.
        device->SetTexture(0, waterFrames[WaterFrameIndex(waterFrame, f, waterFramesLoaded)]);
        // The indices count from the start of the vertex buffer, hence base 0 and the full vertex
        // range. Three quads are 18 indices and draw as 6 triangles.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, start[f], UINT(waterBuckets[f].size() * 2));
    }
    // The device holds a reference to a bound texture; unbinding keeps the last frame from staying
    // in use after this pass.
    device->SetTexture(0, nullptr);
}
