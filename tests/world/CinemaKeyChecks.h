#pragma once
// Checks on the cinema tracks' keys that the track tests and the track fuzz target share.
#include "world/CinemaTrack.h"

#include <cmath>

// Every one of the key's 14 words is a finite number.
inline bool CinemaKeyFinite(const CinemaKey& k)
{
    const float* w = &k.position.x;
    for (int i = 0; i < 14; ++i)
        if (!std::isfinite(w[i]))
            return false;
    return true;
}
