#pragma once
// Hooks left unbound made visible. A host's default that stands in for a component the
// client has not bound calls ReportUnboundHook with the hook's name; the first call of
// each name in the process writes "unbound hook: NAME" to the sink, later calls of the
// same name cost a lookup and write nothing. The client sets the sink to its debug trace
// at start; tests set their own. Names reported before a sink is set are kept and handed
// to the sink when it is set, so an early report is not lost.
//
// Thread-safe (the map loader reports from its own thread). Portable: no Windows header.
#include <string>
#include <vector>

// Receives one whole line ("unbound hook: NAME", no line end).
using UnboundHookSink = void (*)(const char* line);

// Sets (or with null, removes) the sink and hands it every name reported so far.
void SetUnboundHookSink(UnboundHookSink sink);
// `name` must live as long as the program (a string literal): it is known again by its
// address.
void ReportUnboundHook(const char* name);
// A call of a message box's answer that no component took: its line is "unanswered call:
// NAME", and it stands in the reported names as "unanswered call: NAME", so that the
// checks that fail on a hook left unbound fail on it too. `name` lives as long as the
// program, as above.
void ReportUnansweredCall(const char* name);

// The names reported in this process so far, in the order of their first report (an
// unanswered call as "unanswered call: NAME").
std::vector<std::string> ReportedUnboundHooks();
// Forgets the names reported so far, so that each is reported again at its next call:
// for test programs that run several clients one after the other in one process.
void ForgetReportedUnboundHooks();
// Counts the forgettings: a hook that has reported in the current generation need not
// ask again.
unsigned UnboundHookGeneration();

// The line a report writes, and the name in such a line ("" when it is none; an
// unanswered call's line gives "unanswered call: NAME").
std::string UnboundHookLine(const std::string& name);
std::string UnboundHookName(const std::string& line);
