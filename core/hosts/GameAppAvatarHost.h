#pragma once
// The walking avatar's host over the application's real components: the input words, the
// camera's avatar orbit, the scene's picks and event objects, the voice program and the
// avatar mesh cache. Also binds the scene's avatar draws (the own avatar, other characters
// on foot, the entrance the avatar hovers).
#include "units/AvatarHost.h"

class CGameApp;
class CScene;
class CUnitShadowQuad;

class CGameAppAvatarHost : public IAvatarHost
{
public:
    explicit CGameAppAvatarHost(CGameApp& app) : m_app(app) {}
    ~CGameAppAvatarHost() override;

    bool InputAllowed() override;
    void SetInputAllowed(bool allowed) override;
    bool TextInputActive() override;
    int RootCharacterMode() override;
    void SetRootCharacterMode(int mode) override;
    void SetCharacterMode(int mode) override;
    int PanelMode() override;
    void SetInterfaceInFacility(int inFacility) override;
    void RememberAvatarPosition(const Vec3& at) override;
    void MirrorPoint(int* x, int* y) override;
    int Random() override;
    int FloorOffsetOption() override;

    bool VoiceChatOpen() override;
    void SendVoiceCommand(uint32_t command) override;

    void CameraSetDrag(bool on) override;
    float CameraDistance() override;
    void SetCameraDistance(float distance) override;
    float CameraObstructedDistance() override;
    void CameraTurnInput(float yaw, float pitch) override;
    void CameraOrbitAvatar(int busy1, int busy2, int busy3) override;
    void CameraLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) override;

    bool PickFloor(int x, int y, Vec3* point, Vec3* normal) override;
    bool PickObjectAtScreen(int x, int y, AvatarPick* out) override;
    bool PickNpcNear(int x, int y, float pixels, AvatarPick* out) override;
    bool TouchedEventObject(const Vec3& at, float reach, AvatarEventObject* out) override;
    bool FindEventObjectInRange(int eventType, const Vec3& at, float range, AvatarEventObject* out) override;
    bool FindNearestEventObjectInRange(int eventType, const Vec3& at, float range, AvatarEventObject* out) override;
    bool FindEventObjectByIndex(int index, AvatarEventObject* out) override;
    int VisitCharacterShop(int x, int y, const Vec3& avatar, float reach, int click) override;

    void DrawAvatar(int32_t model, float animationTime, const Mat4& world) override;
    void WriteAvatarShadow(const Vec3 corners[4]) override;

    // The ground quad goes with the device; it is made again when next written.
    void InvalidateDeviceObjects();

    // Where the avatar was last placed (the application's remembered position).
    Vec3 rememberedPosition;

private:
    CGameApp& m_app;
    CUnitShadowQuad* shadow_ = nullptr;   // the own avatar's ground quad
};

// The scene's avatar draws: the own avatar's model, other characters on foot, and the
// entrance the avatar hovers lit.
void BindAvatarSceneDraws(CScene* scene);

struct IDirect3DDevice9;
// The device states an avatar on foot is drawn with, the own and another character's
// alike: double-sided, lit, blended, with its cut-out edges (alpha 136 and below) left out.
void SetAvatarDrawStates(IDirect3DDevice9* device);

// Character mode begins on a map: the avatar stands where the game entry or the warp put
// the own character (the craft's position) and is placed from there.
void PlaceAvatarForMap(CGameApp& app);
