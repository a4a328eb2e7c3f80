#pragma once
// What each received body's struct declares about its length, per link: the fixed part,
// one record of a counted body and where its count lies. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

struct BodySize
{
    uint16_t type;
    uint32_t fixedSize;       // the fixed part of the body (the type not counted)
    uint32_t recordSize;      // 0 for a fixed body
    int32_t countOffset;      // in the body; -1 for a fixed body
    uint8_t countWidth;
    uint8_t countSigned;
};

const BodySize* FieldBodySizes(size_t* count);
const BodySize* ImBodySizes(size_t* count);
