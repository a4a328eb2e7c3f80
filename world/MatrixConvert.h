#pragma once
// Conversions between the portable 4 x 4 matrix of the unit and effect code and D3DX's
// matrix: both keep sixteen floats row by row, so a conversion is a copy.
#include "units/VectorMath.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstring>

inline Mat4 ToMat4(const D3DXMATRIX& m)
{
    static_assert(sizeof(Mat4::m) == sizeof(D3DXMATRIX), "both matrices are sixteen floats");
    Mat4 out;
    std::memcpy(out.m, &m, sizeof out.m);
    return out;
}

inline D3DXMATRIX ToD3DMatrix(const Mat4& m)
{
    D3DXMATRIX out;
    std::memcpy(&out, m.m, sizeof out);
    return out;
}
