#pragma once
// One client connection of the stand-in server: reassembles and checks the client's
// frames exactly as the client checks the server's, splits its packets into requests,
// logs each by name and hands it to its handler; sends scrambled frames (and, for
// scripts, broken ones) with a send sequence of its own.
#include <cstdint>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "net/MessageTypes.h"
#include "net/ReceiveState.h"
#include "tools/standin/StandinLink.h"
#include "tools/standin/StandinScript.h"

class CStandinServer;

class CStandinSession final : private IPacketSink
{
public:
    // `number` counts the server's connections (the log's "field#1"); the id is unique in
    // the process, so that the modules' state kept by id never passes to a connection of a
    // later server in the same process (the native tests start one server after another).
    CStandinSession(CStandinServer& server, StandinLink link, int fd, int number);
    ~CStandinSession();
    CStandinSession(const CStandinSession&) = delete;
    CStandinSession& operator=(const CStandinSession&) = delete;

    StandinLink link() const { return m_link; }
    int id() const { return m_id; }
    int fd() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    CStandinServer& server() { return m_server; }

    // Sending. False when the connection is gone or the payload does not fit a packet.
    bool SendMessage(MessageType type, const void* body, int length);
    bool SendPacket(const void* payload, int length);
    bool SendPlain(const void* payload, int length);
    bool SendSplit(const void* payload, int length, int chunkSize);
    bool SendBadChecksum(const void* payload, int length);
    bool SendBadSequence(const void* payload, int length);
    bool SendBadLength();

    // Ends the connection (logged with the reason).
    void Close(const char* reason);
    // A line in the server's log, prefixed with this connection's link and number.
    void Log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Per-connection values that handlers keep between requests.
    std::map<std::string, std::string>& values() { return m_values; }

    // Called by the server.
    void OnReadable();
    void StartScript(const std::vector<StandinStep>& steps);
    // Runs script steps that are due; returns the delay in ms until the next is due
    // (-1: nothing scheduled).
    int RunScript(uint64_t nowMs);

private:
    int OnPacket(const uint8_t* payload, int length, uint8_t sequence) override;
    void OnRequest(const uint8_t* message, int length, bool unknown);
    bool WriteAll(const uint8_t* bytes, int length);
    bool EncodeAndWrite(const void* payload, int length, int scramble, bool breakChecksum,
                        bool wellFormed = true);
    // Sends the held-back messages that are due; the delay in ms until the next (-1: none).
    int SendDueHeld(uint64_t nowMs);
    int RunSteps(uint64_t nowMs);

    CStandinServer& m_server;
    StandinLink m_link;
    int m_fd;
    int m_id;
    int m_number;
    CReceiveState m_receive;
    uint8_t m_sendSequence;
    uint8_t m_expectedSequence = 0;
    int m_sequenceStarted = 0;
    std::map<std::string, std::string> m_values;

    std::vector<StandinStep> m_steps;
    size_t m_nextStep = 0;
    size_t m_loopStart = SIZE_MAX;   // where a `loop` round starts again (none: SIZE_MAX)
    uint64_t m_wakeAtMs = 0;
    std::map<MessageType, int> m_received;   // requests seen, by type
    std::map<MessageType, int> m_consumed;   // of those, matched by wait-for steps

    // Messages held back by `hold` steps: the delay per type and what waits to go out.
    struct HeldMessage
    {
        uint64_t dueMs;
        MessageType type;
        std::vector<uint8_t> body;
    };
    std::map<MessageType, uint32_t> m_holdMs;
    std::vector<HeldMessage> m_held;
    bool m_sendingHeld = false;
};
