#pragma once
// A large item picture made from one archive entry's bytes. The picture owns the bytes it
// draws from, so it may outlive the window that read it (the cash shop keeps the pictures
// the item information window loads) and re-create its texture after every device reset.
// The Direct3D picture comes from the factory the application installs; without one the
// picture keeps its bytes and place and draws nothing. Portable.
#include "core/services/GameDataEntry.h"

#include <cstdint>
#include <functional>
#include <memory>

class CItemPicture
{
public:
    explicit CItemPicture(std::unique_ptr<CGameDataEntry> bytes);
    virtual ~CItemPicture();
    CItemPicture(const CItemPicture&) = delete;
    CItemPicture& operator=(const CItemPicture&) = delete;

    virtual int32_t RestoreDeviceObjects() { return 0; }
    virtual int32_t InvalidateDeviceObjects() { return 0; }
    virtual int32_t DeleteDeviceObjects() { return 0; }
    virtual void Move(float x, float y)
    {
        x_ = x;
        y_ = y;
    }
    virtual void Render() {}

    const CGameDataEntry& Entry() const { return *bytes_; }
    float X() const { return x_; }
    float Y() const { return y_; }

protected:
    std::unique_ptr<CGameDataEntry> bytes_;
    float x_ = 0.0f, y_ = 0.0f;
};

using ItemPictureFactory = std::function<std::unique_ptr<CItemPicture>(std::unique_ptr<CGameDataEntry> bytes)>;
extern ItemPictureFactory g_itemPictureFactory;

// A picture of the entry through the installed factory, or the plain one without it.
std::unique_ptr<CItemPicture> MakeItemPicture(std::unique_ptr<CGameDataEntry> bytes);
