/*
 * Converts links to their names and back, with StandinLinkName as the single source of the
 * spellings.
 */
#include "tools/standin/StandinLink.h"

#include <cstring>

const char* StandinLinkName(StandinLink link)
{
    switch (link) {
    case kLinkField: return "field";
    case kLinkIm: return "im";
    case kLinkPre: return "pre";
    default: return "?";
    }
}

bool ParseStandinLink(const char* text, StandinLink* link)
{
    if (!text)
        return false;
    // Stops before kLinkCount, so "?" never matches; on failure *link keeps its value.
    for (int i = 0; i < kLinkCount; ++i) {
        if (std::strcmp(text, StandinLinkName(StandinLink(i))) == 0) {
            *link = StandinLink(i);
            return true;
        }
    }
    return false;
}
