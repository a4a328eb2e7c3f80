#pragma once
// A process-wide sink for the device-lifecycle steps of the client's long-lived
// components. Without a sink (the normal run) a step costs one pointer test; tests set
// one to record the order in which the application drives its components.
// Portable: no Windows header.

using LifecycleTraceSink = void (*)(const char* component, const char* step);

void SetLifecycleTraceSink(LifecycleTraceSink sink);
void TraceLifecycle(const char* component, const char* step);
