#pragma once
// The battle results' work on the scene's shot list: the missile an evasion or hit answer
// names, the mines by number, a mine's explosion and a monster's hit reaction. Portable:
// the list is any node whose children are shots and mines.
#include "units/VectorMath.h"

#include <cstdint>

class CNodeBase;
class CPathShotBase;
class CFieldDropObject;
class CMonsterUnit;

// The first missile (shot kinds 5 and 6; never a bullet or a mine) of that attacker and
// attack serial; null when there is none.
CPathShotBase* FindMissile(CNodeBase* shotRoot, uint16_t attacker, uint16_t serial);
// The first mine of that number (with `armedOnly`, only one still lying armed: state 0).
CFieldDropObject* FindMine(CNodeBase* shotRoot, uint32_t number, bool armedOnly);
// The explosion look (keeping only that bit when it already shows) and the end of the
// mine's number: state 8, number 0xFFFFFFFF.
void ExplodeMineObject(CFieldDropObject* mine);
// The monster flashes as hit from the point.
void StartMonsterHitReaction(CMonsterUnit* monster, const Vec3& from);
