#pragma once
// The 128-byte packet key table shared by every peer of every link. It is a setting
// ("PacketKeyTable" in keys.ini), never a constant of the code. The send path and the
// receive path each reach it through a reference of their own; both name one table.
// Portable: no Windows header.
#include <cstdint>

class CKeySettings;

constexpr int kPacketKeySize = 128;
extern const char* const kPacketKeySettingName;   // "PacketKeyTable"

// Takes the table from the settings; false (table unchanged) when the entry is missing
// or is not exactly 128 hexadecimal bytes.
bool LoadPacketKeyTable(const CKeySettings& settings);
// Installs a table directly (tests, tools). Null forgets the table.
void SetPacketKeyTable(const uint8_t* table);
// The installed table; on first use without a table, loads it from
// CKeySettings::Global(). Null when no valid table can be had: the frame code then
// refuses to scramble and every scrambled frame fails its check. The 128 bytes are
// followed by a second copy of them (256 readable bytes), so the keystream of any offset
// lies contiguously.
const uint8_t* PacketSendKey();
const uint8_t* PacketReceiveKey();
