#pragma once
// The stand-in's play rows carry message bodies as lower-case hex. These spell bytes,
// wire records, numbers and fixed-size text fields that way; the tests' own request logs
// spell bodies in upper case.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline std::string HexOf(const void* data, size_t size)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<const uint8_t*>(data)[i]);
        text += pair;
    }
    return text;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes)
{
    return HexOf(bytes.data(), bytes.size());
}

inline std::string HexUpperOf(const void* data, size_t size)
{
    std::string text = HexOf(data, size);
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A packed wire record, byte for byte.
template <class T>
std::string HexOfRecord(const T& record)
{
    return HexOf(&record, sizeof record);
}

// A little-endian 32-bit field.
inline std::string HexU32(uint32_t value)
{
    return HexOf(&value, sizeof value);
}

// A text field of `size` bytes: the text cut to leave its terminator, zeros after it.
inline std::string HexField(const char* text, size_t size)
{
    std::vector<char> field(size, 0);
    if (size > 0)
        std::memcpy(field.data(), text, strnlen(text, size - 1));
    return HexOf(field.data(), size);
}
