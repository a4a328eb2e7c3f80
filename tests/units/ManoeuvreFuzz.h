#pragma once
// One fuzz input through the craft's input, manoeuvres, event objects and training sweep
// (the bounded test and the libFuzzer entry share it); aborts on a broken rule, else 0.
#include <cstddef>
#include <cstdint>

int ManoeuvreFuzzOne(const uint8_t* data, size_t size);
