/*
 * Gives the network tests a fixed key table and a second, byte-wise way to build a frame, so codec
 * output can be compared with something that shares none of its code. ReferenceFrame reads the
 * same table that InstallTestKeyTable installs for the codec, so the two agree only after that
 * call.
 */
#include "tests/net/NetTestSupport.h"

#include "net/PacketKey.h"

const uint8_t* TestKeyTable()
{
    static uint8_t table[kPacketKeySize];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < kPacketKeySize; ++i)
            table[i] = uint8_t(i * 37 + 11);
        made = true;
    }
    return table;
}

void InstallTestKeyTable()
{
    SetPacketKeyTable(TestKeyTable());
}

std::vector<uint8_t> ReferenceFrame(const std::vector<uint8_t>& payload, uint8_t sequence,
                                    int offset)
{
    const uint8_t* key = TestKeyTable();
    const int n = int(payload.size());
    const int p = sequence & 3;
    std::vector<uint8_t> frame;
    PutU16(frame, uint16_t(n + 1 + p));
    frame.push_back(uint8_t(0x80 | offset));
    // Needs an offset of at least 1; senders use multiples of 4 from 4 to 120.
    frame.push_back(uint8_t(sequence ^ key[offset - 1]));
    uint8_t sum = sequence;
    for (int j = 0; j < n; ++j) {
        // The key index wraps: at offset 120, byte 8 takes key[0].
        frame.push_back(uint8_t(payload[size_t(j)] ^ key[(offset + j) % 128]));
        // The sum covers the plain bytes, not the scrambled ones.
        sum ^= payload[size_t(j)];
    }
    frame.push_back(uint8_t(sum ^ key[(offset + n) % 128]));
    for (int k = 0; k < p; ++k)
        frame.push_back(key[offset + k]);
    return frame;
}

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> Message(uint16_t type, size_t bodyLength, uint8_t fill)
{
    std::vector<uint8_t> out;
    PutU16(out, type);
    out.resize(out.size() + bodyLength, fill);
    return out;
}
