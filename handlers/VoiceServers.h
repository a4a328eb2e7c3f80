#pragma once
// The voice servers the login answer names; the voice-chat program gets them at every
// game entry. Portable: no Windows header.
#include <cstdint>

struct VoiceServers
{
    char address[2][16] = {};   // texts, terminated inside the field
    uint16_t port[2] = {};
};
