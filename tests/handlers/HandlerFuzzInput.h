#pragma once
// One fuzz input through the server-message handling: kReplayVariationBytes bytes that
// choose the handler host's state, then records in the capture format (StandinCapture.h).
// A record's link byte says what happens on which link: bit 0 the link (0 field, 1 IM);
// bits 1-2: 0 the payload arrives as a packet, 1 a connect result (code: the payload's
// first byte, low bit), 2 the link closed, 3 the host's state chosen anew from the
// payload. Traps when a handler breaks what the host promises; memory errors are left to
// the sanitizers. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <vector>

void FuzzHandlerInput(const uint8_t* data, size_t size);

// Seeds: an input of one message of each type of both links (a body of its length; a
// counted body with one record), each as an input of its own.
std::vector<std::vector<uint8_t>> OnePerTypeSeeds();
// A capture as an input, on the host state of a logged-in pilot in the open field.
std::vector<uint8_t> SeedFromCapture(const std::vector<uint8_t>& capture);
