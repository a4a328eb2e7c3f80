#pragma once
// One received message on the heap, exactly as it stood in its packet: [u16 type][body].
// The receive queue owns it until PopMessage hands it out; the taker then frees it with
// QueuedMessage::Release. Portable: no Windows header.
#include <cstdint>

struct QueuedMessage
{
    int32_t length;     // bytes of the message, type included

    // The message bytes follow the record in the same block.
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    uint16_t Type() const;                 // 0 for a message shorter than 2 bytes
    const uint8_t* Body() const { return Data() + 2; }
    int BodyLength() const { return length >= 2 ? length - 2 : 0; }

    // A copy of `length` bytes (at least 1); null when memory is short.
    static QueuedMessage* Create(const uint8_t* bytes, int length);
    static void Release(QueuedMessage* message);   // null is ignored
};
