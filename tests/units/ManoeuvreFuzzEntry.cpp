// libFuzzer entry of the craft's input, manoeuvres, event objects and training sweep.
#include "ManoeuvreFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ManoeuvreFuzzOne(data, size);
}
