// libFuzzer entry for the server-message handling over both links' byte streams.
#include "tests/handlers/HandlerFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHandlerInput(data, size);
    return 0;
}
