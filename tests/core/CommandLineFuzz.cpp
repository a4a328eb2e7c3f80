// Fuzz entry point of the client's command-line reading: any bytes as the text after the
// program name. Builds as a libFuzzer target with clang (-fsanitize=fuzzer) and is driven
// by CommandLineFuzzTest.cpp otherwise. Under the sanitizers a write past a field fails.
#include "core/app/ClientCommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool Terminated(const char* field, size_t size)
{
    return std::memchr(field, '\0', size) != nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');

    ClientCommandLine fields;
    std::memset(&fields, 0x41, sizeof fields);
    std::strcpy(fields.fieldServerAddress, "d");
    std::strcpy(fields.imServerAddress, "d");
    std::strcpy(fields.accountName, "d");
    std::strcpy(fields.secondLoginText, "d");
    const ClientCommandLine before = fields;

    const int read = ParseClientCommandLine(text.data(), &fields);
    if (read == kClientCommandLineRefused)
    {
        if (std::memcmp(&before, &fields, sizeof fields) != 0)
            std::abort();
        return 0;
    }
    if (read < 0 || read > kClientFieldCount)
        std::abort();
    if (!Terminated(fields.fieldServerAddress, sizeof fields.fieldServerAddress) ||
        !Terminated(fields.imServerAddress, sizeof fields.imServerAddress) ||
        !Terminated(fields.accountName, sizeof fields.accountName) ||
        !Terminated(fields.secondLoginText, sizeof fields.secondLoginText))
        std::abort();
    return 0;
}
