/*
 * Converts settings between records and fixed little-endian bytes, and moves those bytes to and
 * from disk. The decoders check the size before they touch the caller's record, so a wrong-sized
 * file leaves it alone. ReadSettingsFile and WriteSettingsFile know nothing of the contents; the
 * caller joins them to the encoders and decoders. BuildQuickSlotSaveBody also changes its record,
 * which makes each save the baseline for the next.
 */
#include "interface/SettingsFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

int32_t ReadLe32(const uint8_t* p)
{
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                       uint32_t(p[3]) << 24;
    int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

void WriteLe32(int32_t value, uint8_t* p)
{
    // Shifting an unsigned copy gives the same bytes on any host: -2000 is 0xFFFFF830 and is
    // stored as 30 F8 FF FF.
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

void ResetGameOptions(GameOptions& options, int machineLevel)
{
    int32_t* w = options.words;
    w[10] = -2000;
    w[11] = 8;
    w[0] = w[6] = w[18] = w[19] = 0;
    w[20] = w[21] = w[22] = w[12] = 1;
    // Words 1, 2, 4 and 5, and 7 and 8 below, depend on the level; with a level outside 0..2 they
    // keep what the caller had.
    switch (machineLevel) {
    case 0:
        w[2] = w[1] = w[4] = w[5] = 0;
        break;
    case 1:
        w[2] = 7;
        w[1] = w[4] = w[5] = 4;
        break;
    case 2:
        w[2] = 9;
        w[1] = w[4] = w[5] = 9;
        break;
    default:
        break;
    }
    if (machineLevel >= 0 && machineLevel <= 2)
        w[7] = w[8] = 0;
    w[9] = 0;
    w[23] = 1;
    w[24] = w[25] = w[26] = 0;
    for (int i = 13; i <= 17; ++i)
        w[i] = 1;
}

void ClampGameOptions(GameOptions& options)
{
    int32_t& volume = options.words[kOptionEffectVolume];
    int32_t& music = options.words[kOptionMusicLevel];
    if (volume > 0)
        volume = 0;
    if (music > 100)
        music = 100;
    if (volume < -10000)
        volume = -10000;
    if (music < 0)
        music = 0;
}

bool DecodeGameOptions(const uint8_t* bytes, size_t size, GameOptions& options)
{
    if (bytes == nullptr || size != sizeof(GameOptions))
        return false;
    // Decoded and clamped in a local record, so the caller's options never hold values out of
    // range.
    GameOptions read;
    for (int i = 0; i < 28; ++i)
        read.words[i] = ReadLe32(bytes + 4 * i);
    ClampGameOptions(read);
    options = read;
    return true;
}

void EncodeGameOptions(const GameOptions& options, uint8_t out[sizeof(GameOptions)])
{
    for (int i = 0; i < 28; ++i)
        WriteLe32(options.words[i], out + 4 * i);
}

bool DecodeCharacterEnvFile(const uint8_t* bytes, size_t size, int32_t* helpWindow)
{
    if (bytes == nullptr || size != 4 || helpWindow == nullptr)
        return false;
    *helpWindow = ReadLe32(bytes);
    return true;
}

void EncodeCharacterEnvFile(int32_t helpWindow, uint8_t out[4])
{
    WriteLe32(helpWindow, out);
}

std::string CharacterEnvFileName(uint32_t characterUnique)
{
    // The longest name, 4294967295.env, takes 14 characters and the terminator, so 16 bytes are
    // enough.
    char name[16];
    std::snprintf(name, sizeof name, "%u.env", unsigned(characterUnique));
    return name;
}

void ResetCharacterEnvRecord(CharacterEnv& env)
{
    env.helpWindow = 1;
    for (int i = 0; i < 24; ++i) {
        env.slotUnique[i] = 0;
        env.slotNumber[i] = 0;
    }
}

void BuildQuickSlotSaveBody(CharacterEnv& env, const int32_t held[24],
                            uint8_t body[kQuickSlotSaveBodySize])
{
    for (int r = 0; r < 3; ++r) {
        QuickSlotRowBody row{};
        int used = 0;
        int cleared = 0;
        for (int k = 0; k < 8; ++k) {
            const int index = 8 * r + k;
            int32_t n = env.slotNumber[index];
            const int32_t s = held[index];
            // used counts slots filled in the record or on the bar, cleared those the bar has
            // emptied since the last save. Recorded 5, 7 with nothing held gives 2 and 2, so the
            // row is flagged as emptied; with 9 held in the second slot it is 2 and 1, no flag. A
            // row already empty before gives 0 and 0, so the flag is not raised again.
            if (n != 0) {
                ++used;
                if (s == 0) {
                    n = 0;
                    ++cleared;
                } else {
                    n = s;
                }
            } else if (s != 0) {
                n = s;
                ++used;
            }
            env.slotNumber[index] = n;
            row.numbers[k] = uint32_t(n);
        }
        row.rowEmptied = used > 0 && used == cleared ? 1 : 0;
        std::memcpy(body + r * sizeof row, &row, sizeof row);
    }
}

bool ReadSettingsFile(const char* path, size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    // The one extra byte reveals a file that is too long without asking for its size.
    bytes.resize(maxBytes + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(got);
    return !failed && got <= maxBytes;
}

bool WriteSettingsFile(const char* path, const void* bytes, size_t size)
{
    // The temporary name lies in the same folder, so the rename does not have to cross file
    // systems.
    const std::string temporary = std::string(path) + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool whole = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    // The call stands before && so that flush and close run even after a failed write; the file
    // must be closed before it is renamed or removed.
    whole = std::fflush(file) == 0 && whole;
    whole = std::fclose(file) == 0 && whole;
    std::error_code error;
    if (whole) {
        std::filesystem::rename(temporary, path, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(temporary, error);
    return false;
}
