#pragma once
// Vector reflection used by collision handling.

#include "core/services/WindowsHeaders.h"
#include <d3dx9math.h>

// With d = v, or -v when negate is non-zero: out = normalise(v + 2 (d . n) n); returns
// d . n. With negate set and n of unit length this is v mirrored about the plane with
// normal n. out may be the same object as v or n.
float ReflectVector(D3DXVECTOR3* out, const D3DXVECTOR3& v, const D3DXVECTOR3& n, int negate);
