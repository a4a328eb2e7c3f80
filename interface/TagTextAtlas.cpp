#include "interface/TagTextAtlas.h"

#include "core/TextTexture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Everything that decides the texels of a laid-out line.
std::string LineKey(const CTextTexture& source, const char* text, DWORD colour)
{
    char head[160];
    std::snprintf(head, sizeof head, "%s|%d|%d|%d|%lu|%lu|%08lx|", source.faceName, source.pointSize,
                  source.fontFlags, source.outline, static_cast<unsigned long>(source.textureWidth),
                  static_cast<unsigned long>(source.textureHeight), static_cast<unsigned long>(colour));
    return std::string(head) + text;
}

}  // namespace

CTagTextAtlas::~CTagTextAtlas()
{
    DeleteDeviceObjects();
}

bool CTagTextAtlas::Make(IDirect3DDevice9* device)
{
    if (texture_ != nullptr && device_ == device)
        return true;
    if (texture_ != nullptr) {
        Draw();
        DeleteDeviceObjects();
    }
    // The text objects' own format, so that a line's texels are copied unchanged.
    if (FAILED(device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture_, nullptr))) {
        texture_ = nullptr;
        return false;
    }
    device_ = device;
    Forget();
    return true;
}

void CTagTextAtlas::Forget()
{
    lines_.clear();
    shelfX_ = 0;
    shelfY_ = 0;
}

bool CTagTextAtlas::Place(int width, int height, Line* line)
{
    if (width > kSize || height > kShelfHeight)
        return false;
    if (shelfX_ + width > kSize) {
        shelfX_ = 0;
        shelfY_ += kShelfHeight;
    }
    if (shelfY_ + kShelfHeight > kSize)
        return false;
    line->x = shelfX_;
    line->y = shelfY_;
    line->width = width;
    line->height = height;
    shelfX_ += width;
    return true;
}

const CTagTextAtlas::Line* CTagTextAtlas::Keep(CTextTexture& source, const std::string& key, const char* text,
                                               DWORD colour)
{
    // Lays the line out in the source object as its own draw would (at the point its quad
    // already has, so that its vertices are not rewritten).
    if (FAILED(source.RenderText(source.quadX, source.quadY, text, colour)) || source.texture == nullptr)
        return nullptr;
    // Only whole lines from the top-left corner are kept; a clipped, scaled or cut line
    // stays with its object.
    if (source.scale != 1.0f || source.tu0 != 0.0f || source.tv0 != 0.0f || source.tu1 > 1.0f || source.tv1 > 1.0f)
        return nullptr;
    const float w = source.tu1 * static_cast<float>(source.textureWidth);
    const float h = source.tv1 * static_cast<float>(source.textureHeight);
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    if (width <= 0 || height <= 0 || static_cast<float>(width) != w || static_cast<float>(height) != h)
        return nullptr;
    D3DSURFACE_DESC desc{};
    if (FAILED(source.texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A4R4G4B4)
        return nullptr;
    Line line;
    if (!Place(width, height, &line)) {
        // Full: the queued lines go out first, then the texture starts over.
        Draw();
        Forget();
        if (!Place(width, height, &line))
            return nullptr;
    }
    D3DLOCKED_RECT from{};
    if (FAILED(source.texture->LockRect(0, &from, nullptr, D3DLOCK_READONLY)))
        return nullptr;
    const RECT area{line.x, line.y, line.x + width, line.y + height};
    D3DLOCKED_RECT to{};
    if (FAILED(texture_->LockRect(0, &to, &area, 0))) {
        source.texture->UnlockRect(0);
        return nullptr;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<BYTE*>(to.pBits) + row * to.Pitch, static_cast<const BYTE*>(from.pBits) + row * from.Pitch,
                    static_cast<size_t>(width) * 2);
    texture_->UnlockRect(0);
    source.texture->UnlockRect(0);
    return &lines_.emplace(key, line).first->second;
}

bool CTagTextAtlas::Add(CTextTexture& source, float x, float y, const char* text, DWORD colour)
{
    if (text == nullptr || text[0] == '\0' || source.device == nullptr || !Make(source.device))
        return false;
    const std::string key = LineKey(source, text, colour);
    auto known = lines_.find(key);
    const Line* line = known != lines_.end() ? &known->second : Keep(source, key, text, colour);
    if (line == nullptr)
        return false;
    // The quad of the text object's own draw (half-pixel shift onto pixel centres), with
    // the line's place in the atlas for texture coordinates.
    const float s = 1.0f / static_cast<float>(kSize);
    const float u0 = static_cast<float>(line->x) * s, v0 = static_cast<float>(line->y) * s;
    const float u1 = static_cast<float>(line->x + line->width) * s, v1 = static_cast<float>(line->y + line->height) * s;
    const float l = x - 0.5f, t = y - 0.5f;
    const float r = x + static_cast<float>(line->width) - 0.5f, b = y + static_cast<float>(line->height) - 0.5f;
    const TextTextureRules::QuadVertex quad[6] = {
        {l, b, 0.9f, 1.0f, 0, u0, v1}, {l, t, 0.9f, 1.0f, 0, u0, v0}, {r, b, 0.9f, 1.0f, 0, u1, v1},
        {r, t, 0.9f, 1.0f, 0, u1, v0}, {r, b, 0.9f, 1.0f, 0, u1, v1}, {l, t, 0.9f, 1.0f, 0, u0, v0},
    };
    quads_.insert(quads_.end(), quad, quad + 6);
    boxes_.push_back(Box{x, y, x + static_cast<float>(line->width), y + static_cast<float>(line->height)});
    return true;
}

bool CTagTextAtlas::Overlaps(float left, float top, float right, float bottom) const
{
    for (const Box& box : boxes_)
        if (left < box.right && box.left < right && top < box.bottom && box.top < bottom)
            return true;
    return false;
}

// The states of a text object's own draw (see CTextTexture::DrawText), once for all lines.
void CTagTextAtlas::Draw()
{
    if (quads_.empty())
        return;
    IDirect3DDevice9* d = device_;
    if (d != nullptr && texture_ != nullptr) {
        SetTextDrawStates(d);
        d->SetTexture(0, texture_);
        d->SetFVF(kQuadFvf);
        d->SetVertexShader(nullptr);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(quads_.size() / 3), quads_.data(),
                           sizeof(TextTextureRules::QuadVertex));
    }
    quads_.clear();
    boxes_.clear();
}

void CTagTextAtlas::DeleteDeviceObjects()
{
    quads_.clear();
    boxes_.clear();
    if (texture_ != nullptr) {
        texture_->Release();
        texture_ = nullptr;
    }
    device_ = nullptr;
    Forget();
}
