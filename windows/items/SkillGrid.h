#pragma once
// Where an owned skill stands in the character window's skill grid: four columns of rows,
// the column read from the thousands digit of the skill number and the row from its
// hundreds and tens digits (for a seven-digit number such as 7802053: column 2, row 4).
// Numbers below 1000 carry no column digit and are not placed; neither are columns past
// the fourth. Portable.
#include <cstdint>
#include <vector>

namespace SkillGrid
{
constexpr int kColumns = 4;
constexpr int kVisibleRows = 5;
constexpr int kThumbTravel = 130;

struct Cell {
    int column = -1;
    int row = -1;
};

// The cell of a skill number; column -1 when it is not placed.
Cell CellOf(uint32_t skillNumber);
// The largest row of any placed skill (0 without skills).
int RowCount(const std::vector<uint32_t>& skillNumbers);
// Pixels the page's thumb moves per row: 130 / row count, 0 without rows.
int ThumbStep(int rowCount);
}  // namespace SkillGrid
