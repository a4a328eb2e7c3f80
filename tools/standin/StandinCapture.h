#pragma once
// The stand-in's capture file: every packet it sent in a whole, well-formed frame, in the
// order sent, one record per packet:
//
//   [u8 link (0 field, 1 IM, 2 pre)][u16 little-endian payload length][payload]
//
// The payload is the packet's messages exactly as the receiver's splitter gets them
// after the frame is checked and unscrambled. Replays (the message benchmark, fuzz seeds)
// read it with NextCapturedPacket. Header only, no Windows header.
#include <cstddef>
#include <cstdint>

struct CapturedPacket
{
    uint8_t link = 0;
    const uint8_t* payload = nullptr;
    int length = 0;
};

enum { kCaptureRecordHeader = 3 };

// The record at *at; advances *at past it. False at the end or at a record that runs
// past the bytes (a capture cut short while being written).
inline bool NextCapturedPacket(const uint8_t* data, size_t size, size_t* at, CapturedPacket* out)
{
    if (*at > size || size - *at < kCaptureRecordHeader)
        return false;
    const uint8_t* record = data + *at;
    const size_t length = size_t(record[1]) | (size_t(record[2]) << 8);
    if (size - *at - kCaptureRecordHeader < length)
        return false;
    out->link = record[0];
    out->payload = record + kCaptureRecordHeader;
    out->length = int(length);
    *at += kCaptureRecordHeader + length;
    return true;
}

// The record header of a payload of `length` bytes (at most 0xFFFF).
inline void MakeCaptureRecordHeader(uint8_t link, int length, uint8_t (&header)[kCaptureRecordHeader])
{
    header[0] = link;
    header[1] = uint8_t(length & 0xFF);
    header[2] = uint8_t((length >> 8) & 0xFF);
}
