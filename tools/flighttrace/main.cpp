// yvex-flighttrace: flies the own craft natively over a sample map from an input script
// and prints every frame and every message the craft sends as CSV.
//
//   yvex-flighttrace [--source DIR] SCRIPT
//
// Script lines (times in seconds; '#' starts a comment):
//   map N                       the sample map of data/sample/maps/maplist.csv
//   start X Y Z DX DY DZ        the craft's position and direction
//   character KIND LEVEL EP HP HPMAX
//   engine ITEM | engine none   the engine worn (from data/sample/gamedata/items.csv)
//   armour ITEM | armour none
//   engine-values MIN CRUISE BOOST MS   override the worn engine's speeds and booster time
//   grounded                    a walking gear starts on the ground (not airborne)
//   pad X0 Z0 X1 Z1             landing cells (landing word 1, kind 1) in the rectangle
//   blocked X0 Z0 X1 Z1         blocked cells (kind 2)
//   area X0 Z0 X1 Z1 N          area byte N
//   box X0 Y0 Z0 X1 Y1 Z1 [building]   a solid map object
//   step SECONDS                the fixed frame time (default 0.02)
//   at T [keys K+K...] [cursor DX DY]  from T on: the keys held (A D W S SPACE C UP DOWN
//                               LEFT RIGHT DELETE, or "none") and the cursor's offset
//                               from the screen centre
//   fuel T EP                   at T the server sets the fuel (the scripted drain)
//   end T                       the last frame time
//
// Output: "frame,t,state,throttle,x,y,z,dx,dy,dz,ux,uy,uz,speed,gravity,bodyLow,bodyHigh,
// turnRate,booster" lines and "msg,t,TYPE,hex" lines in the order they happen.
#include "FlightTraceHost.h"
#include "net/MessageTypes.h"
#include "tools/databuilder/MapWriter.h"
#include "units/PlayerShip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One "at" line. The two flags tell a part that was left out, which keeps its earlier state, from
// one that was given: "keys none" has setKeys true and an empty list, and so releases everything.
struct InputChange {
    float time;
    bool setKeys = false;
    // Scan codes mixed with the arrow flags 1 to 4. No scan code in KeyCodes falls in that range,
    // so the two cannot be confused.
    std::vector<uint8_t> keys;
    bool setCursor = false;
    int dx = 0, dy = 0;
};

struct FuelChange {
    float time;
    float ep;
};

// Splits at each comma and knows no quoting. A file that cannot be opened gives no rows, which
// callers see as a missing item.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> row;
        std::stringstream cells(line);
        std::string cell;
        // An empty last cell is not returned: "a,b," gives two cells, so a row can be shorter than
        // its commas suggest.
        while (std::getline(cells, cell, ','))
            row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
// Base 0 takes the base from the prefix: 0x10 is 16, but 010 is octal and gives 8. Text that is no
// number gives 0.
long N(const std::string& s) { return std::strtol(s.c_str(), nullptr, 0); }

// Builds the terrain entry in memory and decodes it again, so the craft flies over what the map
// reader makes of the writer's bytes.
bool LoadMap(const std::string& source, int number, FlightTraceHost* host)
{
    // The same recipes the data builder writes the sample maps from.
    std::vector<MapRecipe> recipes;
    std::vector<HeightBand> bands;
    std::string error;
    if (!mapwriter::ReadRecipes(source + "/data/sample/maps", &recipes, &bands, &error))
        return false;
    const MapRecipe* m = mapwriter::FindRecipe(recipes, number);
    if (m == nullptr)
        return false;
    const std::vector<uint8_t> entry = mapwriter::BuildTerrainEntry(*m, {});
    if (!DecodeTerrainEntry(entry.data(), entry.size(), m->tilesX, m->tilesZ, &host->terrain))
        return false;
    // Works on the decoded tiles, so it has to follow the decoding.
    ApplyWaterCorrection(host->terrain, m->waterLevel);
    host->waterLevel = m->waterLevel;
    // Terrain() hands out the terrain only once this is set, so a first map that fails to load is
    // never visible to the craft.
    host->hasTerrain = true;
    return true;
}

