/*
 * Draws an item picture by passing the device calls, moves and rendering on to an image control,
 * which is fed once, in the constructor, from the bytes the base class owns.
 */
#include "windows/items/ItemPictureImage.h"

#include "core/services/GameDataEntry.h"
#include "interface/UiImage.h"

CItemPictureImage::CItemPictureImage(std::unique_ptr<CGameDataEntry> bytes)
    : CItemPicture(std::move(bytes)), image_(std::make_unique<CUiImage>())
{
    // Reads through bytes_ because the parameter was already moved into the base class.
    image_->SetData(bytes_->data, bytes_->size);
}

CItemPictureImage::~CItemPictureImage()
{
    // The image's texture goes before the bytes it was made from.
    image_->InvalidateDeviceObjects();
    image_->DeleteDeviceObjects();
    image_.reset();
}

std::unique_ptr<CItemPicture> CItemPictureImage::Make(std::unique_ptr<CGameDataEntry> bytes)
{
    return std::make_unique<CItemPictureImage>(std::move(bytes));
}

int32_t CItemPictureImage::RestoreDeviceObjects()
{
    return image_->RestoreDeviceObjects();
}

int32_t CItemPictureImage::InvalidateDeviceObjects()
{
    return image_->InvalidateDeviceObjects();
}

int32_t CItemPictureImage::DeleteDeviceObjects()
{
    return image_->DeleteDeviceObjects();
}

void CItemPictureImage::Move(float x, float y)
{
    // The base keeps the position too, so X() and Y() stay right.
    CItemPicture::Move(x, y);
    image_->Move(x, y);
}

void CItemPictureImage::Render()
{
    image_->Render();
}
