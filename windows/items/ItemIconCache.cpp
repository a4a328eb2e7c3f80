#include "windows/items/ItemIconCache.h"

#include "core/services/GameData.h"
#include "interface/HudCanvas.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The picture's texels as ARGB words, row by row, at the file's own size.
bool DecodeTexels(const void* data, uint32_t size, std::vector<uint32_t>* texels, int* width, int* height)
{
    IDirect3DDevice9* device = UiDevice();
    if (device == nullptr || data == nullptr || size == 0)
        return false;
    IDirect3DTexture9* scratch = nullptr;
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1,
                                                   0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, D3DX_FILTER_NONE,
                                                   D3DX_DEFAULT, 0, &info, nullptr, &scratch)))
        return false;
    D3DLOCKED_RECT locked{};
    bool read = false;
    if (SUCCEEDED(scratch->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        *width = int(info.Width);
        *height = int(info.Height);
        texels->resize(size_t(*width) * size_t(*height));
        for (int row = 0; row < *height; ++row)
            std::memcpy(texels->data() + size_t(row) * size_t(*width),
                        static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch,
                        size_t(*width) * 4);
        scratch->UnlockRect(0);
        read = true;
    }
    scratch->Release();
    return read;
}

} // namespace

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
    ClearAtlas();   // the new archive's pictures may differ under the same names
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
    ClearAtlas();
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

// ---- The icon atlas ---------------------------------------------------------------------

void CItemIconCache::ClearAtlas()
{
    atlas_.clear();
    pages_.clear();
    layout_.Clear();
}

void CItemIconCache::Draw(CHudCanvas* canvas, const char* name, int x, int y, float scale)
{
    char cut[sizeof icon_];
    std::snprintf(cut, sizeof cut, "%s", name != nullptr ? name : "");
    const AtlasIcon* icon = canvas != nullptr ? AtlasEntry(cut) : nullptr;
    if (icon == nullptr || icon->page < 0 || !ShowPage(*canvas, pages_[size_t(icon->page)])) {
        DrawOwnImage(canvas, cut, x, y, scale);
        return;
    }
    const HudRect source{icon->left, icon->top, icon->right, icon->bottom};
    canvas->DrawImage(pages_[size_t(icon->page)].name, float(x), float(y), 0xFFFFFFFF, &source, scale, scale);
}

void CItemIconCache::DrawOwnImage(CHudCanvas* canvas, const char* name, int x, int y, float scale)
{
    if (canvas != nullptr)
        canvas->Flush();   // what the canvas holds back lies under the icon
    SetIcon(name, x, y, scale);
    Render();
}

// The atlas place of a name, made at its first draw; null while nothing can be decided
// (no device yet, or no such icon and no fallback).
const CItemIconCache::AtlasIcon* CItemIconCache::AtlasEntry(const char* name)
{
    auto found = atlas_.find(std::string_view(name));
    if (found != atlas_.end())
        return &found->second;
    const char* entryName = Has(name) ? name : kFallbackIcon;
    if (entryName != name) {
        // An unknown name shares the fallback's place, copied once.
        const AtlasIcon* fallback = Has(kFallbackIcon) ? AtlasEntry(kFallbackIcon) : nullptr;
        if (fallback == nullptr)
            return nullptr;
        const AtlasIcon shared = *fallback;
        return &atlas_.emplace(name, shared).first->second;
    }
    CUiImage* image = Find(name);
    if (image == nullptr || UiDevice() == nullptr)
        return nullptr;
    return &atlas_.emplace(name, CopyIntoAtlas(*image)).first->second;
}

CItemIconCache::AtlasIcon CItemIconCache::CopyIntoAtlas(CUiImage& image)
{
    AtlasIcon icon;
    std::vector<uint32_t> texels;
    int width = 0, height = 0;
    IconAtlasPlace at;
    if (!DecodeTexels(image.data, image.dataSize, &texels, &width, &height) || !layout_.Place(width, height, &at))
        return icon;   // drawn from its own image
    while (int(pages_.size()) <= at.page) {
        AtlasPage page;
        page.texels.assign(size_t(kAtlasPageSize) * kAtlasPageSize, 0u);
        std::snprintf(page.name, sizeof page.name, "#%s#%d", archiveName.c_str(), int(pages_.size()));
        pages_.push_back(std::move(page));
    }
    AtlasPage& page = pages_[size_t(at.page)];
    for (int row = 0; row < height; ++row)
        std::copy_n(texels.data() + size_t(row) * size_t(width), size_t(width),
                    page.texels.data() + size_t(at.y + row) * kAtlasPageSize + size_t(at.x));
    ++page.version;
    icon.page = at.page;
    icon.left = at.x;
    icon.top = at.y;
    icon.right = at.x + width;
    icon.bottom = at.y + height;
    return icon;
}

// The page is painted on the canvas when it gained icons since, when it was painted on
// another canvas, or when the canvas lost it (a device reset drops painted pictures).
bool CItemIconCache::ShowPage(CHudCanvas& canvas, AtlasPage& page)
{
    int width = 0, height = 0;
    if (page.paintedOn == &canvas && page.paintedVersion == page.version && canvas.ImageSize(page.name, &width, &height))
        return true;
    canvas.PaintImage(page.name, kAtlasPageSize, kAtlasPageSize, page.texels.data());
    if (!canvas.ImageSize(page.name, &width, &height) || width != kAtlasPageSize || height != kAtlasPageSize)
        return false;
    page.paintedOn = &canvas;
    page.paintedVersion = page.version;
    return true;
}
