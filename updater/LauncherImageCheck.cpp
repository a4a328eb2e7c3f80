/*
 * Decides whether a downloaded file is a complete Windows program, first by comparing its byte
 * count with the expected size, then by reading its PE headers. CheckFile does the reading and
 * passes the first block to CheckHeaders, which works on memory alone.
 */
#include "updater/LauncherImageCheck.h"

#include <cstdio>
#include <vector>

namespace {

// The PE header must begin and fit its first 26 bytes within this many bytes; a file placing it
// further in is rejected.
constexpr size_t kHeaderProbe = 4096;
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kExecutableImage = 0x0002;
constexpr uint16_t kDll = 0x2000;
constexpr uint16_t kMagicPe32 = 0x010B;
constexpr uint16_t kMagicPe32Plus = 0x020B;

// Built byte by byte in little-endian order, so alignment does not matter: 4C 01 gives 0x014C.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

CLauncherImageCheck::Verdict CLauncherImageCheck::CheckHeaders(const uint8_t* bytes, size_t count,
                                                               uint64_t fileSize)
{
    if (count < 64 || bytes[0] != 'M' || bytes[1] != 'Z')
        return Verdict::NotExecutable;
    uint32_t pe = U32(bytes + 60);
    // Signature (4), file header (20) and the optional header's magic (2).
    if (pe > count || count - pe < 26 || pe + 26 > fileSize)
        return Verdict::NotExecutable;
    const uint8_t* h = bytes + pe;
    if (h[0] != 'P' || h[1] != 'E' || h[2] != 0 || h[3] != 0)
        return Verdict::NotExecutable;
    // Offsets count from the signature: machine at 4, characteristics at 4 + 18, magic at 4 + 20.
    uint16_t machine = U16(h + 4);
    uint16_t characteristics = U16(h + 22);
    uint16_t magic = U16(h + 24);
    if (machine != kMachineI386 && machine != kMachineAmd64)
        return Verdict::NotExecutable;
    if (!(characteristics & kExecutableImage) || (characteristics & kDll))
        return Verdict::NotExecutable;
    if (magic != kMagicPe32 && magic != kMagicPe32Plus)
        return Verdict::NotExecutable;
    return Verdict::Good;
}

CLauncherImageCheck::Verdict CLauncherImageCheck::CheckFile(const std::string& path,
                                                            uint64_t expectedSize)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return Verdict::Unreadable;
    std::vector<uint8_t> head(kHeaderProbe);
    size_t count = fread(head.data(), 1, head.size(), file);
    uint64_t size = count;
    // A short first read already reached the end. A 10000-byte file adds 5904 to the 4096.
    if (count == head.size()) {
        // Count the rest rather than trusting a seek: the file is ours and small.
        uint8_t block[8192];
        size_t n;
        while ((n = fread(block, 1, sizeof(block), file)) > 0)
            size += n;
    }
    bool readError = ferror(file) != 0;
    fclose(file);
    if (readError)
        return Verdict::Unreadable;
    // An empty file fails even when zero was expected.
    if (size != expectedSize || size == 0)
        return Verdict::SizeMismatch;
    return CheckHeaders(head.data(), count, size);
}

const char* CLauncherImageCheck::Describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Good: return "good";
    case Verdict::Unreadable: return "unreadable";
    case Verdict::SizeMismatch: return "size mismatch";
    case Verdict::NotExecutable: return "not an executable program";
    }
    return "?";
}
