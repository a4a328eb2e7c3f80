// libFuzzer entry for the receive side of the links.
#include "tests/net/NetFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzNetInput(data, size);
    return 0;
}
