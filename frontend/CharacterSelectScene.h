#pragma once
// The 3-D backdrop of the select and creation screens: a fixed stage of four meshes and a
// carousel of preview units on a circle that turns to bring the chosen unit to the front.
// Three slots in game state 3, the four gears in game state 4. It owns the selected index
// of the whole front end, turns on the arrow keys and clicks, asks for a slot's full
// record when a slot without one is chosen, and sets the camera. Portable: the stage
// meshes and the camera reach the device through the hooks below.
#include "frontend/SelectScreenOwner.h"
#include "units/VectorMath.h"
#include "world/Hook.h"
#include "world/NodeBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEffectObject;

// One stage piece as the device shows it: the mesh of a one-entry archive file.
class CSelectStageMesh
{
public:
    virtual ~CSelectStageMesh() = default;
    // Opens the archive at that path, loads its mesh and lets the archive go. A file that
    // cannot be read leaves a mesh that draws nothing.
    virtual int32_t Load(const char* path) = 0;
    virtual int32_t RestoreDeviceObjects() = 0;
    virtual int32_t InvalidateDeviceObjects() = 0;
    virtual int32_t DeleteDeviceObjects() = 0;
    virtual void Draw(const Mat4& world) = 0;
};

// What the device side gives the scene; unset members leave the stage undrawn and the
// camera to the caller, and name themselves once in the trace.
struct SelectSceneDeviceHooks
{
    CHook<std::unique_ptr<CSelectStageMesh>()> makeStageMesh{"SelectScene.makeStageMesh"};
    // Stage render states: alpha blending and alpha test off, Z buffer, lighting and
    // normal normalisation on.
    CHook<void()> setStageRenderStates{"SelectScene.setStageRenderStates"};
    // Hands the camera's view and projection to the device and the game camera.
    CHook<void(const Mat4& view, const Mat4& projection)> setCamera{"SelectScene.setCamera"};
    // Gives the game camera's view camera the same view and projection parameters (the
    // effects cull and face by it).
    CHook<void(const Vec3& eye, const Vec3& lookAt, const Vec3& up, float fieldOfView, float aspect,
                       float nearPlane, float farPlane)>
        setViewCamera{"SelectScene.setViewCamera"};
};
extern SelectSceneDeviceHooks g_selectSceneDevice;

// Makes an effect node on an owner matrix (the matrix is borrowed and must outlive the
// node), gives it the body-condition mask, adds it to the application's effect list and
// returns it; null when there is no effect list.
CEffectObject* CreateAttachedEffect(const Mat4* ownerMatrix, int32_t effectNumber, int32_t mode, uint64_t animationMask);

class CCharacterSelectScene : public CNodeBase
{
public:
    static constexpr int kMaxUnits = 4;
    static constexpr int kSelectSlots = 3;
    static constexpr int kCreateUnits = 4;
    static constexpr int kSelectMounts = 4;
    static constexpr int kCreateMounts = 2;
    static constexpr int32_t kBackgroundEffect = 1100013;
    static constexpr uint16_t kGetCharacter = 0x3204;

    explicit CCharacterSelectScene(ISelectScreenOwner* owner);
    ~CCharacterSelectScene() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    // One frame of the owner's frame time.
    void Tick() override;
    // One frame of dt seconds.
    void TickBy(float dt);
    // 2 consumed, 1 passed on.
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    void SetMode(int count);
    void SelectSlot(int index);
    // The unit under the mouse point of lParam, -1 for none; starts the turn to it.
    int PickUnit(intptr_t lParam);
    // The same for a point already mirrored, with the given camera matrices.
    int PickUnitAt(int32_t x, int32_t y, const Mat4& view, const Mat4& projection);
    // 1, 16, 256 or 4096: the gear of the selected creation unit.
    uint16_t GetSelectedGearMask() const;
    void RenderCreateUnits();
    void RenderSelectUnits();

    bool IsTurning() const { return turnDirection != 0; }
    // The world position of a unit's place on the carousel (where it stands).
    Vec3 UnitPosition(int index) const;

    // A preview unit: where it stands and faces, its model and its mounts.
    struct PreviewUnit
    {
        Mat4 unitMatrix = MatIdentity();
        uint32_t modelNumber = 0;
        Mat4 mountMatrices[kSelectMounts];        // world matrices the attachments sit on
        Mat4 mountLocal[kSelectMounts];           // mount points in the body's own frame
        CEffectObject* body = nullptr;            // not owned: children of the effect list
    };

    ISelectScreenOwner* owner;
    uint32_t restored = 0;
    std::unique_ptr<CSelectStageMesh> meshTop, meshMiddle, meshRing, meshBase;
    Vec3 cameraEye{0.0f, -105.536f, 65.844f};
    Vec3 eyeTarget{0.0f, -90.536f, 55.844f};
    Vec3 lookAtPoint{0.0f, -36.411f, 16.802f};
    Mat4 stageMatrix = MatIdentity();
    Mat4 topMatrices[kMaxUnits];
    Mat4 slotMatrices[kMaxUnits];
    Mat4 carouselMatrix = MatIdentity();
    float carouselAngle = 0.0f;
    float targetAngle = 0.0f;
    float turnDelay = 0.0f;
    int32_t unitCount = 4;
    int32_t turnDirection = 0;      // 0 none, 1 angle decreasing, 2 increasing
    int32_t selectedIndex = 0;
    int32_t previousIndex = -1;     // unit turning back to rest, -1 none
    float spinAngle = 0.0f;
    float unwindAngle = 0.0f;
    PreviewUnit createUnits[kCreateUnits];
    PreviewUnit selectUnits[kSelectSlots];
    uint8_t modelsBuilt = 0;
    CEffectObject* backgroundEffect = nullptr;  // not owned
    Mat4 backgroundMatrix = MatIdentity();      // the copy of the stage matrix it sits on
    Mat4 viewMatrix = MatIdentity();            // the camera as last set
    Mat4 projectionMatrix = MatIdentity();
    std::string stageFolder = ".\\Res-Obj\\";  // the object resource folder
    std::vector<CEffectObject*> previewEffects;  // made by this scene, not owned

    // Ends the preview effects this scene made that are still in the effect list.
    void ReleasePreviewEffects();

private:
    PreviewUnit* Units();
    const PreviewUnit* Units() const;
    int UnitLimit() const;
    void LayOut(PreviewUnit* units, int count, float step);
    void PlaceUnit(PreviewUnit* units, int k, bool resetFacing, const Mat4& slot);
    void StartTurn(int direction);
    int DirectionTowards(int index) const;
    void StepByKey(int direction);
    void MoveCarousel(float dt);
    bool NearCentre(intptr_t lParam) const;
    bool SlotUsed(int slot) const;
    bool SlotRecordLoaded(int slot) const;
    void RequestRecord(int slot);
    void TurnUnit(int index, float angle);
    void UpdateCamera();
    void Track(CEffectObject* effect);
    void ReadMounts(PreviewUnit& unit, int mounts);
    void UpdateMounts(PreviewUnit& unit, int mounts);
    void BuildCreateUnits();
    void BuildSelectUnits();
};
