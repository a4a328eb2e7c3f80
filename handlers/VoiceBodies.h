#pragma once
// The IM server's voice-chat messages received by the client, as their handlers read
// them. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MsgIcD001 { uint32_t callWord; };                    // a call request's answer
struct MsgIcD010                                            // an incoming call
{
    uint32_t callerNumber;
    uint8_t reserved4[4];
    char callerName[20];
};
struct MsgIcD011 { uint8_t reserved0[4]; uint32_t commandNumber; };   // connected: for command 401
struct MsgIcD012 { uint8_t reserved0[4]; };                 // the call ended
struct MsgIcD081 { uint8_t kind; };                         // 1 formation call, other brigade call
struct MsgIcD084 { uint8_t kind; };                         // an invitation
struct MsgIcD085 { uint8_t kind; };                         // the group call closed
struct MsgIcD0FF { uint32_t code; uint32_t callWord; };     // the call word is not read on receipt
#pragma pack(pop)

static_assert(sizeof(MsgIcD010) == 28 && offsetof(MsgIcD010, callerName) == 8, "incoming call");
static_assert(sizeof(MsgIcD011) == 8 && sizeof(MsgIcD0FF) == 8, "voice answers");
