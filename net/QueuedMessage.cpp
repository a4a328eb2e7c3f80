/*
 * Keeps the length record and the message bytes in one heap block, so a single delete frees both.
 */
#include "net/QueuedMessage.h"

#include <cstring>
#include <new>

uint16_t QueuedMessage::Type() const
{
    if (length < 2)
        return 0;
    // Little-endian: bytes 34 12 give 0x1234.
    return uint16_t(Data()[0] | (Data()[1] << 8));
}

QueuedMessage* QueuedMessage::Create(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0)
        return nullptr;
    // A 10-byte message takes 14 bytes: 4 for the length, then the copy.
    void* block = ::operator new(sizeof(QueuedMessage) + size_t(length), std::nothrow);
    if (!block)
        return nullptr;
    QueuedMessage* message = static_cast<QueuedMessage*>(block);
    message->length = length;
    std::memcpy(message->Data(), bytes, size_t(length));
    return message;
}

void QueuedMessage::Release(QueuedMessage* message)
{
    if (message)
        ::operator delete(static_cast<void*>(message));
}
