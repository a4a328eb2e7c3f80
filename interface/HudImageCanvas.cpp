#include "interface/HudImageCanvas.h"

#include "core/services/GameData.h"
#include "core/services/TextTexture.h"
#include "interface/PassPixelShaders.h"
#include "interface/TextLineAtlas.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"

#include <algorithm>
#include <cstring>

CHudImageCanvas::CHudImageCanvas(CGameData* archive)
    : archive_(archive), lines_(std::make_unique<CTextLineAtlas>()), shaders_(std::make_unique<CPassPixelShaders>())
{
}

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
    auto font = fonts_.find(slot);
    const TextFont f = font != fonts_.end() ? font->second : TextFont{};
    CTextTexture* text = new CTextTexture(UiFontFace(), f.pointSize, f.fontFlags, f.outline, f.width, f.height, 0, 0);
    text->InitDeviceObjects(UiDevice());
    if (restored_)
        text->RestoreDeviceObjects();
    texts_.emplace(slot, text);
    return text;
}

void CHudImageCanvas::SetTextFont(int slot, int pointSize, int fontFlags, int outline, int width, int height)
{
    const TextFont font{pointSize, fontFlags, outline, width, height};
    auto known = fonts_.find(slot);
    if (known != fonts_.end() && known->second == font)
        return;
    fonts_[slot] = font;
    // The text object is made now in its font (a slot made in another font is made anew),
    // so that a window setting its fonts in InitDeviceObjects has its texts from then on.
    auto made = texts_.find(slot);
    if (made != texts_.end()) {
        made->second->Destroy();
        delete made->second;
        texts_.erase(made);
    }
    Text(slot);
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
    if (!batching_) {
        image->Render();
        return;
    }
    DrawInPass(*image);
}

// A turned picture draws in a pass of its own (the batch's passes place pictures unturned)
// and leaves the shared image unturned for the next draw of its name.
void CHudImageCanvas::DrawImageTurned(const char* name, float x, float y, float centreX, float centreY, float angle,
                                      float scale, const HudRect* source, uint32_t colour)
{
    CUiImage* image = Image(name);
    if (image == nullptr || image->texture == nullptr)
        return;
    Flush();
    image->Move(x, y);
    image->colour = colour;
    image->SetScale(scale, scale);
    if (source != nullptr)
        image->SetSourceRect(source->left, source->top, source->right, source->bottom);
    else
        image->SetSourceRect(0, 0, image->width, image->height);
    image->SetRotation(centreX, centreY, angle);
    image->Render();
    image->SetRotation(0.0f, 0.0f, 0.0f);
}

void CHudImageCanvas::PaintImage(const char* name, int width, int height, const uint32_t* argb)
{
    if (argb == nullptr || width <= 0 || height <= 0)
        return;
    CUiImage*& image = images_[name];
    if (image == nullptr)
        image = new CUiImage;
    // After a device reset the painted texture is gone: it is made anew at the next paint.
    if (image->texture == nullptr && (!restored_ || image->CreateEmpty(width, height) != 0))
        return;
    if (image->width != width || image->height != height)
        return;
    D3DLOCKED_RECT locked{};
    if (FAILED(image->texture->LockRect(0, &locked, nullptr, 0)))
        return;
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(row) * locked.Pitch, argb + ptrdiff_t(row) * width,
                    size_t(width) * 4);
    image->texture->UnlockRect(0);
}

// The sprite's Begin and End save and restore the whole device state, which costs far
// more than a picture's draw: a batch keeps one pass open over consecutive pictures. The
// sprite itself draws nothing before End, so the pass keeps the pictures until it ends.
void CHudImageCanvas::DrawInPass(CUiImage& image)
{
    if (image.sprite == nullptr)
        return;
    if (passSprite_ != image.sprite) {
        EndPass();
        passSprite_ = image.sprite;
    }
    PassPicture picture{image.texture, RECT{0, 0, image.width, image.height}, image.x, image.y, image.scaleX,
                        image.scaleY, image.colour};
    if (const int32_t* part = image.GetSourceRect())
        picture.source = RECT{part[0], part[1], part[2], part[3]};
    const RECT& s = picture.source;
    // A part reaching outside the picture samples texels that are not the picture's own.
    const bool inside = s.left >= 0 && s.top >= 0 && s.right <= image.width && s.bottom <= image.height;
    AddToPass(picture, image.opaque && inside && (image.colour >> 24) == 0xFF);
}

// The picture joins the open pass with the screen area it covers.
void CHudImageCanvas::AddToPass(const PassPicture& picture, bool opaque)
{
    const RECT& s = picture.source;
    const float x0 = picture.x, x1 = picture.x + float(s.right - s.left) * picture.scaleX;
    const float y0 = picture.y, y1 = picture.y + float(s.bottom - s.top) * picture.scaleY;
    PicturePass::Picture area;
    area.texture = reinterpret_cast<uintptr_t>(picture.texture);
    area.left = std::min(x0, x1);
    area.right = std::max(x0, x1);
    area.top = std::min(y0, y1);
    area.bottom = std::max(y0, y1);
    area.opaque = opaque;
    pass_.push_back(picture);
    passAreas_.push_back(area);
}

void CHudImageCanvas::DiscardPass()
{
    passSprite_ = nullptr;
    passHoldsLines_ = false;
    pass_.clear();
    passAreas_.clear();
}

