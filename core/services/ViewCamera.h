#pragma once
// View and projection of a camera (left-handed, as the device expects). The game camera
// embeds one; the character-select scene uses one on its own.

#include "core/services/WindowsHeaders.h"
#include <d3dx9math.h>

class CViewCamera {
public:
    // Eye at the origin looking along +z with +y up; 60 degree field of view, aspect
    // 1.333, near 1, far 1000. The matrices are computed from these at once.
    CViewCamera();

    // Stores the vectors and recomputes direction, cross vector, view and billboard.
    void SetViewParams(const D3DXVECTOR3& eye, const D3DXVECTOR3& lookAt, const D3DXVECTOR3& up);
    // Stores the parameters and recomputes the projection.
    void SetProjParams(float fieldOfView, float aspect, float nearPlane, float farPlane);

    D3DXVECTOR3 eye;
    D3DXVECTOR3 lookAt;
    D3DXVECTOR3 up;
    D3DXVECTOR3 direction;  // lookAt - eye, normalised
    D3DXVECTOR3 cross;      // direction x up, not normalised
    D3DXMATRIX view;
    D3DXMATRIX billboard;   // inverse of view without translation: turns sprites to the eye
    float fieldOfView;      // radians
    float aspect;
    float nearPlane;
    float farPlane;
    D3DXMATRIX projection;
};
