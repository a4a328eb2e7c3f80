#pragma once
// The arguments the voice-chat program is started with: its own window name, the client's
// window name and the two voice servers. The servers come from the login answer, so each
// address must be a dotted IPv4 text inside its field and each port a real one; otherwise
// there are no arguments and the program is not started. Portable.
#include <string>

#include "handlers/VoiceServers.h"

// The program's window name and the client's, as the program expects them.
constexpr const char* kVoiceProgramWindowName = "QuorvanVoIPClient_R";
constexpr const char* kVoiceClientWindowName = "Quorvan_R";

// True and `arguments` ("<program window> <client window> <address 1> <port 1> <address 2>
// <port 2>") when both servers are valid; false and `arguments` empty otherwise.
bool BuildVoiceProgramArguments(const VoiceServers& servers, std::string& arguments);

// A dotted IPv4 address (four decimal numbers 0..255 of one to three digits) that ends
// inside the 16 bytes of its field.
bool IsDottedAddress(const char (&field)[16]);
