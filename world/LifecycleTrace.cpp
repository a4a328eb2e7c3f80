/*
 * Forwards lifecycle steps to one shared function pointer; setting null turns forwarding off.
 */
#include "world/LifecycleTrace.h"

namespace
{
LifecycleTraceSink g_sink = nullptr;
}

void SetLifecycleTraceSink(LifecycleTraceSink sink)
{
    g_sink = sink;
}

void TraceLifecycle(const char* component, const char* step)
{
    if (g_sink != nullptr)
        g_sink(component, step);
}
