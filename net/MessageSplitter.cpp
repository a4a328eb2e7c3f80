#include "net/MessageSplitter.h"

#include "net/MessageLengthTable.h"

int SplitPacket(const CMessageLengthTable& table, const uint8_t* packet, int length,
                IMessageSink& sink)
{
    if (!packet || length < 0)
        return 0;
    int offset = 0;
    while (offset < length) {
        const int left = length - offset;
        int messageLength = 0;
        switch (table.Measure(packet + offset, left, &messageLength)) {
        case kMeasureEnd:
            return 1;   // type 0: the rest of the packet is dropped
        case kMeasureRefused:
            return 0;
        case kMeasureUnknown:
            // The rest of the packet, from this type on, becomes one message.
            return sink.OnMessage(packet + offset, left, true) ? 1 : 0;
        case kMeasureKnown:
            if (!sink.OnMessage(packet + offset, messageLength, false))
                return 0;
            offset += messageLength;
            break;
        }
    }
    return 1;
}
