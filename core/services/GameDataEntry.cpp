/*
 * Owns an entry's data buffer; data turns null whenever the buffer goes, so a later FreeData
 * deletes nothing.
 */
#include "core/services/GameDataEntry.h"

CGameDataEntry::CGameDataEntry()
    : word0(0), size(0), word2(0), name{}, data(nullptr)
{
}

CGameDataEntry::~CGameDataEntry()
{
    FreeData();
}

void CGameDataEntry::FreeData()
{
    delete[] data;
    data = nullptr;
}

char* CGameDataEntry::ReleaseData()
{
    char* bytes = data;
    data = nullptr;
    return bytes;
}
