// libFuzzer target of the own craft's flight: a random character record, random landing,
// take-off and body-condition answers and random keys, cursor and frame times, ticked for
// many frames over a small terrain with one solid object. Every float the craft keeps must
// stay finite and every body it sends must have the layout of its type.
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "tests/support/OwnCraftHostDefaults.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Holds the world the craft sees. The fuzz loop changes keyState, cursorX, cursorY and dt directly
// between ticks, and the overrides hand those values to the craft. A wrong message ends in
// std::abort, which libFuzzer records as a crash and which NDEBUG does not remove.
struct FuzzHost : COwnCraftHostDefaults {
    TerrainData terrain;
    int cursorX = 400, cursorY = 300;
    uint8_t keyState[256] = {};
    float dt = 0.02f;

    // The length counts the body alone, without the two type bytes, so both write paths can share
    // this table.
    static void CheckLength(uint16_t type, size_t length)
    {
        size_t expected = 0;
        switch (type) {
        case T_FC_MOVE_LANDING: case T_FC_MOVE_TAKEOFF: expected = 8; break;
        case T_FC_MOVE_LANDING_DONE: case T_FC_CHARACTER_APPLY_COLLISION_DAMAGE: expected = 6; break;
        case T_FC_CHARACTER_CHANGE_BODYCONDITION: expected = 16; break;
        case T_IC_PARTY_CANCEL_FLIGHT_POSITION: expected = 4; break;
        case T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE: expected = 1; break;
        case T_FC_MOVE_WEAPON_VEL: expected = 12; break;
        case T_FC_CHARACTER_FALLING_BY_FUEL_ALLIN: expected = 0; break;
        default: std::abort();   // the craft sends nothing else
        }
        if (length != expected)
            std::abort();
    }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        CheckLength(type, length);
        // CheckLength has already proved a 16-byte body here, so reading up to index 7 stays
        // inside it.
        if (type == T_FC_CHARACTER_CHANGE_BODYCONDITION) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            for (int i = 2; i < 8; ++i)
                if (b[i] != 0)
                    std::abort();   // the unused bytes go out as zeros
        }
    }
    void WriteFieldPacket(const void* bytes, size_t length) override
    {
        // Also keeps length - 2 below from wrapping around to a huge size_t.
        if (length < 2)
            std::abort();
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        // The type is stored low byte first: bytes 02 3b read as 0x3B02.
        CheckLength(static_cast<uint16_t>(b[0] | (b[1] << 8)), length - 2);
    }
    void WriteImPacket(const void* bytes, size_t length) override { WriteFieldPacket(bytes, length); }
    float FrameSeconds() override { return dt; }
    bool ReadKeys(uint8_t keys[256]) override
    {
        std::memcpy(keys, keyState, 256);
        return true;
    }
    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return true;
    }
    const TerrainData* Terrain() override { return &terrain; }
    // Lies below the whole terrain, whose vertex heights run between 30 and 69.
    float WaterLevel() override { return 20.0f; }
    float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal) override
    {
        // One slab object: x, z in [200, 400], y in [0, 80].
        if (kind == MapObjectRay::Building)
            return kNoRayHit;
        // Only rays going clearly downwards from the slab's top or higher can hit; the -0.5 limit
        // also keeps the divisor below away from zero.
        if (direction.y < -0.5f && origin.x >= 200 && origin.x <= 400 && origin.z >= 200 && origin.z <= 400 &&
            origin.y >= 80.0f) {
            if (normal != nullptr)
                *normal = Vec3(0, 1, 0);
            // Distance along the ray, not the height difference: from y 200 with direction.y -0.8
            // it is 120 / 0.8 = 150.
            return (origin.y - 80.0f) / -direction.y;
        }
        return kNoRayHit;
    }
};

// Hands out the input bytes in turn. Past the end it yields zeros, so an operation cut short by
// the input's end still completes.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
};

