/*
 * Checks both servers with IsDottedAddress and for a non-zero port before anything is formatted,
 * so one bad entry leaves the caller's string empty rather than half filled.
 */
#include "handlers/VoiceProgramLine.h"

#include <cstdio>

bool IsDottedAddress(const char (&field)[16])
{
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= sizeof field || field[i] != '.')
                return false;
            ++i;
        }
        int value = 0;
        int digits = 0;
        while (i < sizeof field && field[i] >= '0' && field[i] <= '9') {
            // Stopping at three digits keeps value at 999 or less, so it cannot overflow before
            // the range check.
            if (++digits > 3)
                return false;
            value = value * 10 + (field[i] - '0');
            ++i;
        }
        if (digits == 0 || value > 255)
            return false;
    }
    return i < sizeof field && field[i] == '\0';
}

bool BuildVoiceProgramArguments(const VoiceServers& servers, std::string& arguments)
{
    arguments.clear();
    for (int i = 0; i < 2; ++i)
        if (!IsDottedAddress(servers.address[i]) || servers.port[i] == 0)
            return false;
    // The longest result is 73 characters plus the terminator, so snprintf never cuts it.
    char text[128];
    std::snprintf(text, sizeof text, "%s %s %s %d %s %d", kVoiceProgramWindowName, kVoiceClientWindowName,
                  servers.address[0], int(servers.port[0]), servers.address[1], int(servers.port[1]));
    arguments = text;
    return true;
}
