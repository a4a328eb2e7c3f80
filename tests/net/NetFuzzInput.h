#pragma once
// One fuzz input through the receive side of every link: frame reassembly and decoding,
// the sequence check, and splitting by the field and IM length tables. Traps when an
// invariant breaks; memory errors are left to the sanitizers.
#include <cstddef>
#include <cstdint>

void FuzzNetInput(const uint8_t* data, size_t size);
