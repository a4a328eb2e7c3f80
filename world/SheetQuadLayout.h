#pragma once
// The shared sprite-sheet quads of the effect manager, without the device: their vertex
// layout, the texture coordinates of each frame, and which of the 31 quads a sprite
// layout and frame draw with. Portable, so the table is checked natively.
//
// The 31 quads come in five sets, in this order: 1x1 (1 quad), 2x1 (2), 2x2 (4),
// 4x2 (8), 4x4 (16). Frame f of a sheet of C columns and R rows is row f / C,
// column f mod C.
#include <cstdint>

#pragma pack(push, 1)
// Position, diffuse colour and one texture coordinate pair (FVF 0x142).
struct SheetQuadVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
#pragma pack(pop)
static_assert(sizeof(SheetQuadVertex) == 24, "sheet quad vertex");

constexpr int SHEET_QUAD_COUNT = 31;
constexpr int SHEET_QUAD_VERTICES = 4;
constexpr uint32_t SHEET_QUAD_FVF = 0x142;
constexpr uint32_t SHEET_QUAD_BYTES = SHEET_QUAD_VERTICES * sizeof(SheetQuadVertex);

// The sheet of one of the 31 quads; false for an index outside 0..30.
bool GetSheetQuadFrame(int quadIndex, int* columns, int* rows, int* frame);

// The unit square centred at the origin in the x-y plane, white, in triangle-strip
// order (-0.5,-0.5), (-0.5,0.5), (0.5,-0.5), (0.5,0.5); u runs over the frame's column,
// v from the row's bottom at the lower two vertices to its top at the upper two.
void BuildSheetQuadVertices(int columns, int rows, int frame, SheetQuadVertex out[SHEET_QUAD_VERTICES]);

// Frames of a sprite sheet layout: 0 = 2x2 (4), 1 = 4x2 (8), 2 = 4x4 (16), 3 = 2x1 (2),
// 4 = 1x1 (1); 0 for any other layout.
int SheetLayoutFrameCount(int layout);

// The quad a sprite of that layout shows for a frame, or -1 (nothing drawn) for a layout
// outside 0..4 or a frame outside the layout's frames.
int SheetQuadIndex(int layout, int frame);
