#pragma once
// The requests of the game entry: the IM-server login and the field server's game start
// (little-endian bodies; the message on the wire is the 16-bit type followed by the body).
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ImConnectLoginBody {
    char accountName[20];       // zero-terminated
    uint8_t zero[20];
    char characterName[20];     // zero-terminated
    char loginText[33];         // the text after the account name, zero-terminated
    uint8_t last;               // 0
};
struct CharacterGameStartBody {
    uint16_t clientIndex;
    uint16_t zero;
    uint32_t characterUniqueNumber;
};
#pragma pack(pop)

static_assert(sizeof(ImConnectLoginBody) == 94, "IM login body");
static_assert(offsetof(ImConnectLoginBody, characterName) == 40, "IM login name");
static_assert(offsetof(ImConnectLoginBody, loginText) == 60, "IM login text");
static_assert(offsetof(ImConnectLoginBody, last) == 93, "IM login last byte");
static_assert(sizeof(CharacterGameStartBody) == 8, "game start body");
static_assert(offsetof(CharacterGameStartBody, characterUniqueNumber) == 4, "game start character");
