#pragma once
// One named entry of a resource archive, with its data in memory. Portable.
#include "core/services/GameDataFormat.h"

#include <cstdint>

class CGameDataEntry
{
public:
    CGameDataEntry();
    // Releases the data too, so an entry deleted without FreeData does not leak.
    ~CGameDataEntry();
    CGameDataEntry(const CGameDataEntry&) = delete;
    CGameDataEntry& operator=(const CGameDataEntry&) = delete;

    // Releases the data buffer early; the entry itself stays. Safe to call twice.
    void FreeData();
    // Hands the data buffer (made with new char[]) to the caller, who deletes it with
    // delete[]; the entry then holds no data, as after FreeData.
    char* ReleaseData();

    uint32_t word0;     // as stored, not interpreted
    uint32_t size;      // data bytes (without the zero byte behind them)
    uint32_t word2;     // as stored, not interpreted
    char name[12];      // zero-terminated
    // size + 1 bytes: the data and one zero byte, so text entries are C strings.
    // Null after FreeData.
    char* data;
};
