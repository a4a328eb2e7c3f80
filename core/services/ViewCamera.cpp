/*
 * Derives a camera's matrices from its vectors and projection values whenever a setter runs.
 * Writing a public field directly leaves the matrices as they were.
 */
#include "core/services/ViewCamera.h"

CViewCamera::CViewCamera()
{
    SetViewParams(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f),
                  D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    SetProjParams(1.0471976f, 1.333f, 1.0f, 1000.0f);
}

void CViewCamera::SetViewParams(const D3DXVECTOR3& newEye, const D3DXVECTOR3& newLookAt,
                                const D3DXVECTOR3& newUp)
{
    eye = newEye;
    lookAt = newLookAt;
    up = newUp;

    D3DXVECTOR3 toTarget = lookAt - eye;
    D3DXVec3Normalize(&direction, &toTarget);
    // Needs the direction from the line above. For the constructor's +z direction and +y up this
    // gives (-1, 0, 0).
    D3DXVec3Cross(&cross, &direction, &up);

    D3DXMatrixLookAtLH(&view, &eye, &lookAt, &up);
    D3DXMatrixInverse(&billboard, nullptr, &view);
    // The fourth row of the inverse view is the eye position; clearing it leaves only the
    // rotation.
    billboard._41 = 0.0f;
    billboard._42 = 0.0f;
    billboard._43 = 0.0f;
}

void CViewCamera::SetProjParams(float newFieldOfView, float newAspect, float newNear, float newFar)
{
    fieldOfView = newFieldOfView;
    aspect = newAspect;
    nearPlane = newNear;
    farPlane = newFar;
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, aspect, nearPlane, farPlane);
}
