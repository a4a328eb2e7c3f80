/*
 * Keeps a list of mine pointers without deleting the mines; Add refuses null and duplicates, so
 * Remove need only erase one match.
 */
#include "units/MineList.h"

#include <algorithm>

void MineList::Add(CFieldDropObject* mine)
{
    if (mine != nullptr && !Contains(mine))
        mines.push_back(mine);
}

void MineList::Remove(CFieldDropObject* mine)
{
    auto found = std::find(mines.begin(), mines.end(), mine);
    if (found != mines.end())
        mines.erase(found);
}

bool MineList::Contains(const CFieldDropObject* mine) const
{
    return std::find(mines.begin(), mines.end(), mine) != mines.end();
}
