// The fuzz entry of the game-info cache: one input fed to the cache-file reader and to
// every answer decoder, with what must hold for any input checked on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Runs one input through a fresh cache; empty when every rule held, else the first rule
// that broke. The libFuzzer entry traps on a non-empty answer.
std::string InfoCacheInputFault(const uint8_t* data, size_t size);
