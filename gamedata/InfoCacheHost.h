// What the game-info cache needs of the application around it: the two sockets'
// message writes, the scene's monsters, the image control for brigade marks and the
// fatal close. Keeping these behind one interface lets the cache's table and file
// logic build and run without Windows.
#pragma once

#include <cstddef>
#include <cstdint>

class CGuildMarkImage;

class CInfoCacheHost {
public:
    virtual ~CInfoCacheHost() = default;

    // One message (type and body) on the field-server or IM-server socket.
    virtual void WriteFieldMessage(uint16_t type, const void* body, size_t length) = 0;
    virtual void WriteImMessage(uint16_t type, const void* body, size_t length) = 0;

    // Every monster unit of the scene with this number reloads its model.
    virtual void ReloadMonsterModels(uint32_t monsterNumber) = 0;

    // A new picture made from a mark's image-file bytes, or null when none can be made.
    virtual CGuildMarkImage* CreateGuildMarkImage(const uint8_t* bytes, size_t size) = 0;

    // True once the run ended through a fatal close.
    virtual bool IsFatalClosing() const = 0;
    // Ends the run with a text: stores it and closes the window; the main thread shows it
    // once the window is gone. Any thread may call it (the map-loading thread looks up
    // map records).
    virtual void FatalClose(const char* text) = 0;
};