// Fills the item from the first row whose number matches.
bool LoadItem(const std::string& source, uint32_t number, ItemInfo* item)
{
    for (const auto& r : ReadCsv(source + "/data/sample/gamedata/items.csv")) {
        // Column 39 is the highest one read below, hence 40 cells. A heading row parses as number
        // 0, which callers never ask for because 0 means nothing is worn.
        if (r.size() < 40 || uint32_t(N(r[0])) != number)
            continue;
        // Zeroes the fields that are not filled below and also supplies the terminator of the
        // name, since strncpy copies at most one byte less than the array holds.
        std::memset(item, 0, sizeof *item);
        item->itemNumber = number;
        item->kind = uint8_t(N(r[1]));
        std::strncpy(item->name, r[2].c_str(), sizeof item->name - 1);
        item->minValue = F(r[3]);
        item->maxValue = F(r[4]);
        item->range = uint16_t(N(r[11]));
        item->bulletsOrGroundSpeed = uint16_t(N(r[13]));
        item->overheatTime = uint32_t(N(r[17]));
        item->modelNumber = uint32_t(N(r[20]));
        // Four code and value pairs lie side by side: columns 22 and 23 for the first, 28 and 29
        // for the last.
        for (int i = 0; i < 4; ++i) {
            item->options[i].code = uint8_t(N(r[22 + 2 * i]));
            item->options[i].value = F(r[23 + 2 * i]);
        }
        item->validAngle = F(r[32]);
        item->strafeSpeed = uint8_t(N(r[38]));
        item->turnAngle = F(r[39]);
        return true;
    }
    return false;
}

// Names allowed in a "keys" list. The value 0 marks the arrows, which have no entry in the key
// state and are turned into flags by the script reader.
const std::map<std::string, uint8_t>& KeyCodes()
{
    static const std::map<std::string, uint8_t> codes = {
        {"A", 0x1E}, {"D", 0x20}, {"W", 0x11}, {"S", 0x1F}, {"SPACE", 0x39}, {"C", 0x2E}, {"DELETE", 0xD3},
        {"PAD0", 0x52}, {"UP", 0}, {"DOWN", 0}, {"LEFT", 0}, {"RIGHT", 0}};
    return codes;
}

// Calls set on each tile whose centre lies in the rectangle, edges included. The smaller
// coordinate must come first, or no tile matches.
void SetCells(FlightTraceHost& host, float x0, float z0, float x1, float z1, void (*set)(TerrainTile&, int),
              int value)
{
    const TerrainData& t = host.terrain;
    for (int i = 0; i < t.tileCountX; ++i)
        for (int k = 0; k < t.tileCountZ; ++k) {
            // Tiles are 40 units wide. A rectangle from 0, 0 to 100, 40 takes the centres 20, 60
            // and 100 in X and 20 in Z, so three tiles.
            const float cx = i * 40.0f + 20.0f, cz = k * 40.0f + 20.0f;
            if (cx >= x0 && cx <= x1 && cz >= z0 && cz <= z1)
                set(host.terrain.tiles[size_t(i) * t.tileCountZ + k], value);
        }
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    // Two digits and the terminator.
    char b[3];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        s += b;
    }
    return s;
}

