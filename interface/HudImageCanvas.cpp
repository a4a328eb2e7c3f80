#include "interface/HudImageCanvas.h"

#include "core/GameData.h"
#include "core/TextTexture.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

CHudImageCanvas::CHudImageCanvas(CGameData* archive) : archive_(archive) {}

CHudImageCanvas::~CHudImageCanvas()
{
    DeleteDeviceObjects();
}

std::unique_ptr<CHudCanvas> CHudImageCanvas::Make(CGameData* archive)
{
    return std::make_unique<CHudImageCanvas>(archive);
}

int CHudImageCanvas::ScreenWidth() const
{
    return int(UiScreenWidth());
}

int CHudImageCanvas::ScreenHeight() const
{
    return int(UiScreenHeight());
}

CUiImage* CHudImageCanvas::Image(const char* name)
{
    auto found = images_.find(name);
    if (found != images_.end())
        return found->second;
    CUiImage* image = nullptr;
    CGameDataEntry* entry = archive_ != nullptr ? archive_->Find(name) : nullptr;
    if (entry != nullptr && entry->data != nullptr) {
        image = new CUiImage;
        image->SetData(entry->data, entry->size);
        if (restored_)
            image->RestoreDeviceObjects();
    }
    images_.emplace(name, image);
    return image;
}

CTextTexture* CHudImageCanvas::Text(int slot)
{
    auto found = texts_.find(slot);
    if (found != texts_.end())
        return found->second;
    CTextTexture* text = new CTextTexture(UiFontFace(), 9, 4, 0, 512, 32, 0, 0);
    text->InitDeviceObjects(UiDevice());
    if (restored_)
        text->RestoreDeviceObjects();
    texts_.emplace(slot, text);
    return text;
}

bool CHudImageCanvas::ImageSize(const char* name, int* width, int* height)
{
    CUiImage* image = Image(name);
    if (image == nullptr)
        return false;
    if (image->texture == nullptr && restored_)
        image->RestoreDeviceObjects();
    *width = image->width;
    *height = image->height;
    return image->texture != nullptr;
}

void CHudImageCanvas::DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect* source,
                                float scaleX, float scaleY)
{
    CUiImage* image = Image(name);
    if (image == nullptr || image->texture == nullptr)
        return;
    image->Move(x, y);
    image->colour = colour;
    image->SetScale(scaleX, scaleY);
    if (source != nullptr)
        image->SetSourceRect(source->left, source->top, source->right, source->bottom);
    else
        image->SetSourceRect(0, 0, image->width, image->height);
    image->Render();
}

void CHudImageCanvas::DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour)
{
    if (text == nullptr || text[0] == '\0')
        return;
    // The text objects take GDI colours (0x00BBGGRR).
    const COLORREF gdi = RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    Text(slot)->DrawText(x, y, gdi, text, CTextTexture::kPointSampling);
}

int CHudImageCanvas::TextWidth(const char* text)
{
    if (text == nullptr)
        return 0;
    return int(Text(-1)->GetTextExtent(text).cx);
}

int32_t CHudImageCanvas::RestoreDeviceObjects()
{
    restored_ = true;
    for (auto& [name, image] : images_)
        if (image != nullptr)
            image->RestoreDeviceObjects();
    for (auto& [slot, text] : texts_)
        text->RestoreDeviceObjects();
    return 0;
}

int32_t CHudImageCanvas::InvalidateDeviceObjects()
{
    restored_ = false;
    for (auto& [name, image] : images_)
        if (image != nullptr)
            image->InvalidateDeviceObjects();
    for (auto& [slot, text] : texts_)
        text->InvalidateDeviceObjects();
    return 0;
}

int32_t CHudImageCanvas::DeleteDeviceObjects()
{
    InvalidateDeviceObjects();
    for (auto& [name, image] : images_)
        delete image;
    images_.clear();
    for (auto& [slot, text] : texts_) {
        text->Destroy();
        delete text;
    }
    texts_.clear();
    return 0;
}
