#pragma once
// The own character's ring of recent whisper partners as the chat input and the whisper
// handlers see it: ten 20-byte names (zero-padded, not necessarily terminated), the slot
// the next new name is written into and the slot the quote-mark recall starts from (200
// when none). The names and indices live in the own craft; the ring only points at them.
// Portable: no Windows header.
#include <cstdint>

struct WhisperRing
{
    static constexpr int kSlots = 10;
    static constexpr int kNameSize = 20;
    static constexpr int32_t kNone = 200;

    char (*names)[kNameSize] = nullptr;   // kSlots names
    int32_t* current = nullptr;
    int32_t* write = nullptr;

    bool Valid() const { return names != nullptr && current != nullptr && write != nullptr; }
};

// A whisper that reached the player (or a game master's call brought in): the own echo
// changes nothing; a name already in the ring (exact comparison) only becomes current;
// any other name takes the write slot, becomes current, and the write index moves on.
void NoteWhisperSender(const WhisperRing& ring, const char* name, const char* ownName);

// A whisper the player sent: a ring name equal to the addressee ignoring case becomes
// current; otherwise the addressee (its first 20 bytes) takes the write slot as above.
void NoteWhisperAddressee(const WhisperRing& ring, const char* name);
