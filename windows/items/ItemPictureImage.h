#pragma once
// The large item picture on Direct3D: an image control over the bytes the picture owns.
#include "windows/items/ItemPicture.h"

class CUiImage;

class CItemPictureImage : public CItemPicture
{
public:
    explicit CItemPictureImage(std::unique_ptr<CGameDataEntry> bytes);
    ~CItemPictureImage() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Move(float x, float y) override;
    void Render() override;

    // The factory the application installs in g_itemPictureFactory.
    static std::unique_ptr<CItemPicture> Make(std::unique_ptr<CGameDataEntry> bytes);

private:
    std::unique_ptr<CUiImage> image_;
};
