/*
 * Hands out pictures by number, making each from the current archive on first request and keeping
 * it for later ones. The table owns both pictures and archives, and the pictures borrow archive
 * bytes, so pictures are always deleted first. restored_ records the device state, so that a
 * picture made late can be brought level with the others.
 */
#include "interface/NumberedImageTable.h"

#include "core/services/GameData.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>

CNumberedImageTable::~CNumberedImageTable()
{
    DeleteImages();
    DeleteArchives();
}

void CNumberedImageTable::DeleteArchives()
{
    for (CGameData* archive : retired_)
        delete archive;
    retired_.clear();
    delete archive_;
    archive_ = nullptr;
}

// The pictures already made are kept, so a number handed out before still gives the earlier
// archive's picture.
int CNumberedImageTable::Open(const char* fileName)
{
    // Pictures made from the earlier archive borrow its bytes and are restored again at
    // every device reset, so it stays alive until the pictures go.
    if (archive_ != nullptr)
        retired_.push_back(archive_);
    archive_ = new CGameData;
    const std::string path = UiTexturePath(fileName);
    archive_->SetFile(path.c_str(), 0, nullptr, 0, 1);
    return 0;
}

CUiImage* CNumberedImageTable::GetImage(int32_t number)
{
    auto found = images_.find(number);
    if (found != images_.end())
        return found->second;
    if (archive_ == nullptr)
        return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "%04d", number);
    CGameDataEntry* entry = archive_->Find(name);
    if (entry == nullptr)
        return nullptr;
    CUiImage* image = new CUiImage;
    image->SetData(entry->data, entry->size);
    // Restore does nothing while restored_ is set, so a picture made in that time has to be
    // restored here.
    if (restored_)
        image->RestoreDeviceObjects();
    images_.emplace(number, image);
    return image;
}

int32_t CNumberedImageTable::Restore()
{
    if (!restored_)
    {
        for (auto& entry : images_)
            entry.second->RestoreDeviceObjects();
        restored_ = 1;
    }
    return 0;
}

int32_t CNumberedImageTable::Invalidate()
{
    if (restored_)
    {
        for (auto& entry : images_)
            entry.second->InvalidateDeviceObjects();
        restored_ = 0;
    }
    return 0;
}

// Pointers obtained from GetImage are invalid after this, and GetImage returns null until Open is
// called again.
int32_t CNumberedImageTable::Delete()
{
    for (auto& entry : images_)
        entry.second->DeleteDeviceObjects();
    DeleteImages();
    DeleteArchives();
    return 0;
}

void CNumberedImageTable::DeleteImages()
{
    for (auto& entry : images_)
        delete entry.second;
    images_.clear();
}
