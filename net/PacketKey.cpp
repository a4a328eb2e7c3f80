#include "net/PacketKey.h"

#include <cstring>
#include <vector>

#include "core/services/KeySettings.h"

const char* const kPacketKeySettingName = "PacketKeyTable";

namespace {

// The table followed by a second copy of itself, so a keystream from any offset can be
// read straight through.
uint8_t g_table[2 * kPacketKeySize];
bool g_loaded = false;
bool g_triedGlobal = false;

const uint8_t* Table()
{
    if (!g_loaded && !g_triedGlobal) {
        g_triedGlobal = true;
        LoadPacketKeyTable(CKeySettings::Global());
    }
    return g_loaded ? g_table : nullptr;
}

}  // namespace

bool LoadPacketKeyTable(const CKeySettings& settings)
{
    std::vector<uint8_t> bytes;
    if (!settings.GetBytes(kPacketKeySettingName, kPacketKeySize, &bytes))
        return false;
    SetPacketKeyTable(bytes.data());
    return true;
}

void SetPacketKeyTable(const uint8_t* table)
{
    if (!table) {
        g_loaded = false;
        g_triedGlobal = true;   // forgetting must not silently reload
        return;
    }
    std::memcpy(g_table, table, kPacketKeySize);
    std::memcpy(g_table + kPacketKeySize, table, kPacketKeySize);
    g_loaded = true;
}

const uint8_t* PacketSendKey()
{
    return Table();
}

const uint8_t* PacketReceiveKey()
{
    return Table();
}
