#pragma once
// The item icons of every window that shows items: each picture of "item.tex" as an
// image keyed by its entry name ("%08d" of the icon number). A window names an icon,
// places it and draws it (SetIcon, then Render); an unknown name draws "07900270".
//
// Drawn through the HUD canvas (Draw), an icon instead comes from the cache's icon atlas:
// its texels are copied once onto an atlas page, which the canvas keeps as a painted
// picture. Every icon a window draws inside a canvas batch then joins the batch's sprite
// pass and comes from one texture, where each icon of its own would cost a sprite pass
// (the sprite saves and restores the whole device state at each) and a texture switch.
#include "windows/items/IconAtlasLayout.h"
#include "world/NodeBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CGameData;
class CHudCanvas;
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

    // The icon of the name (cut to 19 characters; an unknown name draws the fallback) at
    // (x, y) and scale through the canvas, from the atlas. Without a canvas, or for an icon
    // the atlas cannot hold, the icon's own image draws as Render draws it, after the
    // canvas's open pass, so the drawing order stays as the calls give it.
    void Draw(CHudCanvas* canvas, const char* name, int x, int y, float scale);
    // The atlas's side in texels and its pages so far (tests).
    static constexpr int kAtlasPageSize = 256;
    int AtlasPages() const { return int(pages_.size()); }

    // The archive InitDeviceObjects opens in the texture folder (the weapon gauge's cache
    // opens "weapon.tex").
    std::string archiveName = kArchiveName;
    size_t Count() const { return icons_.size(); }

private:
    // Where an icon lies in the atlas; page -1: the atlas cannot hold it.
    struct AtlasIcon
    {
        int page = -1;
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    struct AtlasPage
    {
        std::vector<uint32_t> texels;   // kAtlasPageSize squared ARGB words
        unsigned version = 0;           // counts the icons copied in
        unsigned paintedVersion = 0;
        CHudCanvas* paintedOn = nullptr;
        char name[24] = {};             // the painted picture's name on the canvas
    };
    void DeleteIcons();
    void ClearAtlas();
    const AtlasIcon* AtlasEntry(const char* name);
    AtlasIcon CopyIntoAtlas(CUiImage& image);
    bool ShowPage(CHudCanvas& canvas, AtlasPage& page);
    void DrawOwnImage(CHudCanvas* canvas, const char* name, int x, int y, float scale);

    // Looked up by the caller's text without making a string for every draw.
    std::map<std::string, CUiImage*, std::less<>> icons_;
    char icon_[20] = {};
    int32_t x_ = 0, y_ = 0;
    float scale_ = 1.0f;
    CGameData* archive_ = nullptr;
    std::vector<CGameData*> retired_;   // earlier archives whose bytes icons may still use
    // Atlas places by the names windows ask for (an unknown name shares the fallback's).
    std::map<std::string, AtlasIcon, std::less<>> atlas_;
    std::vector<AtlasPage> pages_;
    CIconAtlasLayout layout_{kAtlasPageSize, kAtlasPageSize, 1};
};
