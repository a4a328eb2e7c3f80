/*
 * Holds the shared frame context and derives from it when effects are thinned.
 */
#include "world/EffectContext.h"

EffectContext g_effectContext;

bool EffectsReduced()
{
    return g_effectContext.effectReduction != 0 && g_effectContext.framesPerSecond < 20.0f;
}

bool RecordTrailsAllowed()
{
    return g_effectContext.graphicsLevel != 0 && !EffectsReduced();
}
