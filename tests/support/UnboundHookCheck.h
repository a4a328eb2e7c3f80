#pragma once
// Fails the running test on every hook the client left unbound that the list of
// tests/support/UnboundHookList.h does not hold, naming each. Made before the client
// starts and checked when it goes (at the end of the test that holds it):
//
//   - ClientTrace: a YvexClient.exe the test starts sends "unbound hook: NAME" lines to
//     the program's debug-trace window (ClientTraceWindow), which the check reads;
//   - ThisProcess: the application object runs in the test program itself; the check
//     forgets what earlier tests reported and reads the report module directly.
#include <cstddef>
#include <string>
#include <vector>

class ClientTraceWindow;

class UnboundHookCheck
{
public:
    enum class Source { ClientTrace, ThisProcess };

    explicit UnboundHookCheck(Source source);
    // Adds a failure to the running test naming every unlisted hook reported since the
    // check was made (or last accepted).
    ~UnboundHookCheck();
    UnboundHookCheck(const UnboundHookCheck&) = delete;
    UnboundHookCheck& operator=(const UnboundHookCheck&) = delete;

    // Whether the source is there (the trace window could be made).
    bool Ready() const;
    // The hooks reported so far, each once, in the order of their first report.
    std::vector<std::string> Reported() const;
    // Those of them the list does not hold.
    std::vector<std::string> Unlisted() const;
    // What was reported so far is taken as seen: the end check looks only at later ones.
    void Accept();

private:
    Source source_;
    ClientTraceWindow* window_ = nullptr;
    size_t firstLine_ = 0;
    size_t firstName_ = 0;
};
