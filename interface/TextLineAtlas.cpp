#include "interface/TextLineAtlas.h"

#include "core/services/TextTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The lines are kept in eight bits a channel: the text objects' four-bit texels widened
// exactly (n x 17 is n / 15 of full scale), which the software rasteriser samples and the
// driver handles far more cheaply than the packed four-bit format.
constexpr int kTexelBytes = 4;         // A8R8G8B8
constexpr int kSourceTexelBytes = 2;   // A4R4G4B4, the text objects' own format

// Everything that decides the texels of a laid-out line.
std::string LineKey(const CTextTexture& source, const char* text, DWORD colour)
{
    char head[160];
    std::snprintf(head, sizeof head, "%s|%d|%d|%d|%lu|%lu|%08lx|", source.faceName, source.pointSize,
                  source.fontFlags, source.outline, static_cast<unsigned long>(source.textureWidth),
                  static_cast<unsigned long>(source.textureHeight), static_cast<unsigned long>(colour));
    return std::string(head) + text;
}

bool OnPixelGrid(float v)
{
    return std::floor(v) == v;
}

}  // namespace

CTextLineAtlas::~CTextLineAtlas()
{
    DeleteDeviceObjects();
}

DWORD CTextLineAtlas::SystemClock()
{
    return GetTickCount();
}

bool CTextLineAtlas::Make(IDirect3DDevice9* device)
{
    if (texture_ != nullptr && device_ == device)
        return true;
    // Another device: its lines cannot be drawn on this one. The caller draws what is
    // queued before it queues anything else, so only the texture goes.
    if (texture_ != nullptr)
        DeleteDeviceObjects();
    if (FAILED(device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr))) {
        texture_ = nullptr;
        return false;
    }
    device_ = device;
    Forget();
    return true;
}

void CTextLineAtlas::Forget()
{
    lines_.clear();
    layout_.Clear();
    compacted_ = false;
}

bool CTextLineAtlas::Place(int width, int height, Line* line)
{
    if (!layout_.Place(width, height, &line->x, &line->y))
        return false;
    line->width = width;
    line->height = height;
    return true;
}

// The texture is full. The lines drawn lately stay (moved together); the others are
// dropped. Queued quads (and pieces a caller holds) point at the present places, so none
// may be held, and a texture that stays full is not compacted again before the older
// lines can have aged.
bool CTextLineAtlas::MakeRoom(int width, int height, Line* line, bool mayMove)
{
    if (!mayMove || !quads_.empty())
        return false;
    const DWORD now = clock_();
    if (compacted_ && now - lastCompaction_ < kKeepMilliseconds)
        return false;
    Compact(now);
    return Place(width, height, line);
}

void CTextLineAtlas::Compact(DWORD now)
{
    compacted_ = true;
    lastCompaction_ = now;
    std::map<std::string, Line> kept;
    for (const auto& [key, line] : lines_)
        if (now - line.lastUse < kKeepMilliseconds)
            kept.emplace(key, line);
    Forget();
    compacted_ = true;
    if (kept.empty())
        return;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture_->LockRect(0, &locked, nullptr, 0)))
        return;
    // A copy of the texels, since the new places overlap the old ones.
    std::vector<BYTE> before(static_cast<size_t>(kSize) * kSize * kTexelBytes);
    auto* bits = static_cast<BYTE*>(locked.pBits);
    const size_t rowBytes = static_cast<size_t>(kSize) * kTexelBytes;
    for (int row = 0; row < kSize; ++row)
        std::memcpy(before.data() + row * rowBytes, bits + row * locked.Pitch, rowBytes);
    for (auto& [key, line] : kept) {
        if (line.width == 0) {   // shows nothing and takes no room
            lines_.emplace(key, line);
            continue;
        }
        Line moved;
        if (!Place(line.width, line.height, &moved))
            continue;
        moved.inkX = line.inkX;
        moved.inkY = line.inkY;
        moved.lastUse = line.lastUse;
        for (int row = 0; row < line.height; ++row)
            std::memcpy(bits + (moved.y + row) * locked.Pitch + moved.x * kTexelBytes,
                        before.data() + (line.y + row) * rowBytes + line.x * kTexelBytes,
                        static_cast<size_t>(line.width) * kTexelBytes);
        lines_.emplace(key, moved);
    }
    texture_->UnlockRect(0);
}

