// Fuzz body of the help-text splitter: any bytes give lines without CR, LF or zero bytes,
// none empty, none longer than 1023 bytes, none ending inside a two-byte character, and
// together no more bytes than the input; and the random line stays within 1..count-1.
#include "interface/HelpText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const std::vector<std::string> lines = SplitHelpLines(text, size);
    size_t total = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line.size() > kHelpLineLimit)
            std::abort();
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            std::abort();
        if (CutOnCharacterBoundary(line.data(), line.size(), kHelpLineLimit) != line.size())
            std::abort();
        total += line.size();
    }
    if (total > size)
        std::abort();
    if (size >= 4) {
        float draw = 0.0f;
        std::memcpy(&draw, data, sizeof draw);
        const int count = int(lines.size());
        const int index = HelpLineFromDraw(count, draw);
        if (count < 2 ? index != -1 : (index < 1 || index > count - 1))
            std::abort();
    }
    return 0;
}
