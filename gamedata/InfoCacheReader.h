// A bounds-checked cursor over the bytes of a cache file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CInfoCacheReader {
public:
    CInfoCacheReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t Remaining() const { return size_ - offset_; }
    size_t Offset() const { return offset_; }

    // Hands out the next `length` bytes, or null (and moves nowhere) when fewer remain.
    const uint8_t* Take(size_t length) {
        if (length > Remaining()) {
            return nullptr;
        }
        const uint8_t* at = bytes_ + offset_;
        offset_ += length;
        return at;
    }

    template <typename T>
    bool Read(T& out) {
        const uint8_t* at = Take(sizeof(T));
        if (at == nullptr) {
            return false;
        }
        std::memcpy(&out, at, sizeof(T));
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t offset_ = 0;
};
