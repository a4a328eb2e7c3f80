#pragma once
// One fuzz input through the receive side of every link: frame reassembly and decoding,
// the sequence check, and splitting by the field and IM length tables, with what must hold
// for any bytes checked on the way (memory errors are left to the sanitizers).
#include <cstddef>
#include <cstdint>
#include <string>

// Runs one input; empty when every rule held, else the first rule that broke. The
// libFuzzer entry traps on a non-empty answer.
std::string NetInputFault(const uint8_t* data, size_t size);
