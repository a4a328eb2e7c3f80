#pragma once
// An owned heap text with its size. Formatting routines write into `data`; message
// handlers and windows keep the buffer and let its destructor release the text.

#include <cstdint>

struct TextBuffer {
    char* data;     // owned; allocated with new[] (see Allocate)
    uint32_t size;  // bytes at data, the terminating zero included when it holds text

    TextBuffer() : data(nullptr), size(0) {}
    ~TextBuffer() { Free(); }

    // One owner only: a copy would release the same text twice.
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Replaces the content by size zero bytes and returns them; 0 frees and returns null.
    char* Allocate(uint32_t bytes);

    // Releases the text, if any; safe to call again.
    void Free();
};
