#pragma once
// The keystream transform shared by the send and the receive path: byte j of a payload is
// XORed with key[(offset + j) mod 128]. Portable: no Windows header.
#include <cstdint>

// Transforms n bytes from `in` to `out` (which may be the same) with the keystream that
// starts at `offset` (0..127). `key` is the doubled table of PacketSendKey() /
// PacketReceiveKey() (256 bytes). Returns the XOR of the plain bytes: those of `in` when
// scrambling, of `out` when unscrambling.
uint8_t ApplyPacketKeystream(uint8_t* out, const uint8_t* in, int n, const uint8_t* key,
                             int offset, bool unscramble);
