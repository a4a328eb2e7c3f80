#pragma once
// Helpers shared by the network tests: a known key table, a frame builder that does the
// byte rule by hand (independent of the codec's word loops), and a packet collector.
#include <cstdint>
#include <string>
#include <vector>

#include "net/ReceiveState.h"

// A table whose bytes differ from their neighbours, so a wrong index shows.
const uint8_t* TestKeyTable();
// Installs TestKeyTable() as the packet key table.
void InstallTestKeyTable();

// The scrambled frame built byte by byte as the format defines it.
std::vector<uint8_t> ReferenceFrame(const std::vector<uint8_t>& payload, uint8_t sequence,
                                    int offset);

struct ReceivedPacket
{
    std::vector<uint8_t> payload;
    uint8_t sequence;
};

class CPacketCollector : public IPacketSink
{
public:
    int OnPacket(const uint8_t* payload, int length, uint8_t sequence) override
    {
        packets.push_back({ std::vector<uint8_t>(payload, payload + length), sequence });
        return accept;
    }
    std::vector<ReceivedPacket> packets;
    int accept = 1;
};

// Little-endian writers for building messages in tests.
void PutU16(std::vector<uint8_t>& out, uint16_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);
std::vector<uint8_t> Message(uint16_t type, size_t bodyLength, uint8_t fill = 0xA5);
