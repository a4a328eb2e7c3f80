#pragma once
// The HUD's canvas on Direct3D: the pictures of an archive made into image controls on
// first use (and restored with the device), text lines in text objects kept per slot.
// Inside a batch the pictures share sprite passes, and the text lines join them as pieces
// of one line atlas. A pass draws its pictures when it ends: those hidden under a later
// opaque picture are left out, and the others grouped by texture where that changes no
// pixel, so that the lines of a window go out in one draw, through a pixel shader that does
// only what the sprite's stage would.
#include "core/services/WindowsHeaders.h"
#include "interface/HudCanvas.h"
#include "interface/PicturePassOrder.h"

#include <d3d9.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CGameData;
class CUiImage;
class CTextTexture;
class CTextLineAtlas;
class CPassPixelShaders;

class CHudImageCanvas : public CHudCanvas {
public:
    explicit CHudImageCanvas(CGameData* archive);
    ~CHudImageCanvas() override;

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    bool ImageSize(const char* name, int* width, int* height) override;
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect* source, float scaleX,
                   float scaleY) override;
    void DrawImageTurned(const char* name, float x, float y, float centreX, float centreY, float angle, float scale,
                         const HudRect* source, uint32_t colour) override;
    void PaintImage(const char* name, int width, int height, const uint32_t* argb) override;
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override;
    int TextWidth(const char* text) override;
    int TextWidthInSlot(int slot, const char* text) override;
    void SetTextFont(int slot, int pointSize, int fontFlags, int outline, int width, int height) override;
    void BeginBatch() override;
    void Flush() override;
    void EndBatch() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // The factory the application and the tests install in g_hudCanvasFactory.
    static std::unique_ptr<CHudCanvas> Make(CGameData* archive);

private:
    CUiImage* Image(const char* name);
    void DrawInPass(CUiImage& image);
    struct PassPicture;
    void AddToPass(const PassPicture& picture, bool opaque);
    void EndPass();
    void DiscardPass();
    bool LineInPass(CTextTexture& line, float x, float y, const char* text, DWORD colour);
    CTextTexture* Text(int slot);

    CGameData* archive_;
    std::map<std::string, CUiImage*> images_;   // null: the archive has no such entry
    struct TextFont {
        int pointSize = 9, fontFlags = 4, outline = 0, width = 512, height = 32;
        bool operator==(const TextFont& o) const
        {
            return pointSize == o.pointSize && fontFlags == o.fontFlags && outline == o.outline && width == o.width &&
                   height == o.height;
        }
        bool operator<(const TextFont& o) const
        {
            return std::tie(pointSize, fontFlags, outline, width, height) <
                   std::tie(o.pointSize, o.fontFlags, o.outline, o.width, o.height);
        }
    };
    std::map<int, CTextTexture*> texts_;
    std::map<int, TextFont> fonts_;   // slots given their own font
    // Measured line widths per font, at most 256 texts each (then measured afresh).
    std::map<TextFont, std::map<std::string, int>> widths_;
    bool restored_ = false;
    bool batching_ = false;
    // The pictures of the pass now open, drawn when it ends (as the sprite itself would
    // draw them), in the order PicturePass::DrawOrder gives.
    struct PassPicture {
        IDirect3DTexture9* texture;
        RECT source;
        float x, y, scaleX, scaleY;
        D3DCOLOR colour;
    };
    struct ID3DXSprite* passSprite_ = nullptr;   // the sprite of the pass now open
    std::vector<PassPicture> pass_;
    std::vector<PicturePass::Picture> passAreas_;   // where each of them lies
    bool passHoldsLines_ = false;                   // some of them are pieces of the line atlas
    // Where the batches' text lines are kept: they join the passes as pieces of it.
    std::unique_ptr<CTextLineAtlas> lines_;
    std::unique_ptr<CPassPixelShaders> shaders_;   // the passes' pixel stage
};
