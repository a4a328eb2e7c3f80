#pragma once
// The links the stand-in server serves, one listening port each.
#include <cstdint>

enum StandinLink
{
    kLinkField = 0,   // field server <-> client
    kLinkIm = 1,      // IM server <-> client
    kLinkPre = 2,     // pre server <-> updater
    kLinkCount = 3,
};

const char* StandinLinkName(StandinLink link);             // "field", "im", "pre"
bool ParseStandinLink(const char* text, StandinLink* link);