bool Finite(const float* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

bool FiniteVec(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The record is copied whole below, and the remaining size is found by subtraction, so shorter
    // input must stop here.
    if (size < sizeof(CharacterRecord))
        return 0;
    FuzzHost host;
    host.terrain.tileCountX = host.terrain.tileCountZ = 16;
    // 16 tiles need 17 vertices a side. With 40 between them the terrain spans 0 to 640 in x and
    // z.
    for (int i = 0; i <= 16; ++i)
        for (int k = 0; k <= 16; ++k)
            host.terrain.vertices.push_back({i * 40.0f, 30.0f + float((i * 7 + k * 13) % 40), k * 40.0f, {0, 1, 0}});
    host.terrain.tiles.resize(256);
    // The pattern depends only on the index, so an input replays on the same terrain. Where the
    // byte14 rules overlap, as at tile 65, the multiple of 5 wins and gives 1.
    for (size_t i = 0; i < host.terrain.tiles.size(); ++i) {
        TerrainTile& t = host.terrain.tiles[i];
        std::memset(&t, 0, sizeof t);
        t.type = i % 11 == 0 ? 1 : 0;
        t.byte14 = uint8_t(i % 5 == 0 ? 1 : (i % 13 == 0 ? 2 : 0));
        t.word16 = i % 3 == 0 ? 1 : 0;
        t.byte20 = uint8_t(i % 7);
    }

    CPlayerShip ship;
    ship.host = &host;
    // Raw bytes go in unchecked, so a float field may start out as NaN or infinity.
    std::memcpy(&ship.character, data, sizeof(CharacterRecord));
    Reader in{data + sizeof(CharacterRecord), size - sizeof(CharacterRecord)};
    // x and z reach 699, past the terrain's edge at 640, and y may start below the ground.
    ship.SetPos(Vec3(float(in.Word() % 700), float(in.Word() % 400), float(in.Word() % 700)));
    ship.ResetForMap();
    ship.ApplyEngineItem(static_cast<const ItemInfo*>(nullptr), 0);

    // Each pass uses at least one byte, so the run ends with the input or after 2000 frames.
    for (int frame = 0; frame < 2000 && in.at < in.size; ++frame) {
        const uint8_t op = in.Byte();
        switch (op % 8) {
        case 0: {   // a key pressed or released
            const uint8_t key = in.Byte();
            // Flips the key's high bit, so a key stays down until a later operation names it
            // again.
            host.keyState[key] ^= 0x80;
            break;
        }
        case 1:
            host.cursorX = int(in.Word() % 801);
            host.cursorY = int(in.Word() % 601);
            break;
        case 2:
            ship.OnLandingOk(int16_t(in.Word()), int16_t(in.Word()), int16_t(in.Word()));
            break;
        case 3:
            ship.OnTakeOffOk(int16_t(in.Word()), int16_t(in.Word()), int16_t(in.Word()));
            break;
        case 4: {
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= uint64_t(in.Byte()) << (8 * i);
            ship.OnBodyConditionChanged(bits);
            break;
        }
        case 5:
            // From 0 to 0.255 seconds, a frame of no duration included.
            host.dt = float(in.Byte()) * 0.001f;
            break;
        case 6:
            // The signed cast lets the value go negative: 0xFFFF becomes -1.
            ship.character.ep = float(int16_t(in.Word()));
            break;
        default:
            break;
        }
        // Runs after every operation, including op 7, which changes nothing. The argument equals
        // what FrameSeconds returns.
        ship.Tick(host.dt);
        // Checked after each tick, so the abort falls on the first frame that spoils a value,
        // before later frames spread it.
        if (!Finite(ship.position.data(), 3) || !Finite(ship.direction.data(), 3) || !Finite(ship.up.data(), 3) ||
            !std::isfinite(ship.speed) || !std::isfinite(ship.gravitySpeed) || !std::isfinite(ship.turnRate) ||
            !std::isfinite(ship.bankAngle) || !std::isfinite(ship.boosterRemaining) || !FiniteVec(ship.side) ||
            !FiniteVec(ship.nextPosition) || !Finite(&ship.worldMatrix.m[0][0], 16))
            std::abort();
    }
    return 0;
}
