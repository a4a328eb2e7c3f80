/*
 * Makes item pictures from an archive entry's bytes, handing their ownership to the installed
 * factory or, without one, to the plain class.
 */
#include "windows/items/ItemPicture.h"

#include "core/services/GameDataEntry.h"

ItemPictureFactory g_itemPictureFactory;

CItemPicture::CItemPicture(std::unique_ptr<CGameDataEntry> bytes) : bytes_(std::move(bytes)) {}

CItemPicture::~CItemPicture() = default;

std::unique_ptr<CItemPicture> MakeItemPicture(std::unique_ptr<CGameDataEntry> bytes)
{
    // Entry() dereferences the bytes, so none are made without them.
    if (bytes == nullptr)
        return nullptr;
    if (g_itemPictureFactory)
        return g_itemPictureFactory(std::move(bytes));
    return std::make_unique<CItemPicture>(std::move(bytes));
}
