#pragma once
// The laid-out text lines of the name tags gathered in one texture, so that all the tags
// of a frame draw as one list of quads instead of one draw per line. Under a software
// rasteriser every draw with its own texture costs as much as a large picture, and the
// flight view shows dozens of tags. A line is copied from the text object that laid it
// out the first time its font, colour and text are seen, and kept while the texture has
// room; a line that cannot be kept (too large, scaled, clipped) is left to its own text
// object, which the caller then draws as before.
#include "core/WindowsHeaders.h"
#include "core/TextTextureRules.h"

#include <d3d9.h>
#include <map>
#include <string>
#include <vector>

class CTextTexture;

class CTagTextAtlas
{
public:
    static constexpr int kSize = 512;   // texels a side
    static constexpr int kShelfHeight = 32;

    CTagTextAtlas() = default;
    ~CTagTextAtlas();
    CTagTextAtlas(const CTagTextAtlas&) = delete;
    CTagTextAtlas& operator=(const CTagTextAtlas&) = delete;

    // Queues `text` in `colour` as `source` lays it out, with its top-left at (x, y), as
    // source.DrawText(x, y, colour, text, 0) would draw it. False when the line is not
    // kept here: nothing is queued and the caller draws it itself.
    bool Add(CTextTexture& source, float x, float y, const char* text, DWORD colour);
    // Draws the queued quads in the order they were added, with one call.
    void Draw();
    // Whether a queued quad overlaps the pixels [left, right) x [top, bottom): something
    // about to be drawn there must come after the queued lines.
    bool Overlaps(float left, float top, float right, float bottom) const;

    // The texture is in the managed pool and survives a reset; these release it and
    // forget the lines.
    void DeleteDeviceObjects();

private:
    struct Line {
        int x = 0, y = 0, width = 0, height = 0;
    };
    bool Make(IDirect3DDevice9* device);
    const Line* Keep(CTextTexture& source, const std::string& key, const char* text, DWORD colour);
    bool Place(int width, int height, Line* line);
    void Forget();

    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
    std::map<std::string, Line> lines_;
    int shelfX_ = 0, shelfY_ = 0;
    std::vector<TextTextureRules::QuadVertex> quads_;
    struct Box {
        float left, top, right, bottom;
    };
    std::vector<Box> boxes_;
};
