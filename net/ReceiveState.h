#pragma once
// Reassembly state of one socket's incoming stream: frames are rebuilt across reads,
// checked and handed on packet by packet. Portable: no Windows header, so the same code
// runs in the client, in the updater, in the stand-in server and under the fuzzer.
#include <cstdint>

#include "net/PacketHeader.h"

// Takes each verified packet. Returns 1 when it accepted the packet, 0 to refuse it.
class IPacketSink
{
public:
    virtual int OnPacket(const uint8_t* payload, int length, uint8_t sequence) = 0;

protected:
    ~IPacketSink() = default;
};

// What a run of received bytes did to the connection.
enum FeedResult
{
    kFeedOk = 0,            // all bytes used; a partial frame may wait for more
    kFeedBadLength = 1,     // a header length above 1496: close
    kFeedBadChecksum = 2,   // a scrambled frame failed its check: close
    kFeedRefused = 3,       // the sink refused a packet: close
};

class CReceiveState
{
public:
    uint8_t body[kMaxFrameSize];   // bytes after the header; the plain payload after Decode
    PacketHeader header;           // as received
    int32_t expectedLength;        // header length; the payload length after Decode
    int32_t receivedLength;        // body bytes so far; the payload length after Decode
    int32_t missingHeaderBytes;    // 0..4: header bytes still to come
    uint8_t sequence;              // the decoded sequence value
    uint8_t keyOffset;             // flags AND 0x7F
    int32_t scrambled;             // 1 when flags bit 7 is set
    int32_t valid;                 // 1 when the body is complete; 0 after a failed check

    CReceiveState() { Clear(); }

    // Unscrambles a complete scrambled body in place, sets the sequence value and either
    // sets both lengths to the payload length or sets valid to 0.
    void Decode();
    // Every field to zero.
    void Clear();

    // Walks one read's bytes frame by frame, handing each complete, verified packet to
    // the sink; a frame that is not yet whole waits here for the next call. Anything but
    // kFeedOk means the connection must close (the state is then cleared).
    FeedResult Feed(const uint8_t* bytes, int count, IPacketSink& sink);
};
