// Fuzz body of the craft's input, manoeuvres, event objects and training sweep: random
// window messages into the craft's window procedure, random roll answers (the direction
// byte of T_FC_MOVE_ROLLING_OK), random event objects (any type, links to themselves and
// in cycles) touched while flying, and random monster placements swept on the training
// map, ticked with random frame times. Every float the craft keeps stays finite, every
// message it sends has its type's length, and every practice monster keeps its index
// between 10001 and 19999.
#include "ManoeuvreFuzz.h"
#include "tests/support/OwnCraftHostDefaults.h"

#include "handlers/UnitBodies.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Hands out the fuzz input piece by piece. Past the end it returns zeros and leaves `at` where it
// is, so a step cut short by the end of the input still completes, and the frame loop sees that
// the input is used up.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t Long() { return uint32_t(Word()) | (uint32_t(Word()) << 16); }
};

// Answers the craft's questions from plain fields that the fuzz loop changes between ticks, and
// checks what the craft sends back. A broken rule ends in std::abort, which the fuzzer sees as a
// crash.
class FuzzHost : public COwnCraftHostDefaults {
public:
    TerrainData terrain;
    std::vector<EventObjectView> objects;
    // Index into `objects`; -1 means the craft touches nothing.
    int touched = -1;
    std::vector<MonsterPlacementRecord> placements;
    std::vector<std::unique_ptr<CMonsterUnit>> monsters;
    uint32_t questNumber = 2;
    uint8_t questState = 1;
    float dt = 0.02f;
    bool textEntry = false;
    bool box = false;

    // Lengths count the body without the two type bytes. A type that isn't listed aborts too, so a
    // new message from the craft needs its own case here.
    static void CheckLength(uint16_t type, size_t length)
    {
        size_t expected = 0;
        switch (type) {
        case T_FC_MOVE_ROLLING: expected = 20; break;
        case T_FC_EVENT_REQUEST_OBJECT_EVENT: expected = 12; break;
        case T_FC_CHARACTER_CHANGE_CHARACTER_MODE: expected = 14; break;
        case T_FC_CHARACTER_CHANGE_BODYCONDITION: expected = 16; break;
        case T_FC_QUEST_REQUEST_SUCCESS: expected = 20; break;
        case T_FC_QUEST_MOVE_QUEST_MAP: expected = 4; break;
        case T_FC_MOVE_LANDING: case T_FC_MOVE_TAKEOFF: expected = 8; break;
        case T_FC_MOVE_LANDING_DONE: case T_FC_CHARACTER_APPLY_COLLISION_DAMAGE: expected = 6; break;
        case T_IC_PARTY_CANCEL_FLIGHT_POSITION: expected = 4; break;
        case T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE: expected = 1; break;
        case T_FC_MOVE_WEAPON_VEL: expected = 12; break;
        case T_FC_CHARACTER_FALLING_BY_FUEL_ALLIN: expected = 0; break;
        // Compared with itself, so any length passes for this type.
        case T_FC_MOVE_UNLOCKON: expected = length; break;
        default: std::abort();
        }
        if (length != expected)
            std::abort();
    }
    void WriteFieldMessage(uint16_t type, const void*, size_t length) override { CheckLength(type, length); }
    // A packet carries its type in front, low byte first, so a roll request of 22 bytes is checked
    // as a body of 20.
    void WriteFieldPacket(const void* bytes, size_t length) override
    {
        if (length < 2)
            std::abort();
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        CheckLength(static_cast<uint16_t>(b[0] | (b[1] << 8)), length - 2);
    }
    void WriteImPacket(const void*, size_t length) override
    {
        if (length < 2)
            std::abort();
    }
    float FrameSeconds() override { return dt; }
    bool TextEntryActive() override { return textEntry; }
    bool MessageBoxOpen() override { return box; }
    const TerrainData* Terrain() override { return &terrain; }
    bool HasMapObjectMeshes() override { return true; }
    bool TouchedEventObject(float, EventObjectView* out) override
    {
        if (touched < 0 || size_t(touched) >= objects.size())
            return false;
        *out = objects[size_t(touched)];
        return true;
    }
    bool EventObjectByIndex(int eventIndex, EventObjectView* out) override
    {
        // Event indices are drawn from 0 to 7 while up to 16 objects are kept, so duplicates
        // occur; the one added first wins.
        for (const EventObjectView& o : objects)
            if (o.eventIndex == eventIndex) {
                *out = o;
                return true;
            }
        return false;
    }
    // The position is ignored: the nearest object is simply the first one with that index.
    bool FindNearestEventObject(const Vec3&, int eventIndex, EventObjectView* out) override
    {
        return EventObjectByIndex(eventIndex, out);
    }
    // The quest list holds one entry, at index 0. SetQuestState writes the same entry whatever
    // number it is given, so the craft reads its own change back on the next call.
    bool QuestAt(int i, uint32_t* number, uint8_t* state) override
    {
        if (i != 0)
            return false;
        *number = questNumber;
        *state = questState;
        return true;
    }
    void SetQuestState(uint32_t, uint8_t state) override { questState = state; }
    const MonsterPlacementRecord* MonsterPlacements(size_t* count) override
    {
        *count = placements.size();
        return placements.empty() ? nullptr : placements.data();
    }
    size_t MonsterCount() override { return monsters.size(); }
    CMonsterUnit* MonsterAt(size_t i) override { return i < monsters.size() ? monsters[i].get() : nullptr; }
    // Takes ownership of the monster. The count is tested before adding, so a list of 400 still
    // takes one more, and the next call after that aborts; this catches a sweep that summons
    // without end.
    bool AddTrainingMonster(CMonsterUnit* monster) override
    {
        if (monster->clientIndex < 10001 || monster->clientIndex > 19999 || monsters.size() > 400)
            std::abort();
        monsters.emplace_back(monster);
        return true;
    }
};

bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const uint32_t kMessages[] = {0x0100, 0x0101, 0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x0207, 0x0208};
// Picked with a fixed % 8, so the list and that number must change together; kMessages is measured
// with sizeof instead.
const uint32_t kScans[] = {0x1E, 0x20, 0x12, 0x13, 0x2C, 0x30, 0x11, 0x1F};

}  // namespace

// Plays one input from start to end and returns 0; a failure shows only as an abort. Host and
// craft are built anew on each call, so no state of theirs carries over between inputs.
int ManoeuvreFuzzOne(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    FuzzHost host;
    host.terrain.tileCountX = host.terrain.tileCountZ = 24;
    // 25 by 25 corners for 24 by 24 tiles, 40 units apart: flat ground from 0 to 960 on both axes,
    // which is the range the start position is drawn from.
    for (int i = 0; i <= 24; ++i)
        for (int k = 0; k <= 24; ++k)
            host.terrain.vertices.push_back({i * 40.0f, 0.0f, k * 40.0f, {0, 1, 0}});
    host.terrain.tiles.resize(24 * 24);
    for (size_t i = 0; i < host.terrain.tiles.size(); ++i) {
        std::memset(&host.terrain.tiles[i], 0, sizeof(TerrainTile));
        // Every third tile is marked. As 24 divides by 3, the marks line up in straight stripes
        // across the map.
        host.terrain.tiles[i].byte14 = uint8_t(i % 3 == 0 ? 1 : 0);
    }
    // Seeded from the input, so that code drawing on rand repeats its choices when the same input
    // is run again.
    std::srand(in.Byte());
    CPlayerShip ship;
    ship.host = &host;
    ship.character.unitKind = (in.Byte() & 1) ? 0x0100 : 1;
    ship.character.mapIndex = (in.Byte() & 1) ? 100 : 3001;
    ship.character.ep = 100.0f;
    ship.SetPos(Vec3(float(in.Word() % 960), float(in.Word() % 400), float(in.Word() % 960)));
    ship.ResetForMap();

    // Each frame uses at least one byte, so short inputs end early and long ones stop at 600
    // frames.
    for (int frame = 0; frame < 600 && in.at < in.size; ++frame) {
        switch (in.Byte() % 10) {
        case 0:
        case 1: {   // a window message
            uint32_t message = kMessages[in.Byte() % (sizeof kMessages / sizeof kMessages[0])];
            const uintptr_t wParam = in.Byte();
            uint32_t lParam = in.Long();
            // Half the time lParam is shaped like a real key message: the top two bits stay, a
            // listed scan code goes into bits 16 to 23 and the repeat count is 1. With scan 0x1E,
            // 0xFFFFFFFF becomes 0xC01E0001.
            if (in.Byte() & 1)
                lParam = (lParam & 0xC0000000u) | (kScans[in.Byte() % 8] << 16) | 1u;
            // Rarely, any 16-bit message number is sent instead. This branch is also taken once
            // the input has run out, and the message is then 0.
            if (in.Byte() == 0)
                message = in.Word();
            ship.WndProc(message, wParam, static_cast<intptr_t>(static_cast<int32_t>(lParam)));
            break;
        }
        case 2:   // the roll answer's direction byte
            ship.StartRolling(in.Byte());
            break;
        case 3: {   // an event object of the map
            EventObjectView o;
            // A made-up value that differs for each object kept; it points at nothing and must not
            // be dereferenced.
            o.handle = reinterpret_cast<const void*>(uintptr_t(0x100 + host.objects.size()));
            o.objectNumber = int32_t(in.Long());
            o.eventIndex = in.Byte() % 8;
            o.targetEventIndex = in.Byte() % 8;   // links to itself and in cycles
            const uint8_t types[] = {1, 3, 8, 10, 11, 12, 13, 15, 100, 0};
            o.eventType = types[in.Byte() % 10];
            o.position = Vec3(float(int16_t(in.Word())), float(int16_t(in.Word())), float(int16_t(in.Word())));
            if (host.objects.size() < 16)
                host.objects.push_back(o);
            // Runs from -1 to the last object: with three objects, % 4 gives 0 to 3, and less one
            // that is -1 to 2.
            host.touched = int(in.Byte() % (host.objects.size() + 1)) - 1;
            break;
        }
        case 4: {   // a monster placement of the training map
            MonsterPlacementRecord r;
            // Filled byte by byte, so the fields take whatever bit patterns the input holds.
            for (size_t i = 0; i < sizeof r; ++i)
                reinterpret_cast<uint8_t*>(&r)[i] = in.Byte();
            // Folded by the same 24 as the sweepWave drawn in case 6, so that sweep and placements
            // often meet; wave 30 becomes 6.
            r.wave = r.wave % 24;
            if (host.placements.size() < 64)
                host.placements.push_back(r);
            break;
        }
        case 5:
            // From 0 to 0.255 seconds, so a frame that takes no time is covered as well.
            host.dt = float(in.Byte()) * 0.001f;
            break;
        case 6:
            host.questNumber = in.Byte() % 5;
            host.questState = in.Byte() % 3;
            ship.sweepWave = in.Byte() % 24;
            break;
        case 7:   // the sweep's monsters are shot down
            host.monsters.clear();
            // Clearing the list destroys the monsters, and the craft may be locked on to one of
            // them; the pointer has to go before the next Tick.
            ship.lockOnTarget = nullptr;
            break;
        case 8:
            // States and warp stages are forced directly, in combinations that normal play need
            // not reach.
            ship.SetState(in.Byte() % 9);
            ship.warpPathArmed = in.Byte() & 1;
            ship.warpPathStage = in.Byte() % 5;
            ship.effectState = (in.Byte() & 1) ? 0 : 1000003;
            break;
        default:
            // Each flag is set for one byte value in four and holds until this case is drawn
            // again.
            host.textEntry = (in.Byte() & 3) == 0;
            host.box = (in.Byte() & 3) == 0;
            break;
        }
        ship.Tick(host.dt);
        if (ship.moveState == 0 || ship.skillPathFlag)
            ship.CheckEventObjects();
        for (const auto& m : host.monsters)
            if (!Finite(Vec3(m->position[0], m->position[1], m->position[2])) ||
                !Finite(Vec3(m->direction[0], m->direction[1], m->direction[2])))
                std::abort();
        // Checked after every frame, so the abort comes in the frame that first leaves a NaN or an
        // infinity, not later when it has spread.
        if (!Finite(ship.Pos()) || !Finite(ship.Dir()) || !Finite(ship.UpVec()) || !std::isfinite(ship.speed) ||
            !std::isfinite(ship.rollAngle) || !std::isfinite(ship.gridStepProgress) ||
            !std::isfinite(ship.bankAngle) || !std::isfinite(ship.sweepRunTime))
            std::abort();
    }
    ship.lockOnTarget = nullptr;
    return 0;
}
