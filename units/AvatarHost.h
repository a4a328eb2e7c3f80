#pragma once
// What the walking avatar needs of the rest of the client beyond the own craft's host: the
// application's input words, the interface root's character-mode word, the camera's orbit
// and drag, the scene's picks and event objects, the voice program and the avatar's draw.
// Portable: the application binds it to its components, tests to recorders. Every
// operation has a default that names itself once in the trace when it runs.
#include "units/VectorMath.h"
#include "world/UnboundHook.h"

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
    virtual bool InputAllowed() { ReportUnboundHook("AvatarHost.InputAllowed"); return true; }
    virtual void SetInputAllowed(bool allowed) { ReportUnboundHook("AvatarHost.SetInputAllowed"); }
    // The chat line (or another text input) has the keyboard.
    virtual bool TextInputActive() { ReportUnboundHook("AvatarHost.TextInputActive"); return false; }
    // The interface root's character-mode word.
    virtual int RootCharacterMode() { ReportUnboundHook("AvatarHost.RootCharacterMode"); return 0; }
    virtual void SetRootCharacterMode(int mode) { ReportUnboundHook("AvatarHost.SetRootCharacterMode"); }
    // The application's character-mode flag (0 when the avatar leaves the town).
    virtual void SetCharacterMode(int mode) { ReportUnboundHook("AvatarHost.SetCharacterMode"); }
    // The main interface's panel mode (2: a panel takes the picks).
    virtual int PanelMode() { ReportUnboundHook("AvatarHost.PanelMode"); return 0; }
    // The main interface's copy of the in-facility word.
    virtual void SetInterfaceInFacility(int inFacility) { ReportUnboundHook("AvatarHost.SetInterfaceInFacility"); }
    // The application remembers where the avatar was placed.
    virtual void RememberAvatarPosition(const Vec3& at) { ReportUnboundHook("AvatarHost.RememberAvatarPosition"); }
    // The craft's combat state ends as the player leaves it (lock-on, target lists,
    // warnings, body conditions of character mode).
    virtual void ResetCraftCombatState() { ReportUnboundHook("AvatarHost.ResetCraftCombatState"); }
    // A client-area point mirrored as the options say.
    virtual void MirrorPoint(int* x, int* y) { ReportUnboundHook("AvatarHost.MirrorPoint"); }
    virtual int Random() { ReportUnboundHook("AvatarHost.Random"); return 0; }
    // The options' floor-offset word (-1 lifts the shadow by 0.1).
    virtual int FloorOffsetOption() { ReportUnboundHook("AvatarHost.FloorOffsetOption"); return 0; }

    // ---- The voice program ----
    // The formation's voice group, or failing that the brigade's voice chat, is open.
    virtual bool VoiceChatOpen() { ReportUnboundHook("AvatarHost.VoiceChatOpen"); return false; }
    // WM_COPYDATA with the command (676 talk on, 677 talk off) and no data.
    virtual void SendVoiceCommand(uint32_t command) { ReportUnboundHook("AvatarHost.SendVoiceCommand"); }

    // ---- The camera ----
    virtual void CameraSetDrag(bool on) { ReportUnboundHook("AvatarHost.CameraSetDrag"); }
    virtual float CameraDistance() { ReportUnboundHook("AvatarHost.CameraDistance"); return 30.0f; }
    virtual void SetCameraDistance(float distance) { ReportUnboundHook("AvatarHost.SetCameraDistance"); }
    // The distance an obstacle holds the camera in at, 0 when none.
    virtual float CameraObstructedDistance()
    {
        ReportUnboundHook("AvatarHost.CameraObstructedDistance");
        return 0.0f;
    }
    // This frame's turn inputs of the avatar orbit.
    virtual void CameraTurnInput(float yaw, float pitch) { ReportUnboundHook("AvatarHost.CameraTurnInput"); }
    virtual void CameraOrbitAvatar(int busy1, int busy2, int busy3)
    {
        ReportUnboundHook("AvatarHost.CameraOrbitAvatar");
    }
    virtual void CameraLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up)
    {
        ReportUnboundHook("AvatarHost.CameraLookAt");
    }

    // ---- The scene ----
    // The floor under a client-area point (the terrain and map-object ray pick).
    virtual bool PickFloor(int x, int y, Vec3* point, Vec3* normal)
    {
        ReportUnboundHook("AvatarHost.PickFloor");
        return false;
    }
    // The map object under the cursor and the point where the pick hit it.
    virtual bool PickObjectAtScreen(int x, int y, AvatarPick* out)
    {
        ReportUnboundHook("AvatarHost.PickObjectAtScreen");
        return false;
    }
    // The NPC object nearest to the cursor on screen within `pixels`.
    virtual bool PickNpcNear(int x, int y, float pixels, AvatarPick* out)
    {
        ReportUnboundHook("AvatarHost.PickNpcNear");
        return false;
    }
    // The event object the craft's body touches within `reach` of the point.
    virtual bool TouchedEventObject(const Vec3& at, float reach, AvatarEventObject* out)
    {
        ReportUnboundHook("AvatarHost.TouchedEventObject");
        return false;
    }
    // The event object of a type within `range` of the point.
    virtual bool FindEventObjectInRange(int eventType, const Vec3& at, float range, AvatarEventObject* out)
    {
        ReportUnboundHook("AvatarHost.FindEventObjectInRange");
        return false;
    }
    virtual bool FindEventObjectByIndex(int index, AvatarEventObject* out)
    {
        ReportUnboundHook("AvatarHost.FindEventObjectByIndex");
        return false;
    }
    // Another character drawn within 50 pixels of the cursor and within `reach` of the
    // avatar: the interface root's private-shop request for it (its result); 0 when none.
    virtual int VisitCharacterShop(int x, int y, const Vec3& avatar, float reach, int click)
    {
        ReportUnboundHook("AvatarHost.VisitCharacterShop");
        return 0;
    }

    // ---- Drawing ----
    // The avatar's render states, its shadow quad and its mesh at the time and matrix.
    virtual void DrawAvatar(int32_t model, float animationTime, const Mat4& world)
    {
        ReportUnboundHook("AvatarHost.DrawAvatar");
    }
    virtual void WriteAvatarShadow(const Vec3 corners[4]) { ReportUnboundHook("AvatarHost.WriteAvatarShadow"); }
};
