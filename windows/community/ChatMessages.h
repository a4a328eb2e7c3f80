#pragma once
// The window messages and keys the chat window and its whisper windows handle, by their
// numbers (the windows are portable and include no Windows header).
#include <cstdint>

namespace chatmsg {

constexpr uint32_t kInputLangChange = 0x0051;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kChar = 0x0102;
constexpr uint32_t kImeStartComposition = 0x010D;
constexpr uint32_t kImeEndComposition = 0x010E;
constexpr uint32_t kImeComposition = 0x010F;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kMouseWheel = 0x020A;
constexpr uint32_t kImeSetContext = 0x0281;
constexpr uint32_t kImeNotify = 0x0282;

constexpr uintptr_t kBackspaceKey = 0x08;
constexpr uintptr_t kReturnKey = 0x0D;
constexpr uintptr_t kEscapeKey = 0x1B;

constexpr uint32_t kInputColour = 0x00FFFF;

// The messages of text entry, which go to the shared editor.
inline bool IsTextMessage(uint32_t message)
{
    return message == kInputLangChange || message == kChar || message == kImeStartComposition ||
           message == kImeEndComposition || message == kImeComposition || message == kImeSetContext ||
           message == kImeNotify;
}

// The editor takes typed characters and compositions; the other text messages only inform it.
inline bool EditorConsumes(uint32_t message)
{
    return message == kChar || message == kImeComposition || message == kImeStartComposition ||
           message == kImeEndComposition;
}

} // namespace chatmsg
