#pragma once
// What the walking avatar needs of the rest of the client beyond the own craft's host: the
// application's input words, the interface root's character-mode word, the camera's orbit
// and drag, the scene's picks and event objects, the voice program and the avatar's draw.
// Portable: the application binds it to its components, tests to recorders. No operation
// has a default, so a host that leaves one out does not compile.
#include "units/VectorMath.h"

#include <cstdint>

// An event object of the map as the avatar sees it.
struct AvatarEventObject {
    const void* object = nullptr;   // the map object, for identity only
    int eventType = 0;
    int32_t objectNumber = 0;       // sent in the object event request
    int32_t linkedIndex = 0;        // the 16-bit index of the linked event object
    Vec3 position;
};

// A map object or NPC found under the cursor.
struct AvatarPick {
    const void* object = nullptr;
    int eventType = 0;
    uint16_t buildingIndex = 0;
    Vec3 point;                      // where the pick hit it (the NPC search: its position)
};

class IAvatarHost {
public:
    virtual ~IAvatarHost() = default;

    // ---- The application and the interface ----
    // The application's input word: 0 while a request waits for its answer.
    virtual bool InputAllowed() = 0;
    virtual void SetInputAllowed(bool allowed) = 0;
    // The chat line (or another text input) has the keyboard.
    virtual bool TextInputActive() = 0;
    // The interface root's character-mode word.
    virtual int RootCharacterMode() = 0;
    virtual void SetRootCharacterMode(int mode) = 0;
    // The application's character-mode flag (0 when the avatar leaves the town).
    virtual void SetCharacterMode(int mode) = 0;
    // The main interface's panel mode (2: a panel takes the picks).
    virtual int PanelMode() = 0;
    // The main interface's copy of the in-facility word.
    virtual void SetInterfaceInFacility(int inFacility) = 0;
    // The application remembers where the avatar was placed.
    virtual void RememberAvatarPosition(const Vec3& at) = 0;
    // A client-area point mirrored as the options say.
    virtual void MirrorPoint(int* x, int* y) = 0;
    virtual int Random() = 0;
    // The options' floor-offset word (-1 lifts the shadow by 0.1).
    virtual int FloorOffsetOption() = 0;

    // ---- The voice program ----
    // The formation's voice group, or failing that the brigade's voice chat, is open.
    virtual bool VoiceChatOpen() = 0;
    // WM_COPYDATA with the command (676 talk on, 677 talk off) and no data.
    virtual void SendVoiceCommand(uint32_t command) = 0;

    // ---- The camera ----
    virtual void CameraSetDrag(bool on) = 0;
    virtual float CameraDistance() = 0;
    virtual void SetCameraDistance(float distance) = 0;
    // The distance an obstacle holds the camera in at, 0 when none.
    virtual float CameraObstructedDistance() = 0;
    // This frame's turn inputs of the avatar orbit.
    virtual void CameraTurnInput(float yaw, float pitch) = 0;
    virtual void CameraOrbitAvatar(int busy1, int busy2, int busy3) = 0;
    virtual void CameraLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) = 0;

    // ---- The scene ----
    // The floor under a client-area point (the terrain and map-object ray pick).
    virtual bool PickFloor(int x, int y, Vec3* point, Vec3* normal) = 0;
    // The map object under the cursor and the point where the pick hit it.
    virtual bool PickObjectAtScreen(int x, int y, AvatarPick* out) = 0;
    // The NPC object nearest to the cursor on screen within `pixels`.
    virtual bool PickNpcNear(int x, int y, float pixels, AvatarPick* out) = 0;
    // The event object the craft's body touches within `reach` of the point.
    virtual bool TouchedEventObject(const Vec3& at, float reach, AvatarEventObject* out) = 0;
    // The event object of a type within `range` of the point (the first one the event list
    // holds), and the one of them nearest to the point.
    virtual bool FindEventObjectInRange(int eventType, const Vec3& at, float range, AvatarEventObject* out) = 0;
    virtual bool FindNearestEventObjectInRange(int eventType, const Vec3& at, float range,
                                               AvatarEventObject* out) = 0;
    virtual bool FindEventObjectByIndex(int index, AvatarEventObject* out) = 0;
    // Another character drawn within 50 pixels of the cursor and within `reach` of the
    // avatar: the interface root's private-shop request for it (its result); 0 when none.
    virtual int VisitCharacterShop(int x, int y, const Vec3& avatar, float reach, int click) = 0;

    // ---- Drawing ----
    // The avatar's render states, its shadow quad and its mesh at the time and matrix.
    virtual void DrawAvatar(int32_t model, float animationTime, const Mat4& world) = 0;
    virtual void WriteAvatarShadow(const Vec3 corners[4]) = 0;
};
