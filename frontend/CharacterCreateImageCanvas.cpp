/*
 * Keeps named pictures and numbered text objects for a Direct3D screen and owns both through raw
 * pointers in two maps. CreateImage and CreateText fill the maps, the draw calls look up a key and
 * do nothing when it is absent, and the device calls walk both maps so the objects follow the
 * device. DeleteDeviceObjects also empties the maps, so the create calls must run again before
 * anything more is drawn.
 */
#include "frontend/CharacterCreateImageCanvas.h"

#include "core/GameData.h"
#include "core/TextTexture.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

CCharacterCreateImageCanvas::CCharacterCreateImageCanvas(CGameData* archive) : archive_(archive) {}

// After an explicit DeleteDeviceObjects the maps are already empty, and the call here finds
// nothing to free.
CCharacterCreateImageCanvas::~CCharacterCreateImageCanvas()
{
    DeleteDeviceObjects();
}

std::unique_ptr<CCharacterCreateCanvas> CCharacterCreateImageCanvas::Make(CGameData* archive)
{
    return std::make_unique<CCharacterCreateImageCanvas>(archive);
}

int CCharacterCreateImageCanvas::ScreenWidth() const
{
    return int(UiScreenWidth());
}

int CCharacterCreateImageCanvas::ScreenHeight() const
{
    return int(UiScreenHeight());
}

bool CCharacterCreateImageCanvas::CreateImage(const char* name, bool optional)
{
    CGameDataEntry* entry = archive_ != nullptr ? archive_->Find(name) : nullptr;
    const bool exists = entry != nullptr && entry->data != nullptr;
    // Returns before the map is touched, so a missing optional picture adds no key.
    if (!exists && optional)
        return false;
    // A new name gets a null pointer here, which delete ignores; a repeated name frees its old
    // picture first.
    CUiImage*& image = images_[name];
    delete image;
    image = nullptr;
    if (exists) {
        image = new CUiImage;
        image->SetData(entry->data, entry->size);
    }
    return exists;
}

bool CCharacterCreateImageCanvas::HasImage(const char* name) const
{
    auto found = images_.find(name);
    return found != images_.end() && found->second != nullptr;
}

void CCharacterCreateImageCanvas::DrawImage(const char* name, float x, float y, float scaleX)
{
    auto found = images_.find(name);
    if (found == images_.end() || found->second == nullptr || found->second->texture == nullptr)
        return;
    CUiImage* image = found->second;
    // One image object serves every draw of its name, so position and scale are set each time;
    // otherwise the last draw's stretch would carry over.
    image->Move(x, y);
    image->SetScale(scaleX, 1.0f);
    image->Render();
}

void CCharacterCreateImageCanvas::CreateText(int slot, int pointSize, int fontFlags, int outline, int width,
                                             int height)
{
    CTextTexture*& text = texts_[slot];
    if (text != nullptr) {
        text->Destroy();
        delete text;
    }
    // The slot is filled on every path through here, which is why the loops over texts_ need no
    // null test.
    text = new CTextTexture(UiFontFace(), pointSize, fontFlags, outline, width, height, 0, 0);
    text->InitDeviceObjects(UiDevice());
}

void CCharacterCreateImageCanvas::DrawTextLine(int slot, int x, int y, const char* text, uint32_t colour)
{
    auto found = texts_.find(slot);
    if (found == texts_.end() || text == nullptr || text[0] == '\0')
        return;
    // The text objects take GDI colours (0x00BBGGRR).
    const COLORREF gdi = RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    // The channels swap ends: 0xFF8000 arrives here as 0x000080FF.
    found->second->DrawText(float(x), float(y), gdi, text, CTextTexture::kPointSampling);
}

int32_t CCharacterCreateImageCanvas::RestoreDeviceObjects()
{
    for (auto& [name, image] : images_)
        if (image != nullptr)
            image->RestoreDeviceObjects();
    for (auto& [slot, text] : texts_)
        text->RestoreDeviceObjects();
    return 0;
}

int32_t CCharacterCreateImageCanvas::InvalidateDeviceObjects()
{
    for (auto& [name, image] : images_)
        if (image != nullptr)
            image->InvalidateDeviceObjects();
    for (auto& [slot, text] : texts_)
        text->InvalidateDeviceObjects();
    return 0;
}

int32_t CCharacterCreateImageCanvas::DeleteDeviceObjects()
{
    for (auto& [name, image] : images_) {
        if (image != nullptr) {
            // Device resources go before the object that holds them; the pointers left in the map
            // dangle until clear().
            image->DeleteDeviceObjects();
            delete image;
        }
    }
    images_.clear();
    for (auto& [slot, text] : texts_) {
        text->Destroy();
        delete text;
    }
    texts_.clear();
    return 0;
}
