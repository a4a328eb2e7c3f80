/*
 * Reflects a vector about a normal and returns the signed projection that the reflection is built
 * from.
 */
#include "core/services/ReflectVector.h"

#include <cmath>

float ReflectVector(D3DXVECTOR3* out, const D3DXVECTOR3& v, const D3DXVECTOR3& n, int negate)
{
    float sign = negate ? -1.0f : 1.0f;
    float dot = sign * (v.x * n.x + v.y * n.y + v.z * n.z);
    // Work on copies: out may alias v or n.
    float x = v.x + 2.0f * dot * n.x;
    float y = v.y + 2.0f * dot * n.y;
    float z = v.z + 2.0f * dot * n.z;
    float length = std::sqrt(x * x + y * y + z * z);
    // A zero result has no direction, so it is stored undivided.
    if (length > 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    *out = D3DXVECTOR3(x, y, z);
    return dot;
}