// Returns the exit status, so main can report and leave in one statement.
int Fail(const std::string& text)
{
    std::fprintf(stderr, "yvex-flighttrace: %s\n", text.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string source = YVEX_SOURCE_DIR;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc)
            source = argv[++i];
        else
            scriptPath = argv[i];
    }
    if (scriptPath.empty())
        return Fail("usage: yvex-flighttrace [--source DIR] SCRIPT");
    std::ifstream script(scriptPath);
    if (!script)
        return Fail("cannot read " + scriptPath);

    FlightTraceHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.character.unitKind = 1;
    ship.character.level = 8;
    ship.character.ep = ship.character.epMax = 500;
    ship.character.hp = ship.character.hpMax = 1000;
    ship.clientIndex = 1;
    Vec3 start(3000, 300, 3000), facing(0, 0, 1);
    std::vector<InputChange> inputs;
    std::vector<FuelChange> fuel;
    float endTime = 1.0f;
    uint32_t engine = 0, armour = 0;
    // Cell and engine value lines are kept until the whole script is read, so they may stand
    // before the map or engine line they act on.
    std::vector<std::vector<std::string>> cellCommands;
    std::vector<std::string> engineValues;
    bool grounded = false;

    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        std::string word;
        while (in >> word)
            w.push_back(word);
        if (w.empty())
            continue;
        const std::string& c = w[0];
        // Checks for a minimum of words, the command included. A command with too few matches no
        // branch and ends in the "cannot read" error.
        auto need = [&](size_t n) { return w.size() >= n; };
        if (c == "map" && need(2)) {
            // The map loads at once, while items are looked up after the script; a later engine or
            // armour line therefore simply replaces the number.
            if (!LoadMap(source, int(N(w[1])), &host))
                return Fail("no sample map " + w[1]);
            ship.character.mapIndex = uint16_t(N(w[1]));
        } else if (c == "start" && need(7)) {
            start = Vec3(F(w[1]), F(w[2]), F(w[3]));
            facing = Vec3(F(w[4]), F(w[5]), F(w[6]));
        } else if (c == "character" && need(6)) {
            ship.character.unitKind = uint16_t(N(w[1]));
            ship.character.level = uint8_t(N(w[2]));
            ship.character.ep = F(w[3]);
            ship.character.hp = F(w[4]);
            ship.character.hpMax = uint16_t(N(w[5]));
        } else if ((c == "engine" || c == "armour") && need(2)) {
            (c == "engine" ? engine : armour) = w[1] == "none" ? 0 : uint32_t(N(w[1]));
        } else if (c == "engine-values" && need(5)) {
            engineValues = w;
        } else if (c == "grounded") {
            grounded = true;
        } else if ((c == "pad" || c == "blocked") && need(5)) {
            cellCommands.push_back(w);
        } else if (c == "area" && need(6)) {
            cellCommands.push_back(w);
        } else if (c == "box" && need(7)) {
            TraceBox box;
            box.low = Vec3(F(w[1]), F(w[2]), F(w[3]));
            box.high = Vec3(F(w[4]), F(w[5]), F(w[6]));
            box.building = w.size() > 7 && w[7] == "building";
            host.boxes.push_back(box);
        } else if (c == "step" && need(2)) {
            host.dt = F(w[1]);
        } else if (c == "at" && need(2)) {
            InputChange change;
            change.time = F(w[1]);
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "keys" && i + 1 < w.size()) {
                    change.setKeys = true;
                    // The list is one word without spaces: W+SPACE gives two names.
                    std::stringstream names(w[++i]);
                    std::string name;
                    while (std::getline(names, name, '+')) {
                        if (name == "none")
                            continue;
                        auto it = KeyCodes().find(name);
                        if (it == KeyCodes().end())
                            return Fail("line " + std::to_string(number) + ": unknown key " + name);
                        // The arrow keys arrive as window messages: kept as flags 1-4.
                        if (it->second != 0)
                            change.keys.push_back(it->second);
                        else
                            change.keys.push_back(name == "UP" ? 1 : name == "DOWN" ? 2 : name == "LEFT" ? 3 : 4);
                    }
                } else if (w[i] == "cursor" && i + 2 < w.size()) {
                    change.setCursor = true;
                    change.dx = int(N(w[i + 1]));
                    change.dy = int(N(w[i + 2]));
                    i += 2;
                }
            }
            inputs.push_back(change);
        } else if (c == "fuel" && need(3)) {
            fuel.push_back({F(w[1]), F(w[2])});
        } else if (c == "end" && need(2)) {
            endTime = F(w[1]);
        } else {
            return Fail("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
        }
    }
    // The comparisons are negated so that a NaN fails as well, and the step is tested first so
    // that the division never sees zero. The last test bounds the frame count before it is
    // converted to long.
    if (!(host.dt > 0.0f) || !(endTime >= 0.0f) || endTime / host.dt > 10000000.0f)
        return Fail("bad step or end time");
    // Applied in script order, so the later of two overlapping lines wins for the bytes it sets. A
    // blocked line over a pad changes byte14 to 2 but leaves word16 at 1.
    for (const auto& w : cellCommands) {
        const float x0 = F(w[1]), z0 = F(w[2]), x1 = F(w[3]), z1 = F(w[4]);
        if (w[0] == "pad")
            SetCells(host, x0, z0, x1, z1, [](TerrainTile& t, int) { t.word16 = 1; t.byte14 = 1; }, 0);
        else if (w[0] == "blocked")
            SetCells(host, x0, z0, x1, z1, [](TerrainTile& t, int) { t.byte14 = 2; }, 0);
        else
            SetCells(host, x0, z0, x1, z1, [](TerrainTile& t, int v) { t.byte20 = uint8_t(v); }, int(N(w[5])));
    }
    ItemInfo record;
    if (armour != 0) {
        if (!LoadItem(source, armour, &record))
            return Fail("no item " + std::to_string(armour));
        host.items[kEquipArmour] = record;
        host.worn[kEquipArmour] = true;
    }
    if (engine != 0) {
        if (!LoadItem(source, engine, &record))
            return Fail("no item " + std::to_string(engine));
        // The overrides go into the record before it is copied to the host and applied, so the
        // ship and EquippedItem see the same values.
        if (!engineValues.empty()) {
            record.minValue = F(engineValues[1]);
            record.maxValue = F(engineValues[2]);
            record.range = uint16_t(N(engineValues[3]));
            record.overheatTime = uint32_t(N(engineValues[4]));
        }
        host.items[kEquipEngine] = record;
        host.worn[kEquipEngine] = true;
        ship.ApplyEngineItem(&host.items[kEquipEngine], 1);
        // The flight starts with a full booster.
        ship.boosterRemaining = ship.boosterCapacity;
    }
    ship.SetPos(start);
    ship.ResetForMap();
    // The position is set again so that the scripted start holds whatever the reset did to it.
    ship.SetPos(start);
    ship.SetDir(Vec3Normalize(facing, Vec3(0, 0, 1)));
    ship.UpdateOrientationMatrix();
    ship.speed = ship.cruiseSpeed;
    // Comes after the cruise speed is set, because it replaces that speed with a standstill.
    if (grounded) {
        ship.airborne = 0;
        ship.speed = 0.0f;
    }

    std::printf("frame,t,state,throttle,x,y,z,dx,dy,dz,ux,uy,uz,speed,gravity,bodyLow,bodyHigh,turnRate,booster\n");
    // These indexes only move forward. Script lines are therefore expected in time order: with "at
    // 5" before "at 2", the second waits until 5 seconds.
    size_t nextInput = 0, nextFuel = 0, printedMessages = 0;
    // Indexed by the arrow flags 1 to 4; element 0 is not used.
    bool arrows[5] = {};
    // Rounded to the nearest frame. An end of 1 second at 0.02 gives 50, and the loop includes
    // both ends, so 51 frames are printed.
    const long frames = long(endTime / host.dt + 0.5f);
    for (long f = 0; f <= frames; ++f) {
        // Multiplied from the frame number rather than summed, so rounding errors do not build up
        // over a long flight.
        host.now = float(f) * host.dt;
        // The server's answers to the last frame's messages arrive first.
        std::vector<TraceMessage> answers;
        // The swap empties the host's queue first, so messages sent from the handlers below or
        // from Tick are answered in the following frame.
        answers.swap(host.answers);
        for (const TraceMessage& a : answers) {
            // Stays zero for a body under six bytes.
            int16_t p[3] = {};
            if (a.body.size() >= 6)
                std::memcpy(p, a.body.data(), 6);
            if (a.type == T_FC_MOVE_LANDING_OK)
                ship.OnLandingOk(p[0], p[1], p[2]);
            else if (a.type == T_FC_MOVE_TAKEOFF_OK)
                ship.OnTakeOffOk(p[0], p[1], p[2]);
            else if (a.type == T_FC_CHARACTER_CHANGE_BODYCONDITION) {
                uint64_t bits = 0;
                // Record queues this type with a 16-byte body only, so eight bytes are there from
                // offset 8.
                std::memcpy(&bits, a.body.data() + 8, 8);
                ship.OnBodyConditionChanged(bits);
            }
        }
        // The small tolerance lets an entry take effect in its own frame when the computed time
        // falls just short of it. If several are due at once, the last fuel value stands.
        while (nextFuel < fuel.size() && fuel[nextFuel].time <= host.now + 1e-6f) {
            ship.character.ep = fuel[nextFuel].ep;
            ship.UpdateDamageLevel();
            ++nextFuel;
        }
        while (nextInput < inputs.size() && inputs[nextInput].time <= host.now + 1e-6f) {
            const InputChange& c = inputs[nextInput++];
            if (c.setKeys) {
                // A keys list replaces the whole held set instead of adding to it, so both the key
                // state and the arrows are cleared first. The keys then stay down until the next
                // list.
                std::memset(host.keyState, 0, sizeof host.keyState);
                std::memset(arrows, 0, sizeof arrows);
                for (uint8_t k : c.keys) {
                    // Other codes index the key state, where 0x80 is the bit DirectInput sets for
                    // a pressed key.
                    if (k >= 1 && k <= 4)
                        arrows[k] = true;
                    else
                        host.keyState[k] = 0x80;
                }
            }
            // Offsets count from the screen centre at 400, 300. Without a new one the cursor stays
            // where it is, including where the ship moved it through MoveCursorTo.
            if (c.setCursor) {
                host.cursorX = 400 + c.dx;
                host.cursorY = 300 + c.dy;
            }
        }
        ship.keyUpHeld = arrows[1];
        ship.keyDownHeld = arrows[2];
        ship.keyLeftHeld = arrows[3];
        ship.keyRightHeld = arrows[4];
        // Runs after the answers, fuel and input of this frame are in place, so the line printed
        // next shows their effect.
        ship.Tick(host.dt);
        // The 64-bit body condition is printed as two 32-bit halves, the low one first.
        std::printf("frame,%.3f,%d,%d,%.3f,%.3f,%.3f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,0x%X,0x%X,%.3f,%.3f\n",
                    host.now, ship.moveState, ship.throttleMode, ship.position[0], ship.position[1],
                    ship.position[2], ship.direction[0], ship.direction[1], ship.direction[2], ship.up[0], ship.up[1],
                    ship.up[2], ship.speed, ship.gravitySpeed, unsigned(ship.bodyCondition & 0xFFFFFFFF),
                    unsigned(ship.bodyCondition >> 32), ship.turnRate, ship.boosterRemaining);
        // The host keeps every message, so printedMessages marks where this frame's begin. They
        // follow the frame line although they were sent while that frame was worked out.
        for (; printedMessages < host.sent.size(); ++printedMessages) {
            const TraceMessage& m = host.sent[printedMessages];
            const char* name = GetMessageTypeString(m.type);
            std::printf("msg,%.3f,%s,%s\n", m.time, name != nullptr ? name : "?", Hex(m.body).c_str());
        }
    }
    return 0;
}
