#pragma once
// The world the flight trace flies the own craft in: the terrain of a sample map built by
// the project's map writer and read back by the map reader, solid boxes and landing cells
// the script sets up, the keys and cursor of the script, and the field server's answers
// played in-process (landing, take-off, body condition echo, fuel changes). Every message
// the craft sends is kept with its bytes for the trace.
#include "gamedata/InfoRecords.h"
#include "units/OwnCraftHost.h"
#include "world/MapFormat.h"
#include "tests/support/OwnCraftHostDefaults.h"

#include <cstdint>
#include <string>
#include <vector>

struct TraceBox {
    Vec3 low, high;
    bool building = false;
};

struct TraceMessage {
    float time;
    uint16_t type;
    std::vector<uint8_t> body;
};

class FlightTraceHost : public COwnCraftHostDefaults {
public:
    TerrainData terrain;
    bool hasTerrain = false;
    float waterLevel = 0.0f;
    std::vector<TraceBox> boxes;
    ItemInfo items[9] = {};
    bool worn[9] = {};
    uint8_t keyState[256] = {};
    int cursorX = 400, cursorY = 300;
    float dt = 0.02f;
    float now = 0.0f;
    std::vector<TraceMessage> sent;
    // Answers waiting for the next frame, as (type, body).
    std::vector<TraceMessage> answers;
    uint64_t serverBodyCondition = 0;

    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override;
    void WriteFieldPacket(const void* bytes, size_t length) override;
    void WriteImPacket(const void* bytes, size_t length) override;
    const ItemInfo* EquippedItem(int position) override;
    uint32_t EquippedItemNumber(int position) override;
    float FrameSeconds() override { return dt; }
    bool ReadKeys(uint8_t keys[256]) override;
    bool CursorPoint(int* x, int* y) override;
    void MoveCursorTo(int x, int y) override
    {
        cursorX = x;
        cursorY = y;
    }
    // The trace has no camera: the cursor ray keeps its last direction.
    bool CameraMatrices(Mat4*, Mat4*) override { return false; }
    const TerrainData* Terrain() override { return hasTerrain ? &terrain : nullptr; }
    bool MapHasTerrain() override { return hasTerrain; }
    float WaterLevel() override { return waterLevel; }
    float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal) override;

private:
    void Record(uint16_t type, const uint8_t* body, size_t length);
};

// The ray against an axis-aligned box (slab test): the entry distance along a unit
// direction, or kNoRayHit; the normal of the face entered. A ray starting inside hits at 0
// with the face nearest to its origin.
float RayBox(const TraceBox& box, const Vec3& origin, const Vec3& direction, Vec3* normal);
