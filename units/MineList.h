#pragma once
// The own mines that lie on the field, oldest first, and how many may lie there at once.
// The scene owns the mines; a mine enters the list when the server confirms its drop and
// leaves it when it goes (its destructor) or when the weapon gives it up to make room.
#include <cstddef>
#include <cstdint>
#include <vector>

class CFieldDropObject;

class MineList {
public:
    explicit MineList(uint32_t mineLimit = 0) : limit(mineLimit) {}

    // Appends the mine unless it is already listed (a repeated drop answer adds nothing).
    void Add(CFieldDropObject* mine);
    // Takes the mine off the list; a mine not listed changes nothing.
    void Remove(CFieldDropObject* mine);
    bool Contains(const CFieldDropObject* mine) const;
    size_t Count() const { return mines.size(); }

    std::vector<CFieldDropObject*> mines;   // not owned, oldest first
    uint32_t limit = 0;                     // the most own mines allowed on the field
};
