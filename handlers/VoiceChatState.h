#pragma once
// The application's voice-chat state: the voice-chat program's window, the call being set
// up or running, the voice servers of the login answer and the group call setting. The
// bridge (handlers/VoiceBridge.h) moves it; the chat commands, the windows and the box
// answers read it. Portable: no Windows header (the window is kept as its handle's value).
#include <cstdint>

#include "handlers/VoiceServers.h"

// The state word.
enum VoiceChatStateWord : int32_t
{
    kVoiceIdle = 0,         // ready for a call
    kVoiceLinking = 1,      // a call or group call is being set up
    kVoiceAsking = 2,       // ready, or asking the player about an incoming call
    kVoiceOfferSent = 3,    // the call offer went to the peer
    kVoiceRinging = 4,
    kVoiceTalking = 5,
    kVoiceNoProgram = 6,    // the voice-chat program has not reported yet
};

// Which call the group mode names.
enum VoiceGroupMode : int32_t
{
    kVoiceOneToOne = 0,
    kVoiceFormationCall = 1,
    kVoiceBrigadeCall = 2,
};

struct VoiceChatState
{
    uintptr_t programWindow = 0;    // the program's window (set by its ready status), 0 while none
    int32_t initiator = 0;          // 1 while the own side asked for a one-to-one call
    int32_t state = kVoiceNoProgram;
    int32_t groupMode = kVoiceOneToOne;
    uint32_t callWord = 0;          // identifies the one-to-one peer in the signalling
    char partnerName[20] = {};      // the one-to-one partner, terminated inside the field
    VoiceServers servers;           // from the login answer
    int32_t groupCallSetting = 0;   // passed unchanged to the program when a group call opens
};
