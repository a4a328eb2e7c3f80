/*
 * Turns skill numbers into grid cells by their decimal digits and derives the row count and thumb
 * step from them.
 */
#include "windows/items/SkillGrid.h"

#include <algorithm>

namespace SkillGrid
{

Cell CellOf(uint32_t skillNumber)
{
    Cell cell;
    if (skillNumber < 1000)
        return cell;
    const int column = int((skillNumber / 1000) % 10);
    // The tens count from 1: 7802053 leaves 53, and 53 / 10 - 1 is row 4; a remainder below 10
    // gives -1, not placed.
    const int row = int((skillNumber % 1000) / 10) - 1;
    if (column >= kColumns || row < 0)
        return cell;
    cell.column = column;
    cell.row = row;
    return cell;
}

int RowCount(const std::vector<uint32_t>& skillNumbers)
{
    int rows = 0;
    for (uint32_t number : skillNumbers) {
        const Cell cell = CellOf(number);
        if (cell.column >= 0)
            rows = std::max(rows, cell.row);
    }
    return rows;
}

int ThumbStep(int rowCount)
{
    return rowCount > 0 ? kThumbTravel / rowCount : 0;
}

}  // namespace SkillGrid
