#pragma once
// The item icons of every window that shows items: each picture of "item.tex" as an
// image keyed by its entry name ("%08d" of the icon number). A window names an icon,
// places it and draws it (SetIcon, then Render); an unknown name draws "07900270".
#include "world/NodeBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CGameData;
class CUiImage;

class CItemIconCache : public CNodeBase
{
public:
    static constexpr const char* kArchiveName = "item.tex";
    static constexpr const char* kFallbackIcon = "07900270";

    CItemIconCache();
    ~CItemIconCache() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;

    // Replaces the archive by the file's (no key, loaded whole).
    void OpenArchive(const char* path);
    // The name is cut to 19 characters.
    void SetIcon(const char* name, int x, int y, float scale);
    // The image of the name, else the fallback icon's, else null.
    CUiImage* Find(const char* name);
    // Whether the archive holds a picture of exactly that name.
    bool Has(const char* name) const;

    const char* GetIconName() const { return icon_; }

    // The archive InitDeviceObjects opens in the texture folder (the weapon gauge's cache
    // opens "weapon.tex").
    std::string archiveName = kArchiveName;
    size_t Count() const { return icons_.size(); }

private:
    void DeleteIcons();

    // Looked up by the caller's text without making a string for every draw.
    std::map<std::string, CUiImage*, std::less<>> icons_;
    char icon_[20] = {};
    int32_t x_ = 0, y_ = 0;
    float scale_ = 1.0f;
    CGameData* archive_ = nullptr;
    std::vector<CGameData*> retired_;   // earlier archives whose bytes icons may still use
};
