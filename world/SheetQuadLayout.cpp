/*
 * Translates between shared quad numbers and sheet frames, and builds the four vertices that show
 * one frame. Each set in kSets starts where the previous one ends, so a quad number is its set's
 * first quad plus the frame. Layout numbers go through kLayoutSet first; nothing here keeps state.
 */
#include "world/SheetQuadLayout.h"

namespace {

struct SheetSet
{
    int columns;
    int rows;
    int firstQuad;
};

// In quad order.
const SheetSet kSets[] = {
    {1, 1, 0}, {2, 1, 1}, {2, 2, 3}, {4, 2, 7}, {4, 4, 15},
};

// The set each sprite layout draws with: 2x2, 4x2, 4x4, 2x1, 1x1.
const int kLayoutSet[] = {2, 3, 4, 1, 0};

} // namespace

bool GetSheetQuadFrame(int quadIndex, int* columns, int* rows, int* frame)
{
    if (quadIndex < 0 || quadIndex >= SHEET_QUAD_COUNT)
        return false;
    // Searches from the last set down, so the first start not above the index belongs to its set:
    // quad 9 stops at 7 and is frame 2 of 4x2.
    for (int s = 4; s >= 0; --s) {
        if (quadIndex >= kSets[s].firstQuad) {
            *columns = kSets[s].columns;
            *rows = kSets[s].rows;
            *frame = quadIndex - kSets[s].firstQuad;
            return true;
        }
    }
    return false;
}

void BuildSheetQuadVertices(int columns, int rows, int frame, SheetQuadVertex out[SHEET_QUAD_VERTICES])
{
    if (columns < 1)
        columns = 1;
    if (rows < 1)
        rows = 1;
    const int column = frame % columns;
    const int row = frame / columns;
    const float u0 = (float)column / columns;
    const float u1 = (float)(column + 1) / columns;
    const float vTop = (float)row / rows;
    const float vBottom = (float)(row + 1) / rows;
    const SheetQuadVertex quad[SHEET_QUAD_VERTICES] = {
        {-0.5f, -0.5f, 0.0f, 0xffffffffu, u0, vBottom},
        {-0.5f, 0.5f, 0.0f, 0xffffffffu, u0, vTop},
        {0.5f, -0.5f, 0.0f, 0xffffffffu, u1, vBottom},
        {0.5f, 0.5f, 0.0f, 0xffffffffu, u1, vTop},
    };
    for (int i = 0; i < SHEET_QUAD_VERTICES; ++i)
        out[i] = quad[i];
}

int SheetLayoutFrameCount(int layout)
{
    if (layout < 0 || layout > 4)
        return 0;
    const SheetSet& set = kSets[kLayoutSet[layout]];
    return set.columns * set.rows;
}

int SheetQuadIndex(int layout, int frame)
{
    // The count is 0 for an unknown layout, so this also keeps kLayoutSet from being read out of
    // range.
    if (frame < 0 || frame >= SheetLayoutFrameCount(layout))
        return -1;
    return kSets[kLayoutSet[layout]].firstQuad + frame;
}
