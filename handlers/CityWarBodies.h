#pragma once
// The field server's city occupation war bodies, as their handlers read them. Bytes no
// reader takes are named reserved arrays. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "handlers/CharacterRecords.h"

#include <string>
#include <vector>

#pragma pack(push, 1)
// A war's start or end (the next war's start only in the end message).
struct MsgFcCitywarWar
{
    uint16_t mapIndex;
    uint8_t reserved2[2];
    uint32_t brigadeNumber;             // 0: the city is held by NPCs
    char brigadeName[30];
    WireDateTime nextWarStart;
    uint8_t reserved46[2];
};
using MsgFcCitywarStartWar = MsgFcCitywarWar;
using MsgFcCitywarEndWar = MsgFcCitywarWar;
struct MsgFcCitywarGetOccupyinfoOk
{
    uint8_t reserved0[8];
    uint32_t brigadeNumber;             // 0: the city is held by NPCs
    char brigadeName[30];
    uint8_t reserved42[2];
    uint32_t leaderNumber;
    float taxRate;                      // percent
    WireDateTime keptTime;              // kept by the window as two words
    WireDateTime taxSetTime;
    int32_t defences;                   // successful defences
    int32_t spiNow;
    char notice[100];
};
struct MsgFcCitywarBringSumoftexOk { int32_t spi; };
#pragma pack(pop)

static_assert(sizeof(MsgFcCitywarWar) == 48 && offsetof(MsgFcCitywarWar, brigadeName) == 8 &&
                  offsetof(MsgFcCitywarWar, nextWarStart) == 38, "city war start/end");
static_assert(sizeof(MsgFcCitywarGetOccupyinfoOk) == 176 &&
                  offsetof(MsgFcCitywarGetOccupyinfoOk, leaderNumber) == 44 &&
                  offsetof(MsgFcCitywarGetOccupyinfoOk, keptTime) == 52 &&
                  offsetof(MsgFcCitywarGetOccupyinfoOk, taxSetTime) == 60 &&
                  offsetof(MsgFcCitywarGetOccupyinfoOk, defences) == 68 &&
                  offsetof(MsgFcCitywarGetOccupyinfoOk, notice) == 76, "occupation information");

// What the occupation answer leaves in the occupation office's window: its seven value
// lines, the shop maps held and not held, and (only when `hasBrigade`) the brigade's text,
// its master's and its own number and the city frame's title; `npcHeld` marks an answer
// that names NPCs as holders, which clears the numbers and puts "NPC" back.
struct OccupationInfo
{
    bool hasBrigade = false;
    bool npcHeld = false;
    std::string brigadeText;
    std::string title;
    uint32_t leaderNumber = 0;
    uint32_t brigadeNumber = 0;
    WireDateTime keptTime = {};
    std::vector<std::string> lines;
    std::vector<int32_t> occupiedMaps;
    std::vector<int32_t> freeMaps;
};

// A building of the city's group as the occupation answer sorts it.
struct OccupationBuilding
{
    uint16_t mapIndex = 0;
    uint32_t threshold = 0;             // defences after which it counts as occupied; 0 last
};
