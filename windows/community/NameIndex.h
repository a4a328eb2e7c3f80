#pragma once
// Where the 20-byte names of a list stand, found in one probe instead of a walk over the
// whole list: the IM server's refresh answers name every friend of the list at once, and
// looking each one up by walking the list made every refresh cost the square of the list.
// A name may stand at several places (the same name inserted twice is listed twice); the
// index gives them in list order. The list owner adds each entry as it appends it and
// rebuilds the index after anything that moves entries. Portable.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CNameIndex
{
public:
    static constexpr size_t kNameBytes = 20;
    // A name as the lists compare it: its bytes up to the terminator, zero-filled to 20.
    using Key = std::array<char, kNameBytes>;
    static Key MakeKey(const char* name);
    // The same from a message's 20-byte name field, which need not hold a terminator.
    static Key KeyOfField(const char (&field)[kNameBytes]);
    // Whether a key names the zero-filled 20 bytes at `name`.
    static bool Names(const Key& key, const char* name);

    // Forgets every entry (the table's storage is kept for the next list).
    void Clear();
    // The entry at `position` holds `key`; positions come in increasing order.
    void Add(const Key& key, int position);
    // The first position holding the key, or -1.
    int First(const Key& key) const;
    // The next position after `position` holding the same name, or -1.
    int Next(int position) const;
    // Whether any name stands at more than one position.
    bool AnyShared() const { return anyShared_; }
    // Whether no other position holds the name at `position`.
    bool Unique(int position) const
    {
        return position >= 0 && size_t(position) < shared_.size() && shared_[size_t(position)] == 0;
    }
    size_t Size() const { return next_.size(); }

private:
    struct Slot
    {
        Key key;
        int32_t first;   // -1: the slot is free
        int32_t last;
    };
    static size_t Hash(const Key& key);
    size_t SlotOf(const Key& key) const;
    void Grow();

    std::vector<Slot> slots_;       // open addressing, a power of two, at most half full
    std::vector<int32_t> next_;     // per position: the next position of the same name
    std::vector<uint8_t> shared_;   // per position: 1 when another position holds its name
    size_t names_ = 0;              // distinct names held
    bool anyShared_ = false;
};
