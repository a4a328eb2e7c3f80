#pragma once
// Debug trace: printf-style lines sent as WM_COPYDATA to the debug-output window
// (class "Client DebugOut Window", title "Client DebugOutput 20020805") when one exists;
// dropped otherwise. Used by YvexClient and Quorvan alike.
//
// Never pass account credentials to it: the trace leaves the process.

// Formats into 1024 bytes (longer lines are cut at 1023 characters) and sends the line.
// Returns the debug window's answer, or 0 when no debug window exists or it did not
// answer within kDbgOutTimeoutMs.
int DbgOut(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// How long one trace line may wait for the debug window: a hung or hostile window
// must not freeze the caller.
constexpr unsigned kDbgOutTimeoutMs = 200;
