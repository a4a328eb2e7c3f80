#pragma once
// Checks a downloaded launcher before it may replace the installed one: the whole
// announced size arrived and the bytes form a Windows executable program (not a DLL).
// Portable: no Windows header.
#include <cstdint>
#include <string>

class CLauncherImageCheck
{
public:
    enum class Verdict
    {
        Good,
        Unreadable,
        SizeMismatch,       // truncated, padded or empty
        NotExecutable,      // no MZ/PE headers, a DLL, or headers outside the file
    };

    // Checks the file at the path against the size the server announced.
    static Verdict CheckFile(const std::string& path, uint64_t expectedSize);

    // Checks the leading bytes of an image; fileSize is the whole file's size.
    static Verdict CheckHeaders(const uint8_t* bytes, size_t count, uint64_t fileSize);

    static const char* Describe(Verdict verdict);
};
