#pragma once
// The walking avatar's test hosts: a craft host on a flat town floor of walk kind 3 with a
// cursor the tests place, an avatar host whose picks answer what the tests set, and the
// avatar placed on them (the native tests and the avatar's fuzz body share them).
#include "OwnCraftTestHost.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "tests/support/AvatarHostDefaults.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr uint32_t kAvKeyDown = 0x0100, kAvKeyUp = 0x0101, kAvMouseMove = 0x0200, kAvLeftDown = 0x0201;
constexpr uint32_t kAvRightDown = 0x0204, kAvRightUp = 0x0205, kAvWheel = 0x020A;

inline intptr_t AvatarMousePoint(int x, int y) { return static_cast<intptr_t>((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

// The craft's host: a flat town floor of walk kind 3 and the cursor the tests place.
class AvatarCraftHost : public RecordingCraftHost {
public:
    TerrainData terrain = FlatTerrain(20, 0.0f);
    int cursorX = 400, cursorY = 300;
    int gameState = 7;
    bool firstPerson = false;
    AvatarCraftHost()
    {
        for (TerrainTile& tile : terrain.tiles)
            tile.byte20 = 3;
    }
    const TerrainData* Terrain() override { return &terrain; }
    bool SceneLoaded() override { return true; }
    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return true;
    }
    void ScreenSize(int* width, int* height) override
    {
        *width = 800;
        *height = 600;
    }
    int GameState() override { return gameState; }
    bool AltHeld() override { return false; }
    bool CameraFirstPerson() override { return firstPerson; }
    void CameraSetPersonView(bool on) override { firstPerson = on; }
    float RayMapObjects(MapObjectRay, const Vec3&, const Vec3&, Vec3*) override { return kNoRayHit; }
    void SetCursorKind(int) override {}
    bool WorldToScreen(const Vec3&, int*, int*, int*) override { return false; }
    void SetupCamera() override {}
    void CloseAllPanels() override {}
    void StopSound(int) override {}
    // Tile (i, k) gets a walk kind.
    void SetWalkKind(int i, int k, uint8_t kind) { terrain.tiles[size_t(i) * terrain.tileCountZ + k].byte20 = kind; }
};

class FakeAvatarHost : public CAvatarHostDefaults {
public:
    bool inputAllowed = true;
    bool textInput = false;
    int rootCharacterMode = 1;
    int panelMode = 0;
    bool voiceOpen = true;
    std::vector<uint32_t> voice;
    float distance = 30.0f;
    float obstructed = 0.0f;
    bool drag = false;
    std::vector<std::pair<float, float>> turns;
    int orbits = 0;
    // The floor pick answers with this point and normal; the two object picks with these.
    bool floorHit = true;
    Vec3 floorPoint, floorNormal{0.0f, 1.0f, 0.0f};
    bool objectHit = false, npcHit = false;
    AvatarPick object, npc;
    // Event objects the lift tests touch and find.
    std::vector<AvatarEventObject> eventObjects;
    int shopVisits = 0;

    bool InputAllowed() override { return inputAllowed; }
    void SetInputAllowed(bool allowed) override { inputAllowed = allowed; }
    bool TextInputActive() override { return textInput; }
    int RootCharacterMode() override { return rootCharacterMode; }
    void SetRootCharacterMode(int mode) override { rootCharacterMode = mode; }
    int PanelMode() override { return panelMode; }
    void SetInterfaceInFacility(int) override {}
    void RememberAvatarPosition(const Vec3&) override {}
    void MirrorPoint(int*, int*) override {}
    int Random() override { return 0; }
    int FloorOffsetOption() override { return 0; }
    bool VoiceChatOpen() override { return voiceOpen; }
    void SendVoiceCommand(uint32_t command) override { voice.push_back(command); }
    void CameraSetDrag(bool on) override { drag = on; }
    float CameraDistance() override { return distance; }
    void SetCameraDistance(float d) override { distance = d; }
    float CameraObstructedDistance() override { return obstructed; }
    void CameraTurnInput(float yaw, float pitch) override { turns.emplace_back(yaw, pitch); }
    void CameraOrbitAvatar(int, int, int) override { ++orbits; }
    bool PickFloor(int, int, Vec3* point, Vec3* normal) override
    {
        *point = floorPoint;
        *normal = floorNormal;
        return floorHit;
    }
    bool PickObjectAtScreen(int, int, AvatarPick* out) override
    {
        *out = object;
        return objectHit;
    }
    bool PickNpcNear(int, int, float, AvatarPick* out) override
    {
        *out = npc;
        return npcHit;
    }
    bool TouchedEventObject(const Vec3& at, float reach, AvatarEventObject* out) override
    {
        for (const AvatarEventObject& o : eventObjects)
            if (Vec3Length(o.position - at) <= reach) {
                *out = o;
                return true;
            }
        return false;
    }
    bool FindEventObjectInRange(int type, const Vec3& at, float range, AvatarEventObject* out) override
    {
        for (const AvatarEventObject& o : eventObjects)
            if (o.eventType == type && Vec3Length(o.position - at) <= range) {
                *out = o;
                return true;
            }
        return false;
    }
    int VisitCharacterShop(int, int, const Vec3&, float, int) override
    {
        ++shopVisits;
        return 0;
    }
    void WriteAvatarShadow(const Vec3*) override {}
    void DrawAvatar(int32_t, float, const Mat4&) override {}
};

struct AvatarFixture {
    AvatarCraftHost craftHost;
    FakeAvatarHost host;
    CPlayerShip ship;
    CPlayerAvatar avatar;
    AvatarFixture()
    {
        ship.host = &craftHost;
        avatar.ship = &ship;
        avatar.host = &host;
        avatar.SetPos(Vec3(200.0f, 0.0f, 200.0f));
        avatar.Reset();
        avatar.StepMovement(0.0f);   // the placement ends
        // The placement reported the craft's character-mode conditions (its own test reads
        // them): the tests start with nothing sent.
        craftHost.sent.clear();
    }
    void ClickFloorAt(const Vec3& point)
    {
        host.floorPoint = point;
        avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(400, 300));
    }
    // Frames of the walk until it stops or the count runs out; the frames taken.
    int Walk(float dt, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            avatar.StepMovement(dt);
            if (!avatar.running)
                return i + 1;
        }
        return frames;
    }
};

