/*
 * Decides whether a file may serve as a brigade mark. ReadMarkFile looks at the first 64 bytes for
 * a picture signature, then at the file size, and only then reads everything and has IsMarkBitmap
 * examine the headers. The output vector is left empty unless the result is Ok. IsMarkImage
 * applies the same measure to what an image loader reported.
 */
#include "windows/community/BrigadeMarkFile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMarkWidth = 24;
constexpr int kMarkHeight = 12;
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr size_t kSniff = 64;

// Assembles the bytes in little-endian order, whatever the machine's own order or the pointer's
// alignment.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

struct File
{
    explicit File(const char* path) : f(path != nullptr ? std::fopen(path, "rb") : nullptr) {}
    ~File()
    {
        if (f != nullptr)
            std::fclose(f);
    }
    // A copy would close the same stream twice.
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* f;
};

} // namespace

bool IsMarkBitmap(const uint8_t* bytes, size_t size)
{
    // Both headers, 14 + 40 = 54 bytes, must be there before any field is read.
    if (bytes == nullptr || size < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const uint8_t* info = bytes + kFileHeader;
    // Longer info headers are accepted, since they begin with the same 40 bytes.
    if (U32(info) < kInfoHeader)
        return false;
    const int32_t width = int32_t(U32(info + 4));
    const int32_t height = int32_t(U32(info + 8));
    const uint16_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    // A negative height marks a BMP stored from the top row down, so 12 and -12 both pass.
    if (width != kMarkWidth || (height != kMarkHeight && height != -kMarkHeight))
        return false;
    // 24-bit RGB, or 32-bit with or without alpha (plain or with bit-field masks).
    if (bits == 24)
        return compression == 0;
    // Compression 0 is plain RGB and 3 means that colour masks are given.
    if (bits == 32)
        return compression == 0 || compression == 3;
    return false;
}

bool IsMarkImage(const MarkImageInfo& info)
{
    return info.width == kMarkWidth && info.height == kMarkHeight && info.bmpFile && info.pixels != MarkPixels::Other;
}

bool LooksLikePicture(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
        return false;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return true;
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return true;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return true;
    return size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0;
}

MarkFileResult ReadMarkFile(const char* path, size_t maxSize, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    File file(path);
    if (file.f == nullptr)
        return MarkFileResult::WrongName;
    uint8_t head[kSniff] = {};
    // A file shorter than 64 bytes gives a smaller count, which LooksLikePicture respects.
    const size_t headSize = std::fread(head, 1, sizeof head, file.f);
    if (!LooksLikePicture(head, headSize))
        return MarkFileResult::WrongName;
    if (std::fseek(file.f, 0, SEEK_END) != 0)
        return MarkFileResult::InvalidFormat;
    const long size = std::ftell(file.f);
    // The size decides before the bytes are read: a larger file never fits one body.
    if (size <= 0 || size_t(size) > maxSize || std::fseek(file.f, 0, SEEK_SET) != 0)
        return MarkFileResult::InvalidFormat;
    bytes->resize(size_t(size));
    if (std::fread(bytes->data(), 1, bytes->size(), file.f) != bytes->size() ||
        !IsMarkBitmap(bytes->data(), bytes->size())) {
        bytes->clear();
        return MarkFileResult::InvalidFormat;
    }
    return MarkFileResult::Ok;
}
