/*
 * Decodes the info entry into a header and a frame list, bounded by the bytes actually present.
 * The fields are copied as they lie, with no byte swapping.
 */
#include "interface/FrameAnimationInfo.h"

#include <cstring>

bool DecodeFrameAnimationInfo(const uint8_t* data, size_t size, FrameAnimationHeader* header,
                              std::vector<FrameAnimationFrame>* frames)
{
    frames->clear();
    if (data == nullptr || size < sizeof(FrameAnimationHeader))
        return false;
    std::memcpy(header, data, sizeof *header);
    header->firstSound[sizeof header->firstSound - 1] = '\0';
    header->secondSound[sizeof header->secondSound - 1] = '\0';

    // Partial trailing records are ignored: 110 bytes leave 66 after the header, room for 2
    // records, so a header count of 5 gives 2 frames.
    const size_t present = (size - sizeof *header) / sizeof(FrameAnimationFrame);
    const size_t wanted = header->frameCount > 0 ? static_cast<size_t>(header->frameCount) : 0;
    const size_t count = wanted < present ? wanted : present;
    frames->resize(count);
    const uint8_t* record = data + sizeof *header;
    for (size_t i = 0; i < count; ++i, record += sizeof(FrameAnimationFrame)) {
        FrameAnimationFrame& frame = (*frames)[i];
        std::memcpy(&frame, record, sizeof frame);
        frame.picture[sizeof frame.picture - 1] = '\0';
    }
    return true;
}
