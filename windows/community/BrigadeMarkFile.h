#pragma once
// A brigade mark file as the page uploads it: the size is checked before anything is read
// (the whole file must fit one message body), then exactly that many bytes are read and
// the header must describe a 24 x 12 BMP of 24 or 32 bits per pixel. Portable.
#include <cstddef>
#include <cstdint>
#include <vector>

// What the image loader made of a chosen mark file: its size, its pixel format as the
// loader reads it and whether the file is a BMP. The client fills it from an image
// control loaded from the file.
enum class MarkPixels { Rgb24, Argb32, Xrgb32, Other };
struct MarkImageInfo {
    int width = 0;
    int height = 0;
    MarkPixels pixels = MarkPixels::Other;
    bool bmpFile = false;
};
// A 24 x 12 BMP of 24-bit RGB or 32-bit (A|X)RGB pixels.
bool IsMarkImage(const MarkImageInfo& info);

enum class MarkFileResult {
    Ok,
    WrongName,       // no such file, or no picture in it
    InvalidFormat,   // a picture, but not a 24 x 12 BMP of 24 or 32 bits, or too big
};

// The bytes of a file that passed (whole), or the reason it did not.
MarkFileResult ReadMarkFile(const char* path, size_t maxSize, std::vector<uint8_t>* bytes);

// The header checks on a file's bytes.
bool IsMarkBitmap(const uint8_t* bytes, size_t size);
// Bytes that begin like a picture file the image loader reads (BMP, PNG, JPEG, TGA-less
// signatures, DDS).
bool LooksLikePicture(const uint8_t* bytes, size_t size);