CTextLineAtlas::Line* CTextLineAtlas::Keep(CTextTexture& source, const std::string& key, const char* text,
                                                 DWORD colour, bool mayMove)
{
    // Lays the line out in the source object as its own draw would (at the point its quad
    // already has, so that its vertices are not rewritten).
    if (FAILED(source.RenderText(source.quadX, source.quadY, text, colour)) || source.texture == nullptr)
        return nullptr;
    // Only whole lines from the top-left corner are kept; a clipped, scaled or cut line
    // stays with its object.
    if (source.scale != 1.0f || source.useRect != 0 || source.tu0 != 0.0f || source.tv0 != 0.0f ||
        source.tu1 > 1.0f || source.tv1 > 1.0f)
        return nullptr;
    const float w = source.tu1 * static_cast<float>(source.textureWidth);
    const float h = source.tv1 * static_cast<float>(source.textureHeight);
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    if (width <= 0 || height <= 0 || static_cast<float>(width) != w || static_cast<float>(height) != h)
        return nullptr;
    D3DSURFACE_DESC desc{};
    if (FAILED(source.texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A4R4G4B4)
        return nullptr;
    if (width > kSize || height > kSize)
        return nullptr;
    D3DLOCKED_RECT from{};
    if (FAILED(source.texture->LockRect(0, &from, nullptr, D3DLOCK_READONLY)))
        return nullptr;
    // Most of a laid-out line is its margin and the space above and below the letters; a
    // software rasteriser pays for every pixel of a quad, shown or not: only the ink is kept.
    const auto* fromBits = static_cast<const BYTE*>(from.pBits);
    const TextTextureRules::InkBox ink = TextTextureRules::FindInk(fromBits, from.Pitch, width, height);
    Line line;
    if (ink.width == 0) {
        source.texture->UnlockRect(0);
        return &lines_.emplace(key, line).first->second;
    }
    if (!Place(ink.width, ink.height, &line) && !MakeRoom(ink.width, ink.height, &line, mayMove)) {
        source.texture->UnlockRect(0);
        return nullptr;
    }
    line.inkX = ink.x;
    line.inkY = ink.y;
    const RECT area{line.x, line.y, line.x + ink.width, line.y + ink.height};
    D3DLOCKED_RECT to{};
    if (FAILED(texture_->LockRect(0, &to, &area, 0))) {
        source.texture->UnlockRect(0);
        return nullptr;
    }
    for (int row = 0; row < ink.height; ++row)
        TextTextureRules::WidenRow(fromBits + (ink.y + row) * from.Pitch + ink.x * kSourceTexelBytes,
                                   static_cast<BYTE*>(to.pBits) + row * to.Pitch, ink.width);
    texture_->UnlockRect(0);
    source.texture->UnlockRect(0);
    return &lines_.emplace(key, line).first->second;
}

CTextLineAtlas::Line* CTextLineAtlas::Lookup(CTextTexture& source, float x, float y, const char* text, DWORD colour,
                                             bool mayMove)
{
    if (text == nullptr || text[0] == '\0' || source.device == nullptr)
        return nullptr;
    // Off the pixel grid a pixel centre may fall on a texel edge, where the sampled texel
    // could differ from the line's own quad: such a line draws the old way.
    if (!OnPixelGrid(x) || !OnPixelGrid(y))
        return nullptr;
    if (device_ != source.device && (!quads_.empty() || !mayMove))
        return nullptr;
    if (!Make(source.device))
        return nullptr;
    const std::string key = LineKey(source, text, colour);
    auto known = lines_.find(key);
    Line* line = known != lines_.end() ? &known->second : Keep(source, key, text, colour, mayMove);
    if (line != nullptr)
        line->lastUse = clock_();
    return line;
}

bool CTextLineAtlas::Find(CTextTexture& source, float x, float y, const char* text, DWORD colour, bool mayMove,
                          Piece* out)
{
    const Line* line = Lookup(source, x, y, text, colour, mayMove);
    if (line == nullptr)
        return false;
    *out = Piece{texture_, RECT{line->x, line->y, line->x + line->width, line->y + line->height}, line->inkX,
                 line->inkY};
    return true;
}

bool CTextLineAtlas::Add(CTextTexture& source, float x, float y, const char* text, DWORD colour)
{
    const Line* line = Lookup(source, x, y, text, colour, true);
    if (line == nullptr)
        return false;
    if (line->width == 0)
        return true;   // nothing of it shows
    // The ink's part of the text object's own quad (half-pixel shift onto pixel centres),
    // with the ink's place in the atlas for texture coordinates.
    x += static_cast<float>(line->inkX);
    y += static_cast<float>(line->inkY);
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

bool CTextLineAtlas::Overlaps(float left, float top, float right, float bottom) const
{
    for (const Box& box : boxes_)
        if (left < box.right && box.left < right && top < box.bottom && box.top < bottom)
            return true;
    return false;
}

// The states of a text object's own draw (see CTextTexture::DrawText), once for all lines.
void CTextLineAtlas::Draw()
{
    if (quads_.empty())
        return;
    IDirect3DDevice9* d = device_;
    if (d != nullptr && texture_ != nullptr) {
        SetTextDrawStates(d);
        const bool point = (drawFlags_ & CTextTexture::kPointSampling) != 0;
        if (point)
            SetTextPointSampling(d, true);
        d->SetTexture(0, texture_);
        d->SetFVF(kQuadFvf);
        d->SetVertexShader(nullptr);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(quads_.size() / 3), quads_.data(),
                           sizeof(TextTextureRules::QuadVertex));
        if (point)   // as the text object's own point-sampled draw leaves them
            SetTextPointSampling(d, false);
    }
    quads_.clear();
    boxes_.clear();
}

void CTextLineAtlas::Discard()
{
    quads_.clear();
    boxes_.clear();
}

void CTextLineAtlas::DeleteDeviceObjects()
{
    Discard();
    if (texture_ != nullptr) {
        texture_->Release();
        texture_ = nullptr;
    }
    device_ = nullptr;
    Forget();
}
