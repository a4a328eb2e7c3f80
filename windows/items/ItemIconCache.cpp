#include "windows/items/ItemIconCache.h"

#include "core/GameData.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <cstdio>
#include <string_view>

CItemIconCache::CItemIconCache() = default;

CItemIconCache::~CItemIconCache()
{
    DeleteIcons();
    delete archive_;
    for (CGameData* archive : retired_)
        delete archive;
}

void CItemIconCache::OpenArchive(const char* path)
{
    // Icons made from the earlier archive borrow its bytes (a second InitDeviceObjects
    // keeps those its new archive does not name), so it stays until the cache goes.
    if (archive_ != nullptr)
        retired_.push_back(archive_);
    archive_ = new CGameData;
    archive_->SetFile(path, 0, nullptr, 0, 1);
}

int32_t CItemIconCache::InitDeviceObjects()
{
    OpenArchive(UiTexturePath(archiveName.c_str()).c_str());
    int entries = 0;
    for (CGameDataEntry* entry = archive_->GetFirstEntry(); entry != nullptr; entry = archive_->GetNextEntry())
    {
        CUiImage* image = new CUiImage;
        image->SetData(entry->data, entry->size);
        CUiImage*& slot = icons_[entry->name];
        delete slot;   // a later entry of the same name replaces the earlier image
        slot = image;
        ++entries;
    }
    return entries == 0 ? E_FAIL : 0;
}

int32_t CItemIconCache::RestoreDeviceObjects()
{
    for (auto& icon : icons_)
        icon.second->RestoreDeviceObjects();
    return 0;
}

int32_t CItemIconCache::InvalidateDeviceObjects()
{
    for (auto& icon : icons_)
        icon.second->InvalidateDeviceObjects();
    return 0;
}

int32_t CItemIconCache::DeleteDeviceObjects()
{
    for (auto& icon : icons_)
        icon.second->DeleteDeviceObjects();
    DeleteIcons();
    return 0;
}

void CItemIconCache::DeleteIcons()
{
    for (auto& icon : icons_)
        delete icon.second;
    icons_.clear();
}

void CItemIconCache::SetIcon(const char* name, int x, int y, float scale)
{
    std::snprintf(icon_, sizeof icon_, "%s", name != nullptr ? name : "");
    x_ = x;
    y_ = y;
    scale_ = scale;
}

CUiImage* CItemIconCache::Find(const char* name)
{
    auto found = icons_.find(std::string_view(name != nullptr ? name : ""));
    if (found == icons_.end())
        found = icons_.find(std::string_view(kFallbackIcon));
    return found != icons_.end() ? found->second : nullptr;
}

bool CItemIconCache::Has(const char* name) const
{
    return icons_.find(std::string_view(name != nullptr ? name : "")) != icons_.end();
}

void CItemIconCache::Render()
{
    CUiImage* image = Find(icon_);
    if (image == nullptr)
        return;
    image->Move(static_cast<float>(x_), static_cast<float>(y_));
    image->SetScale(scale_, scale_);
    image->Render();
}
