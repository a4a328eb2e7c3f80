#pragma once
// Laid-out text lines gathered in one texture, so that the lines of a frame draw as one
// list of quads instead of one draw per line. Under a software rasteriser every draw with
// its own texture costs as much as a large picture, and the flight view shows dozens of
// name tags and the HUD's windows dozens of lines. A line is copied from the text object
// that laid it out the first time its font, colour and text are seen, and kept while the
// texture has room; a line that cannot be kept (too large, scaled, clipped, off the pixel
// grid) is left to its own text object, which the caller then draws as before.
//
// Texts that change (countdowns, counters) would fill the texture with lines shown once:
// when it is full, the lines not drawn for a while give their room to the newer ones.
#include "core/services/WindowsHeaders.h"
#include "core/services/TextTextureRules.h"
#include "interface/ShelfLayout.h"

#include <d3d9.h>
#include <map>
#include <string>
#include <vector>

class CTextTexture;

class CTextLineAtlas
{
public:
    static constexpr int kSize = 512;   // texels a side
    // A line not drawn for this long is dropped when the texture is full.
    static constexpr DWORD kKeepMilliseconds = 1000;

    // `drawFlags` as a text object's DrawText takes them (CTextTexture::kPointSampling).
    explicit CTextLineAtlas(DWORD drawFlags = 0) : drawFlags_(drawFlags) {}
    ~CTextLineAtlas();
    CTextLineAtlas(const CTextLineAtlas&) = delete;
    CTextLineAtlas& operator=(const CTextLineAtlas&) = delete;

    // Queues `text` in `colour` as `source` lays it out, with its top-left at (x, y), as
    // source.DrawText(x, y, colour, text, flags) would draw it. False when the line is not
    // kept here: nothing is queued and the caller draws it itself (after Draw, when
    // something is queued that must lie under it).
    bool Add(CTextTexture& source, float x, float y, const char* text, DWORD colour);
    // Where the same line's ink lies, for a caller that draws it from the texture itself:
    // `source` is the part of `texture` to draw at (x + offsetX, y + offsetY). An empty
    // part: nothing of the line shows. False when the line is not kept here. `mayMove`
    // false while the caller holds pieces not drawn yet: the kept lines then stay put,
    // and a line with no room left is refused.
    struct Piece {
        IDirect3DTexture9* texture;
        RECT source;
        int offsetX, offsetY;
    };
    bool Find(CTextTexture& source, float x, float y, const char* text, DWORD colour, bool mayMove, Piece* out);
    // Draws the queued quads in the order they were added, with one call.
    void Draw();
    // Drops the queued quads undrawn (the device is lost).
    void Discard();
    // Whether a queued quad overlaps the pixels [left, right) x [top, bottom): something
    // about to be drawn there must come after the queued lines.
    bool Overlaps(float left, float top, float right, float bottom) const;

    // The texture is in the managed pool and survives a reset; these release it and
    // forget the lines.
    void DeleteDeviceObjects();

    // How many lines are kept now (tests and diagnostics).
    size_t KeptLines() const { return lines_.size(); }
    // The clock (milliseconds) the lines' ages are read from: the system's tick count
    // unless a test sets its own.
    using Clock = DWORD (*)();
    void SetClock(Clock clock) { clock_ = clock != nullptr ? clock : &SystemClock; }

private:
    // Only a line's ink is kept: (x, y) is its place in the texture, (inkX, inkY) where
    // it lies in the laid-out line. A line of width 0 shows nothing and takes no room.
    struct Line {
        int x = 0, y = 0, width = 0, height = 0;
        int inkX = 0, inkY = 0;
        DWORD lastUse = 0;
    };
    bool Make(IDirect3DDevice9* device);
    Line* Lookup(CTextTexture& source, float x, float y, const char* text, DWORD colour, bool mayMove);
    Line* Keep(CTextTexture& source, const std::string& key, const char* text, DWORD colour, bool mayMove);
    bool Place(int width, int height, Line* line);
    bool MakeRoom(int width, int height, Line* line, bool mayMove);
    void Compact(DWORD now);
    void Forget();
    static DWORD SystemClock();

    DWORD drawFlags_;
    Clock clock_ = &SystemClock;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
    std::map<std::string, Line> lines_;
    // Inked lines of one font differ in height by their ascenders and descenders: shelves
    // are multiples of four rows high and take lines up to three rows lower.
    CShelfLayout layout_{kSize, kSize, 4, 3};
    DWORD lastCompaction_ = 0;
    bool compacted_ = false;
    std::vector<TextTextureRules::QuadVertex> quads_;
    struct Box {
        float left, top, right, bottom;
    };
    std::vector<Box> boxes_;
};