// Unrotated pictures are sampled by point, as a picture's own pass does.
void CHudImageCanvas::EndPass()
{
    ID3DXSprite* sprite = passSprite_;
    if (sprite == nullptr || pass_.empty()) {
        DiscardPass();
        return;
    }
    const std::vector<size_t> order = PicturePass::DrawOrder(passAreas_);
    if (!order.empty() && SUCCEEDED(sprite->Begin(D3DXSPRITE_ALPHABLEND))) {
        if (IDirect3DDevice9* device = UiDevice()) {
            device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
            shaders_->Apply(device, std::all_of(order.begin(), order.end(),
                                                [&](size_t i) { return pass_[i].colour == 0xFFFFFFFF; }));
        }
        for (size_t index : order) {
            const PassPicture& p = pass_[index];
            const D3DXVECTOR2 scale(p.scaleX, p.scaleY);
            const D3DXVECTOR2 position(p.x, p.y);
            D3DXMATRIX transform;
            D3DXMatrixTransformation2D(&transform, nullptr, 0.0f, &scale, nullptr, 0.0f, &position);
            sprite->SetTransform(&transform);
            sprite->Draw(p.texture, &p.source, nullptr, nullptr, p.colour);
        }
        sprite->End();
    }
    DiscardPass();
}

void CHudImageCanvas::BeginBatch()
{
    batching_ = true;
}

void CHudImageCanvas::Flush()
{
    EndPass();
}

void CHudImageCanvas::EndBatch()
{
    Flush();
    batching_ = false;
}

void CHudImageCanvas::DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour)
{
    if (text == nullptr || text[0] == '\0')
        return;
    // Text colours are GDI words already (0x00BBGGRR, red in the low byte), as the text
    // objects take them: passed on unchanged, so 0x00A8FF stays orange, not light blue.
    const DWORD gdiColour = colour & 0x00FFFFFF;
    CTextTexture* line = Text(slot);
    // Inside a batch the line joins the open pass as a piece of the line atlas; a line the
    // atlas does not take draws alone, after everything before it.
    if (batching_ && restored_ && LineInPass(*line, x, y, text, gdiColour))
        return;
    Flush();   // the pictures and lines before the line lie under it
    line->DrawText(x, y, gdiColour, text, CTextTexture::kPointSampling);
}

// The atlas keeps the line's texels exactly (point-sampled, on the pixel grid, alpha all
// or nothing), so the sprite draws them as the line's own quad would, in the pass's order.
// While the pass holds pieces of the atlas, its lines must stay put: a line that needs
// them moved ends the pass first.
bool CHudImageCanvas::LineInPass(CTextTexture& line, float x, float y, const char* text, DWORD colour)
{
    CTextLineAtlas::Piece piece{};
    if (!lines_->Find(line, x, y, text, colour, !passHoldsLines_, &piece)) {
        if (!passHoldsLines_)
            return false;
        EndPass();
        if (!lines_->Find(line, x, y, text, colour, true, &piece))
            return false;
    }
    if (piece.source.right <= piece.source.left)
        return true;   // nothing of it shows
    ID3DXSprite* sprite = passSprite_ != nullptr ? passSprite_ : UiSharedSprite();
    if (sprite == nullptr || piece.texture == nullptr)
        return false;
    passSprite_ = sprite;
    passHoldsLines_ = true;
    AddToPass(PassPicture{piece.texture, piece.source, x + float(piece.offsetX), y + float(piece.offsetY), 1.0f, 1.0f,
                          0xFFFFFFFF},
              false);
    return true;
}

int CHudImageCanvas::TextWidth(const char* text)
{
    return TextWidthInSlot(-1, text);
}

// A measure makes a GDI font and asks it: the windows measure the same few lines every
// frame, so the widths are kept per font (slots of one font share them) and text.
int CHudImageCanvas::TextWidthInSlot(int slot, const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    auto font = fonts_.find(slot);
    const TextFont f = font != fonts_.end() ? font->second : TextFont{};
    std::map<std::string, int>& widths = widths_[f];
    auto known = widths.find(text);
    if (known != widths.end())
        return known->second;
    if (widths.size() >= 256)
        widths.clear();
    const int width = int(Text(slot)->GetTextExtent(text).cx);
    if (width > 0)   // 0 also while no text device context exists: measured again later
        widths.emplace(text, width);
    return width;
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
    // Nothing draws on a lost device: the open pass (pictures and lines) is dropped, the
    // line texture (managed) and the kept lines survive the reset.
    DiscardPass();
    EndBatch();
    restored_ = false;
    shaders_->Release();
    for (auto& [name, image] : images_)
        if (image != nullptr)
            image->InvalidateDeviceObjects();
    for (auto& [slot, text] : texts_)
        text->InvalidateDeviceObjects();
    return 0;
}

int32_t CHudImageCanvas::DeleteDeviceObjects()
{
    DiscardPass();
    lines_->DeleteDeviceObjects();
    shaders_->Release();
    EndBatch();
    restored_ = false;
    for (auto& [name, image] : images_) {
        if (image != nullptr)
            image->InvalidateDeviceObjects();
        delete image;
    }
    images_.clear();
    // Destroy releases a text object's texture and buffer itself.
    for (auto& [slot, text] : texts_) {
        text->Destroy();
        delete text;
    }
    texts_.clear();
    return 0;
}
