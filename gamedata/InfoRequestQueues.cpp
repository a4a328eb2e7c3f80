/*
 * Collects wanted keys without duplicates and later packs the list into six-byte messages, handed
 * to the writer in batches that never split a message.
 */
#include "gamedata/InfoRequestQueues.h"

#include <algorithm>
#include <cstring>

void PackBatchedRequests32(uint16_t type, std::vector<uint32_t>& list, const RawPacketWriter& write) {
    constexpr size_t kRecordBytes = sizeof(uint16_t) + sizeof(uint32_t);
    uint8_t buffer[kMaxBatchBytes] = {};
    size_t used = 0;
    for (uint32_t key : list) {
        // At 6 bytes a message, 248 fit (1488 bytes); the 249th key first sends that batch.
        if (used + kRecordBytes > kMaxBatchBytes) {
            write(buffer, used);
            used = 0;
        }
        std::memcpy(buffer + used, &type, sizeof(type));
        std::memcpy(buffer + used + sizeof(type), &key, sizeof(key));
        used += kRecordBytes;
    }
    if (used > 0) {
        write(buffer, used);
    }
    list.clear();
}

void AppendUniqueRequest(std::vector<uint32_t>& list, uint32_t key) {
    if (std::find(list.begin(), list.end(), key) == list.end()) {
        list.push_back(key);
    }
}
