// libFuzzer entry for the receive side of the links: traps on the first broken rule.
#include "tests/net/NetFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!NetInputFault(data, size).empty())
        __builtin_trap();
    return 0;
}
