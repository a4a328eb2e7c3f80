#pragma once
// A client end for the stand-in server's native tests: plain POSIX sockets on the
// loopback address and the portable frame codec, so each test talks to the stand-in the
// way the client does. Also the keys file and the server thread those tests all need.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/ReceiveState.h"
#include "tests/net/NetTestSupport.h"
#include "tools/standin/StandinServer.h"

using StandinBody = std::vector<uint8_t>;
// Messages as (type, body), in the order they arrived.
using StandinMessages = std::vector<std::pair<uint16_t, StandinBody>>;

// The bound of every wait for what the stand-in sends. Generous: a loaded machine only
// makes a reply come later, and a wait ends as soon as what it waits for has come.
constexpr int kStandinWaitMs = 30000;

// The own craft's position report T_FC_MOVE (index 77) at (1000, 50, 2000), the point the
// unit plays lay their circles around.
StandinBody OwnCraftReport();

// Connects a TCP socket to the loopback port with a receive time-out and no send delay.
// Returns the socket; *connected tells whether the connection was made.
int OpenLoopbackLink(int port, int receiveTimeoutMs, bool* connected);

// The test key table in the hex form of a keys file.
std::string TestKeyHex();
// Writes a keys file that holds the test key table, as every peer reads it.
void WriteTestKeysFile(const std::string& path);
// Options for a test's stand-in: the test key table installed and written to the keys
// file `stem`-keys.ini, the log at `stem`.log; the test picks the links to serve.
StandinOptions TestStandinOptions(const std::string& stem);

class CStandinTestLink
{
public:
    // The receive time-out is the step at which the waits below look at the clock.
    explicit CStandinTestLink(int port, int receiveTimeoutMs = 100);
    ~CStandinTestLink();
    CStandinTestLink(const CStandinTestLink&) = delete;
    CStandinTestLink& operator=(const CStandinTestLink&) = delete;

    bool connected() const { return m_connected; }

    // Sends one message (type, body) in a frame of its own.
    void Send(uint16_t type, const StandinBody& body);
    // Moves what arrives to `all`, one message at a time, until `done(all)` holds or
    // `boundMs` have passed; whether it held. Messages after the one that made it hold stay
    // for the next wait, so no wait takes what a later one looks for.
    bool CollectUntil(StandinMessages* all, const std::function<bool(const StandinMessages&)>& done,
                      int boundMs = kStandinWaitMs);
    // Every message up to and including the `count`-th of `type` (fewer when the bound
    // passed first). A check that something does not come looks at what came before a
    // later answer that proves the stand-in got that far.
    StandinMessages Await(uint16_t type, size_t count = 1, int boundMs = kStandinWaitMs);
    // The bodies of `type` among Await's messages.
    std::vector<StandinBody> AwaitBodies(uint16_t type, size_t count = 1, int boundMs = kStandinWaitMs);
    // The first message that arrives within `boundMs`; type 0 when none.
    std::pair<uint16_t, StandinBody> Next(int boundMs = kStandinWaitMs);

private:
    // One receive (at most the receive time-out) into m_pending.
    void ReceiveOnce();

private:
    int m_fd = -1;
    bool m_connected = false;
    uint8_t m_sequence = 0x91;
    CReceiveState m_state;
    CPacketCollector m_sink;
    std::deque<std::pair<uint16_t, StandinBody>> m_pending;   // received, not yet taken
};

// The bodies of the messages of one type, in order.
std::vector<StandinBody> BodiesOf(const StandinMessages& all, uint16_t type);
// How many messages of one type.
size_t CountOf(const StandinMessages& all, uint16_t type);

// A stand-in server serving on its own thread until Stop() or the end of the scope, so a
// failed assertion in a test does not leave the thread running.
class CStandinThread
{
public:
    CStandinThread() = default;
    ~CStandinThread() { Stop(); }
    CStandinThread(const CStandinThread&) = delete;
    CStandinThread& operator=(const CStandinThread&) = delete;

    // Starts the server and its thread; false with error() set.
    bool Start(const StandinOptions& options);
    void Stop();
    int Port(StandinLink link) const { return m_server.Port(link); }
    const std::string& error() const { return m_server.error(); }

private:
    CStandinServer m_server;
    std::thread m_thread;
};
