// CViewCamera: view, billboard and projection matrices against hand-computed values.

#include "core/services/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Checks the camera's vectors, lens parameters and three matrices against literals worked out by
// hand. Each test builds its own CViewCamera, sets it through SetViewParams or SetProjParams, or
// leaves it as constructed, and compares its public fields through ExpectMatrix and ExpectVector.
// Matrices follow the Direct3D row-vector layout, with translation in the last row. The
// comparisons allow an absolute error of 1e-5, which suits the small values used here.
void ExpectMatrix(const D3DXMATRIX& got, const float (&want)[4][4], const char* what)
{
    for (int r = 0; r < 4; ++r) {
        // The label counts from 1 like the D3DX member names: r = 0, c = 2 prints _13.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got.m[r][c], want[r][c], 1e-5f) << what << " _" << r + 1 << c + 1;
    }
}

void ExpectVector(const D3DXVECTOR3& got, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
    EXPECT_NEAR(got.z, z, 1e-5f) << what;
}

TEST(ViewCameraTest, DefaultsOnDirtyMemory)
{
    alignas(CViewCamera) unsigned char storage[sizeof(CViewCamera)];
    std::memset(storage, 0xA5, sizeof(storage));
    // Without parentheses or braces, new does not zero the storage first, so a field the
    // constructor forgets would still hold 0xA5 bytes and fail below.
    CViewCamera* camera = new (storage) CViewCamera;

    ExpectVector(camera->eye, 0, 0, 0, "eye");
    ExpectVector(camera->lookAt, 0, 0, 1, "lookAt");
    ExpectVector(camera->up, 0, 1, 0, "up");
    ExpectVector(camera->direction, 0, 0, 1, "direction");
    ExpectVector(camera->cross, -1, 0, 0, "cross");  // (0,0,1) x (0,1,0)
    // 60 degrees in radians, hence the 30 degree half angle in the projection below.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 1.0471976f);
    EXPECT_FLOAT_EQ(camera->aspect, 1.333f);
    EXPECT_FLOAT_EQ(camera->nearPlane, 1.0f);
    EXPECT_FLOAT_EQ(camera->farPlane, 1000.0f);

    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ExpectMatrix(camera->view, identity, "view");
    ExpectMatrix(camera->billboard, identity, "billboard");
    // y scale = cot(30 deg) = sqrt(3); x scale = y scale / 1.333; z = far / (far - near).
    const float sqrt3 = 1.7320508f;
    // Depth check: z = 1 gives (1000 - 1000) / 999 = 0, and z = 1000 gives 1000 / w = 1000 / 1000
    // = 1.
    const float projection[4][4] = {{sqrt3 / 1.333f, 0, 0, 0},
                                    {0, sqrt3, 0, 0},
                                    {0, 0, 1000.0f / 999.0f, 1},
                                    {0, 0, -1000.0f / 999.0f, 0}};
    ExpectMatrix(camera->projection, projection, "projection");
}

TEST(ViewCameraTest, LookingAlongXFromAnOffsetEye)
{
    CViewCamera camera;
    // Eye and target are 4 units apart, so a direction of length 1 shows that the difference was
    // normalised.
    camera.SetViewParams(D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(9, 0, 0), D3DXVECTOR3(0, 1, 0));

    ExpectVector(camera.eye, 5, 0, 0, "eye");
    ExpectVector(camera.lookAt, 9, 0, 0, "lookAt");
    ExpectVector(camera.direction, 1, 0, 0, "direction");
    ExpectVector(camera.cross, 0, 0, 1, "cross");  // (1,0,0) x (0,1,0)
    // Axes: z = (1,0,0), x = up x z = (0,0,-1), y = z x x = (0,1,0); the last row is
    // (-x.eye, -y.eye, -z.eye).
    const float view[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, -5, 1}};
    ExpectMatrix(camera.view, view, "view");
    // The rotation inverted (transposed), translation dropped.
    const float billboard[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    // Row 2 sends a quad's local +z to (1,0,0), the viewing direction, and row 0 sends its +x to
    // (0,0,-1), the camera's right.
    ExpectMatrix(camera.billboard, billboard, "billboard");

    // A point 3 units ahead of the eye lands on the view's +z axis.
    D3DXVECTOR3 ahead(8, 0, 0), inView;
    // By hand: 8 * row 0 + row 3 = (0, 0, 8 - 5) = (0, 0, 3), with w = 1.
    D3DXVec3TransformCoord(&inView, &ahead, &camera.view);
    ExpectVector(inView, 0, 0, 3, "point ahead");
}

TEST(ViewCameraTest, CrossVectorIsNotNormalised)
{
    CViewCamera camera;
    // The up vector has length 3 on purpose: (0,0,1) x (0,3,0) = (-3,0,0), so cross keeps that
    // length while direction shrinks from 10 to 1.
    camera.SetViewParams(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(0, 3, 0));
    ExpectVector(camera.direction, 0, 0, 1, "direction");
    ExpectVector(camera.cross, -3, 0, 0, "cross");
}

TEST(ViewCameraTest, ProjectionFromParameters)
{
    CViewCamera camera;
    // A 90 degree field of view, so the x scale is 1 / 2 = 0.5. The near plane maps to 1.1 * 10 -
    // 11 = 0, and the far one to (121 - 11) / 110 = 1.
    camera.SetProjParams(1.5707964f, 2.0f, 10.0f, 110.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 1.5707964f);
    EXPECT_FLOAT_EQ(camera.aspect, 2.0f);
    EXPECT_FLOAT_EQ(camera.nearPlane, 10.0f);
    EXPECT_FLOAT_EQ(camera.farPlane, 110.0f);
    // cot(45 deg) = 1; z = 110 / 100; w row = -10 * 110 / 100.
    const float projection[4][4] = {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.1f, 1}, {0, 0, -11.0f, 0}};
    ExpectMatrix(camera.projection, projection, "projection");
}

}  // namespace
