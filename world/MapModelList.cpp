/*
 * Converts a map's model list between entry bytes and two number vectors. Both directions keep the
 * same order, map objects before monsters, and decoding checks each count before it reads the
 * numbers.
 */
#include "world/MapModelList.h"

#include <cstring>

namespace {

// Reads a signed count at `offset` and the numbers after it; advances `offset`.
bool ReadNumbers(const uint8_t* data, size_t size, size_t* offset, std::vector<uint32_t>* out)
{
    // The size is tested first because size - 4 would wrap to a huge value for a size under 4.
    if (size < 4 || *offset > size - 4)
        return false;
    int32_t count;
    std::memcpy(&count, data + *offset, 4);
    *offset += 4;
    // Dividing the bytes left avoids overflow in 4 * count. With size 32 and offset 24, two
    // numbers fit, so a count of 3 fails.
    if (count < 0 || (size_t)count > (size - *offset) / 4)
        return false;
    out->resize((size_t)count);
    if (count > 0)
        std::memcpy(out->data(), data + *offset, 4 * (size_t)count);
    *offset += 4 * (size_t)count;
    return true;
}

void AppendNumbers(std::vector<uint8_t>* bytes, const std::vector<uint32_t>& numbers)
{
    const int32_t count = (int32_t)numbers.size();
    const size_t at = bytes->size();
    bytes->resize(at + 4 + 4 * numbers.size());
    std::memcpy(bytes->data() + at, &count, 4);
    if (!numbers.empty())
        std::memcpy(bytes->data() + at + 4, numbers.data(), 4 * numbers.size());
}

}  // namespace

bool DecodeMapModelList(const uint8_t* data, size_t size, MapModelList* out)
{
    out->mapObjects.clear();
    out->monsters.clear();
    if (!data)
        return false;
    size_t offset = kMapModelListLead;
    if (ReadNumbers(data, size, &offset, &out->mapObjects) &&
        ReadNumbers(data, size, &offset, &out->monsters))
        return true;
    // The first list may already be filled when the second one fails.
    out->mapObjects.clear();
    out->monsters.clear();
    return false;
}

std::vector<uint8_t> EncodeMapModelList(const MapModelList& list)
{
    std::vector<uint8_t> bytes(kMapModelListLead, 0);
    AppendNumbers(&bytes, list.mapObjects);
    AppendNumbers(&bytes, list.monsters);
    return bytes;
}
