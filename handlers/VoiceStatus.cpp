#include "handlers/VoiceStatus.h"

#include <cstring>

VoiceStatus DecodeVoiceStatus(uint32_t dataWord, const void* data, size_t size)
{
    VoiceStatus status;
    status.kind = int(dataWord & 0xFF);
    status.channel = int((dataWord >> 8) & 0xFF);
    const uint16_t code = uint16_t(dataWord >> 16);
    // Errors and progress carry a signed code (-1: the server is being examined).
    status.code = status.kind == 0 || status.kind == 1 ? int(int16_t(code)) : int(code);
    if (data == nullptr)
        return status;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (status.kind >= 34 && status.kind <= 36) {
        // The name ends at its zero, at the end of the data or after 20 bytes.
        const size_t limit = size < 20 ? size : 20;
        size_t n = 0;
        while (n < limit && bytes[n] != 0)
            ++n;
        std::memcpy(status.name, bytes, n);
        status.name[n] = '\0';
        if (size >= 24)
            std::memcpy(&status.talking, bytes + 20, sizeof status.talking);
    }
    return status;
}
