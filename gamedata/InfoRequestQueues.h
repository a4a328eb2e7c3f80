// The application's four lists of game-info numbers waiting to be asked of the field
// server, and the packing that sends them in batches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Points at the lists that the application object owns; the cache appends to them
// under the application lock and the frame step's flush (CGameApp::FlushInfoRequests)
// drains them, list by list, through PackBatchedRequests32.
struct InfoRequestQueues {
    std::vector<uint32_t>* mapObjectInfoRequests = nullptr;
    std::vector<uint32_t>* monsterInfoRequests = nullptr;
    std::vector<uint32_t>* simpleItemInfoRequests = nullptr;
    std::vector<uint32_t>* itemInfoRequests = nullptr;
};

// Receives one ready packet payload (a run of whole messages) for a raw socket write.
using RawPacketWriter = std::function<void(const uint8_t* bytes, size_t length)>;

// The largest payload one raw write carries.
constexpr size_t kMaxBatchBytes = 1492;

// Packs one [uint16 type][uint32 key] message per key, writes a packet whenever the
// next message would pass kMaxBatchBytes and once more for the rest, then empties
// the list.
void PackBatchedRequests32(uint16_t type, std::vector<uint32_t>& list, const RawPacketWriter& write);

// Appends the key unless the list already holds it.
void AppendUniqueRequest(std::vector<uint32_t>& list, uint32_t key);
