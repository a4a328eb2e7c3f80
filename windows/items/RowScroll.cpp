/*
 * Computes what a scrolling list shows from pixel positions, thumb moves and requested rows, in
 * integers throughout.
 */
#include "windows/items/RowScroll.h"

#include <algorithm>

int CRowScroll::ThumbDrag::TakePixels(int y)
{
    const int moved = y - lastY;
    lastY = y;
    return moved;
}

int CRowScroll::ThumbDrag::TakeRows(int y, int step)
{
    if (step <= 0)
        return 0;
    // Division truncates toward zero and the remainder is dropped: from 100 to 125 with step 10
    // gives 2 rows and lastY becomes 125.
    const int rows = (y - lastY) / step;
    if (rows != 0)
        lastY = y;
    return rows;
}

void CRowScroll::SetFirst(int row, int last)
{
    first = std::clamp(row, 0, std::max(0, last));
}

int CRowScroll::ScreenRowAt(int y, int top, int height, int rows)
{
    if (height <= 0 || y <= top)
        return -1;
    const int offset = y - top;
    const int row = offset / height;
    // On the border line between two rows (or the bottom one) the point is on neither.
    if (row >= rows || offset % height == 0)
        return -1;
    return row;
}

int CRowScroll::ProportionalThumb(int row, int range, int travel)
{
    return range > 0 ? travel * row / range : 0;
}
