#pragma once
// An entry of the map model list ".\Res-Map\omd.tex": per map ("%04d"), the numbers of
// the map objects and of the monsters whose models are loaded with the map. Portable: the
// counts are checked against the entry's bytes here.
#include <cstddef>
#include <cstdint>
#include <vector>

// Byte layout of an entry: 20 bytes not read, N1 (signed 32-bit), N1 map-object numbers,
// N2 (signed 32-bit), N2 monster numbers, all little-endian.
constexpr size_t kMapModelListLead = 20;

struct MapModelList {
    std::vector<uint32_t> mapObjects;
    std::vector<uint32_t> monsters;
};

// Decodes one entry. False when the entry is shorter than a count it needs, when a count
// is negative, or when a count names more numbers than the entry holds; `out` is then
// left empty.
bool DecodeMapModelList(const uint8_t* data, size_t size, MapModelList* out);

// The bytes of an entry, as the data builder writes them.
std::vector<uint8_t> EncodeMapModelList(const MapModelList& list);
