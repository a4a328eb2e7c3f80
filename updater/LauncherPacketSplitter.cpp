/*
 * Walks a received packet from front to back, measures each message with a table of length rules
 * and passes it to the sink. The sink gets pointers into the caller's packet, not copies, so they
 * last only as long as that buffer. An empty packet counts as split, with no message handed on.
 */
#include "updater/LauncherPacketSplitter.h"

#include "net/ErrorCodes.h"
#include "net/MessageLengthTable.h"
#include "net/MessageTypes.h"
#include "updater/PreServerProtocol.h"

namespace {

// Sorted by type. The error message is its fixed part plus the text length found at
// message offset 18 (body offset 16).
const MessageLengthRule kPreServerRules[] = {
    {T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO, 0, 0, 0, 2 + sizeof(LauncherUpdateInfo), 0},
    {T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK, 0, 0, 0, 2, 0},
    {T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO, 0, 0, 0, 2 + sizeof(NewLauncherUpdateInfo), 0},
    {T_ERROR, 2, 0, 2 + offsetof(ErrorMessageBody, textLength), kErrorMessageFixedLength, 1},
};

uint16_t TypeAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

// Built on the first call and shared by all later ones.
const CMessageLengthTable& CLauncherPacketSplitter::Table()
{
    static const CMessageLengthTable table(kPreServerRules,
                                           sizeof(kPreServerRules) / sizeof(kPreServerRules[0]));
    return table;
}

CLauncherPacketSplitter::Result CLauncherPacketSplitter::Split(const uint8_t* data, size_t length,
                                                               const Sink& sink, uint16_t* badType)
{
    size_t offset = 0;
    while (offset < length) {
        // A single byte left over cannot hold the two-byte type.
        if (length - offset < 2)
            return Result::Refused;
        int size = 0;
        switch (Table().Measure(data + offset, static_cast<int>(length - offset), &size)) {
        case kMeasureKnown:
            break;
        case kMeasureEnd:
        case kMeasureUnknown:
            if (badType)
                *badType = TypeAt(data + offset);
            return Result::UnknownType;
        default:
            return Result::Refused;
        }
        // A size of zero would leave the offset where it is and the loop would never end.
        if (size <= 0)
            return Result::Refused;
        sink(data + offset, static_cast<size_t>(size));
        // A 2-byte version-OK message followed by a 372-byte FTP update (2 + 370) moves the offset
        // from 0 to 2 to 374.
        offset += static_cast<size_t>(size);
    }
    return Result::Split;
}
