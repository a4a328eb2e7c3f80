// libFuzzer over the voice-chat program's status reports: any data word (kind, channel,
// code) and any data, decoded and handed to the bridge in a state the input chooses.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/handlers/VoiceTestSupport.h"

using namespace voicetest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    uint32_t word = 0;
    std::memcpy(&word, data, 4);
    const uint8_t stateByte = data[4];
    const uint8_t flags = data[5];
    data += 6;
    size -= 6;

    VoiceChatState state;
    state.state = stateByte % 7;
    state.initiator = flags & 1;
    state.groupMode = (flags >> 1) % 3;
    CFakeVoiceTransport transport;
    transport.formationFlag = (flags >> 3) & 1;
    transport.brigadeFlag = (flags >> 4) & 1;
    transport.boxesClosing = (flags >> 5) & 1;
    std::strcpy(transport.facts.name, "Fuzz");
    CVoiceBridge bridge(state, transport);
    // The data is copied so that the decoder's reads past its end are caught.
    uint8_t* copy = size > 0 ? new uint8_t[size] : nullptr;
    if (copy != nullptr)
        std::memcpy(copy, data, size);
    const VoiceStatus status = DecodeVoiceStatus(word, copy, size);
    bridge.OnStatus(status, 0x1000);
    delete[] copy;
    if (std::strlen(status.name) > 20)
        __builtin_trap();
    if (state.state < 0 || state.state > 6)
        __builtin_trap();
    return 0;
}
