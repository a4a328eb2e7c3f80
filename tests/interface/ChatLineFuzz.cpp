// Fuzz body of the region chat line: a random length, text and speaker name (neither need
// end in a zero) go through the copies the name-tag overlay makes; no read passes
// min(length, 123) text bytes or 20 name bytes (the sanitizers watch the exact-size
// copies), and every result is zero-ended within its buffer.
#include "interface/NameTagRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int length = int(int8_t(data[0])) * 2;   // negative lengths too
    const size_t nameBytes = data[1] % 21;
    const uint8_t* rest = data + 2;
    const size_t restSize = size - 2;
    const size_t nameSize = nameBytes < restSize ? nameBytes : restSize;
    // Exactly-sized copies without a terminator: a read past them is a fault.
    std::vector<char> name(rest, rest + nameSize);
    const size_t textSize = restSize - nameSize;
    const size_t readable = length > 0 ? (size_t(length) < textSize ? size_t(length) : textSize) : 0;
    std::vector<char> text(rest + nameSize, rest + nameSize + readable);
    if (name.size() < kSpeakerNameSize)
        name.push_back('\0');
    char copied[kChatLineSize];
    CopyChatText(length > 0 ? int(readable) : length, text.empty() ? "" : text.data(), copied);
    if (std::memchr(copied, 0, sizeof copied) == nullptr || std::strlen(copied) > 123)
        std::abort();
    char line[kChatLineSize];
    FormatChatLine(name.data(), copied, line);
    if (std::memchr(line, 0, sizeof line) == nullptr || std::strlen(line) > 123)
        std::abort();
    char speaker[kSpeakerNameSize + 1];
    CopySpeakerName(name.data(), speaker);
    if (std::strlen(speaker) > kSpeakerNameSize)
        std::abort();
    return 0;
}
