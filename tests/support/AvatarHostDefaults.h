#pragma once
// Plain answers for every operation of the walking avatar's host (IAvatarHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "units/AvatarHost.h"

class CAvatarHostDefaults : public IAvatarHost {
public:
    bool InputAllowed() override { return true; }
    void SetInputAllowed(bool /*allowed*/) override {}
    bool TextInputActive() override { return false; }
    int RootCharacterMode() override { return 0; }
    void SetRootCharacterMode(int /*mode*/) override {}
    void SetCharacterMode(int /*mode*/) override {}
    int PanelMode() override { return 0; }
    void SetInterfaceInFacility(int /*inFacility*/) override {}
    void RememberAvatarPosition(const Vec3& /*at*/) override {}
    void MirrorPoint(int* /*x*/, int* /*y*/) override {}
    int Random() override { return 0; }
    int FloorOffsetOption() override { return 0; }
    bool VoiceChatOpen() override { return false; }
    void SendVoiceCommand(uint32_t /*command*/) override {}
    void CameraSetDrag(bool /*on*/) override {}
    float CameraDistance() override { return 30.0f; }
    void SetCameraDistance(float /*distance*/) override {}
    float CameraObstructedDistance() override { return 0.0f; }
    void CameraTurnInput(float /*yaw*/, float /*pitch*/) override {}
    void CameraOrbitAvatar(int /*busy1*/, int /*busy2*/, int /*busy3*/) override {}
    void CameraLookAt(const Vec3& /*eye*/, const Vec3& /*direction*/, const Vec3& /*up*/) override {}
    bool PickFloor(int /*x*/, int /*y*/, Vec3* /*point*/, Vec3* /*normal*/) override { return false; }
    bool PickObjectAtScreen(int /*x*/, int /*y*/, AvatarPick* /*out*/) override { return false; }
    bool PickNpcNear(int /*x*/, int /*y*/, float /*pixels*/, AvatarPick* /*out*/) override { return false; }
    bool TouchedEventObject(const Vec3& /*at*/, float /*reach*/, AvatarEventObject* /*out*/) override { return false; }
    bool FindEventObjectInRange(int /*eventType*/, const Vec3& /*at*/, float /*range*/, AvatarEventObject* /*out*/) override { return false; }
    bool FindNearestEventObjectInRange(int /*eventType*/, const Vec3& /*at*/, float /*range*/, AvatarEventObject* /*out*/) override
    {
        return false;
    }
    bool FindEventObjectByIndex(int /*index*/, AvatarEventObject* /*out*/) override { return false; }
    int VisitCharacterShop(int /*x*/, int /*y*/, const Vec3& /*avatar*/, float /*reach*/, int /*click*/) override { return 0; }
    void DrawAvatar(int32_t /*model*/, float /*animationTime*/, const Mat4& /*world*/) override {}
    void WriteAvatarShadow(const Vec3 /*corners*/[4]) override {}
};
