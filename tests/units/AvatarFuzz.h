#pragma once
// One fuzz input through the walking avatar's window procedure (the bounded test and the
// libFuzzer entry share it); aborts on a broken rule, else 0.
#include <cstddef>
#include <cstdint>

int AvatarFuzzOne(const uint8_t* data, size_t size);
