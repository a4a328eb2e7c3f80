#include "handlers/WhisperRing.h"

#include <cctype>
#include <cstring>

namespace
{
// Compares a ring slot (not necessarily terminated) with a name, exactly or ignoring case.
bool SlotEquals(const char (&slot)[WhisperRing::kNameSize], const char* name, bool ignoreCase)
{
    for (int i = 0; i < WhisperRing::kNameSize; ++i) {
        const unsigned char a = static_cast<unsigned char>(slot[i]);
        const unsigned char b = static_cast<unsigned char>(name[i]);
        if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b)
            return false;
        if (a == '\0')
            return true;
    }
    // The slot is full: the name must end right there.
    return name[WhisperRing::kNameSize] == '\0';
}

int FindSlot(const WhisperRing& ring, const char* name, bool ignoreCase)
{
    for (int i = 0; i < WhisperRing::kSlots; ++i) {
        if (SlotEquals(ring.names[i], name, ignoreCase))
            return i;
    }
    return -1;
}

// The write slot takes the name (cut to the slot, zero-padded), becomes current, and the
// write index moves on; an index out of range (a corrupt craft) starts again at 0.
void WriteSlot(const WhisperRing& ring, const char* name)
{
    int32_t& write = *ring.write;
    if (write < 0 || write >= WhisperRing::kSlots)
        write = 0;
    char* slot = ring.names[write];
    std::memset(slot, 0, WhisperRing::kNameSize);
    const size_t length = strnlen(name, WhisperRing::kNameSize);
    std::memcpy(slot, name, length);
    *ring.current = write;
    write = (write + 1) % WhisperRing::kSlots;
}

// A name read from a 20-byte field: terminated within 21 bytes for the comparisons.
struct BoundedName
{
    char text[WhisperRing::kNameSize + 1] = {};
    explicit BoundedName(const char* name) { std::memcpy(text, name, strnlen(name, WhisperRing::kNameSize)); }
};
}  // namespace

void NoteWhisperSender(const WhisperRing& ring, const char* name, const char* ownName)
{
    if (!ring.Valid() || name == nullptr)
        return;
    const BoundedName sender(name);
    if (ownName != nullptr && std::strncmp(sender.text, ownName, WhisperRing::kNameSize) == 0)
        return;
    const int slot = FindSlot(ring, sender.text, false);
    if (slot >= 0) {
        *ring.current = slot;
        return;
    }
    WriteSlot(ring, sender.text);
}

void NoteWhisperAddressee(const WhisperRing& ring, const char* name)
{
    if (!ring.Valid() || name == nullptr)
        return;
    const BoundedName addressee(name);
    const int slot = FindSlot(ring, addressee.text, true);
    if (slot >= 0) {
        *ring.current = slot;
        return;
    }
    WriteSlot(ring, addressee.text);
}
