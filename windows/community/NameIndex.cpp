/*
 * Maps a 20-byte name to the list positions that hold it, using a hash table with linear probing.
 * Each used slot keeps the first and last position of its name, and next_ links the positions
 * between them, so First followed by Next walks them in the order they were added. Keys must be
 * zero-filled after the name, because hashing and comparing take in all 20 bytes.
 */
#include "windows/community/NameIndex.h"

#include <cstring>

CNameIndex::Key CNameIndex::MakeKey(const char* name)
{
    Key key{};
    if (name != nullptr) {
        const void* end = std::memchr(name, 0, kNameBytes);
        const size_t length = end != nullptr ? size_t(static_cast<const char*>(end) - name) : kNameBytes;
        std::memcpy(key.data(), name, length);
    }
    return key;
}

// The field's three words, with every byte from the first zero byte on cleared.
CNameIndex::Key CNameIndex::KeyOfField(const char (&field)[kNameBytes])
{
    // The words hold 24 bytes and the field fills 20, so the last four stay zero. A name without a
    // terminator therefore keeps all its 20 bytes.
    uint64_t words[3] = {};
    std::memcpy(words, field, kNameBytes);
    bool ended = false;
    for (uint64_t& word : words) {
        if (ended) {
            word = 0;
            continue;
        }
        // The lowest zero byte of the word (little-endian), found without a byte loop.
        const uint64_t zero = (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
        if (zero != 0) {
            const unsigned bit = unsigned(__builtin_ctzll(zero));   // 7, 15, ... of the byte
            // Keeps only the bytes below the zero byte: bit 23 means byte 2, so the mask is
            // 0xFFFF. Bit 7 gives an empty mask and clears the word.
            word &= (1ULL << (bit - 7)) - 1;
            ended = true;
        }
    }
    Key key;
    std::memcpy(key.data(), words, kNameBytes);
    return key;
}

bool CNameIndex::Names(const Key& key, const char* name)
{
    uint64_t a[2], b[2];
    uint32_t c, d;
    std::memcpy(a, key.data(), sizeof a);
    std::memcpy(b, name, sizeof b);
    std::memcpy(&c, key.data() + 16, sizeof c);
    std::memcpy(&d, name + 16, sizeof d);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | uint64_t(c ^ d)) == 0;
}

void CNameIndex::Clear()
{
    for (Slot& slot : slots_)
        slot.first = -1;
    next_.clear();
    shared_.clear();
    names_ = 0;
    anyShared_ = false;
}

// The 20 bytes read as three words, mixed so that names differing in one character land
// far apart.
size_t CNameIndex::Hash(const Key& key)
{
    uint64_t a = 0, b = 0;
    uint32_t c = 0;
    std::memcpy(&a, key.data(), sizeof a);
    std::memcpy(&b, key.data() + 8, sizeof b);
    std::memcpy(&c, key.data() + 16, sizeof c);
    uint64_t h = a * 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 32) ^ b) * 0xC2B2AE3D27D4EB4FULL;
    h = (h ^ (h >> 29) ^ c) * 0x165667B19E3779F9ULL;
    return size_t(h ^ (h >> 32));
}

// The slot holding the key, or the free slot where it would go.
size_t CNameIndex::SlotOf(const Key& key) const
{
    // Needs a table that is not empty and a power of two in size: 64 slots give mask 63. The probe
    // ends because at least half the slots are free.
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(key) & mask;
    while (slots_[i].first >= 0 && !Names(key, slots_[i].key.data()))
        i = (i + 1) & mask;
    return i;
}

void CNameIndex::Grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    // A new size changes the mask, so used slots are placed again. The links in next_ go by
    // position and stay valid.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{Key{}, -1, -1});
    for (const Slot& slot : old)
        if (slot.first >= 0)
            slots_[SlotOf(slot.key)] = slot;
}

void CNameIndex::Add(const Key& key, int position)
{
    // The 33rd name in 64 slots gives 66 and doubles the table. This must happen before the slot
    // reference below is taken, since growing moves the slots.
    if ((names_ + 1) * 2 > slots_.size())
        Grow();
    while (next_.size() <= size_t(position)) {
        next_.push_back(-1);
        shared_.push_back(0);
    }
    Slot& slot = slots_[SlotOf(key)];
    if (slot.first < 0) {
        slot = Slot{key, position, position};
        ++names_;
        return;
    }
    // Appends at the tail: a name at 2, 5 and 9 gives next_[2] = 5 and next_[5] = 9.
    next_[size_t(slot.last)] = position;
    slot.last = position;
    for (int p = slot.first; p >= 0; p = next_[size_t(p)])
        shared_[size_t(p)] = 1;
    anyShared_ = true;
}

int CNameIndex::First(const Key& key) const
{
    if (slots_.empty())
        return -1;
    // A key not held lands on a free slot, whose first is already -1.
    return slots_[SlotOf(key)].first;
}

int CNameIndex::Next(int position) const
{
    return position >= 0 && size_t(position) < next_.size() ? next_[size_t(position)] : -1;
}
