// libFuzzer entry of the walking avatar's window procedure.
#include "AvatarFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AvatarFuzzOne(data, size);
}
