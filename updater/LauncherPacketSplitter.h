#pragma once
// Cuts one received pre-server packet into its messages. The pre server sends four
// message types; each has a fixed size except the error message, whose size follows
// from its text length. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <functional>

class CMessageLengthTable;

class CLauncherPacketSplitter
{
public:
    enum class Result
    {
        Split,        // every message was handed on
        Refused,      // a message runs past the end of the packet
        UnknownType,  // a type the updater does not know (type 0 included); *badType names it
    };

    using Sink = std::function<void(const uint8_t* message, size_t size)>;

    // Hands each whole message ([u16 type][body]) to the sink in order and stops at the
    // first one that cannot be taken; the messages before it have been handed on.
    static Result Split(const uint8_t* data, size_t length, const Sink& sink, uint16_t* badType);

    // The lengths of what the pre server sends the updater.
    static const CMessageLengthTable& Table();
};
