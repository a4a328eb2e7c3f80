#pragma once
// The bytes of the two settings files and of the quick-slot rows the field server keeps:
// decoding, defaults, clamping and a write that replaces a file only once the new bytes
// are complete. Portable: the readers take any bytes (fuzzed natively).
#include "interface/CharacterEnv.h"
#include "interface/GameOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The defaults for a machine level (0, 1 or 2; any other level leaves the detail words
// as they are). Words 3 and 27 are never written.
void ResetGameOptions(GameOptions& options, int machineLevel);

// Effect volume to -10,000 .. 0 and music level to 0 .. 100.
void ClampGameOptions(GameOptions& options);

// Takes exactly 112 bytes (28 little-endian words), clamped; anything else fails and
// leaves the record alone.
bool DecodeGameOptions(const uint8_t* bytes, size_t size, GameOptions& options);
void EncodeGameOptions(const GameOptions& options, uint8_t out[sizeof(GameOptions)]);

// "%u.env": exactly 4 bytes, the help-window word (little-endian).
bool DecodeCharacterEnvFile(const uint8_t* bytes, size_t size, int32_t* helpWindow);
void EncodeCharacterEnvFile(int32_t helpWindow, uint8_t out[4]);

// The file name of a character's settings: the unique number with ".env".
std::string CharacterEnvFileName(uint32_t characterUnique);

// The character defaults: help window on, every quick slot empty.
void ResetCharacterEnvRecord(CharacterEnv& env);

// One quick-slot row of the save message: the row-emptied flag, then eight numbers.
#pragma pack(push, 1)
struct QuickSlotRowBody {
    uint32_t rowEmptied;
    uint32_t numbers[8];
};
#pragma pack(pop)
static_assert(sizeof(QuickSlotRowBody) == 36, "a quick-slot row is 36 bytes");

constexpr uint16_t kQuickSlotRequestType = 0x4212;
constexpr uint16_t kQuickSlotSaveType = 0x4214;
constexpr size_t kQuickSlotSaveBodySize = 3 * sizeof(QuickSlotRowBody);
static_assert(kQuickSlotSaveBodySize == 108, "the quick-slot save body is 108 bytes");

// Builds the save body from the record and what each slot of the bar holds now
// (held[8r + k], 0 = empty), writing the sent numbers back into the record.
void BuildQuickSlotSaveBody(CharacterEnv& env, const int32_t held[24],
                            uint8_t body[kQuickSlotSaveBodySize]);

// Reads a whole file of at most maxBytes; false when it cannot be opened or read, or when
// it is longer (the bytes then hold maxBytes + 1 so the caller sees the wrong size).
bool ReadSettingsFile(const char* path, size_t maxBytes, std::vector<uint8_t>& bytes);

// Writes the bytes to a temporary file beside path and puts it in place only after the
// whole write and close succeeded; on any failure the old file stays and false returns.
bool WriteSettingsFile(const char* path, const void* bytes, size_t size);
