#pragma once
// Scripts of the stand-in server: what it sends to each client that connects, including
// deliberately broken frames.
//
// Format: one step per line; blank lines and text after '#' are ignored. Each step names
// the link whose connections run it, then a command:
//
//   <link> send <type> [hex...]       one message [u16 type][body] as one packet
//   <link> packet <hex...>            a raw payload (several messages) as one packet
//   <link> plain <hex...>             a payload in a plain (unscrambled) frame
//   <link> split <n> <hex...>         one scrambled frame written in chunks of n bytes,
//                                     50 ms apart (the whole server waits meanwhile)
//   <link> bad-checksum <hex...>      a scrambled frame whose checksum byte is wrong
//   <link> bad-sequence <hex...>      a frame that skips one sequence value (a client
//                                     takes any value on the first packet)
//   <link> bad-length                 a header announcing 1497 bytes
//   <link> sleep <ms>                 pause before the next step
//   <link> wait-for <type>            wait until the client has sent a message of the type
//   <link> wait-file <path>           wait until a file of that path (relative to the
//                                     server's folder) exists: a test that watches the
//                                     client says by it when the next step may go
//   <link> close                      the server closes the connection
//   <link> hold <type> <ms>           from here on, every message of the type that the
//                                     connection sends (answers included) goes out
//                                     <ms> later; other messages are not delayed
//   <link> loop                       marks where the link's steps start again once the
//                                     last has run, for as long as the connection lasts;
//                                     the steps after the mark must hold a sleep or a
//                                     wait-for, so that a round cannot spin (the last
//                                     mark of a link counts)
//
// <link> is field, im or pre. <type> is a message name (T_FC_MOVE) or a number (0x3B00).
// Hex bytes may be split by blanks; each hex token must have an even number of digits.
// Every accepted connection of a link runs that link's steps in order from the first.
#include <cstdint>
#include <string>
#include <vector>

#include "net/MessageTypes.h"
#include "tools/standin/StandinLink.h"

enum StandinStepKind
{
    kStepSend,
    kStepPacket,
    kStepPlain,
    kStepSplit,
    kStepBadChecksum,
    kStepBadSequence,
    kStepBadLength,
    kStepSleep,
    kStepWaitFor,
    kStepClose,
    kStepHold,
    kStepLoop,
    kStepWaitFile,
};

struct StandinStep
{
    StandinLink link = kLinkField;
    StandinStepKind kind = kStepSend;
    MessageType type = 0;          // send, wait-for, hold
    uint32_t number = 0;           // sleep, hold: milliseconds; split: chunk size
    std::vector<uint8_t> bytes;    // send: body; the others: payload
    std::string path;              // wait-file
    int line = 0;
};

class CStandinScript
{
public:
    // Parses a whole script; false with error() set on the first bad line.
    bool Parse(const std::string& text);
    bool LoadFile(const std::string& path);

    const std::vector<StandinStep>& steps() const { return m_steps; }
    // The steps of one link, in order.
    std::vector<StandinStep> StepsOf(StandinLink link) const;
    const std::string& error() const { return m_error; }

private:
    bool ParseLine(const std::string& line, int number);
    // Refuses a loop whose round holds neither a sleep nor a wait-for.
    bool CheckLoops();

    std::vector<StandinStep> m_steps;
    std::string m_error;
};

// Parses a message type given as a name or as a decimal or 0x number up to 0xFFFF.
bool ParseMessageTypeText(const std::string& text, MessageType* type);
// Appends the bytes of hex tokens; false on an odd count or a non-hex digit.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* out);
