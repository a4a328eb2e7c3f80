/*
 * Keeps one zero-filled heap block at a time, freeing the old one first.
 */
#include "core/services/TextBuffer.h"

char* TextBuffer::Allocate(uint32_t bytes)
{
    Free();
    if (bytes == 0)
        return nullptr;
    data = new char[bytes]();
    size = bytes;
    return data;
}

void TextBuffer::Free()
{
    delete[] data;
    data = nullptr;
    size = 0;
}
