#pragma once
// The game camera: follows the own craft or the avatar and owns the view and projection
// of the world. Holds only its lifetime yet; views come with the camera work.

class CGameCamera {
public:
    CGameCamera();
    ~CGameCamera();
    CGameCamera(const CGameCamera&) = delete;
    CGameCamera& operator=(const CGameCamera&) = delete;
};

extern CGameCamera* g_pGameCamera;
