/*
 * Gives the craft code a quiet world: actions have no effect, and queries mostly answer zero,
 * false, null or no hit. A few answers differ so that the world looks ready, such as an active
 * window and a loaded scene. The class has no fields, so what a setter is given does not come back
 * from the matching getter. Two answers, MapHasTerrain and RayMapObjectsAroundShip, are worked out
 * from another virtual method and follow a fake's override of it. Queries that return false leave
 * their out parameters unwritten, so a caller must check the result before it reads them.
 */
#pragma once
// Plain answers for every operation of the own craft's host (IOwnCraftHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "units/OwnCraftHost.h"

class COwnCraftHostDefaults : public IOwnCraftHost {
public:
    void WriteFieldMessage(uint16_t /*type*/, const void* /*body*/, size_t /*length*/) override {}
    void WriteFieldPacket(const void* /*bytes*/, size_t /*length*/) override {}
    void WriteImPacket(const void* /*bytes*/, size_t /*length*/) override {}
    // Not linked to EquippedItemNumber: a fake that equips an item has to override both, or the
    // record and the number disagree.
    const ItemInfo* EquippedItem(int /*position*/) override { return nullptr; }
    uint32_t EquippedItemNumber(int /*position*/) override { return 0; }
    uint32_t ArmourColourWord() override { return 0; }
    void ChangeBodyCondition(uint32_t /*low*/, uint32_t /*high*/, bool /*on*/) override {}
    void SetUnitStatusIcon(int /*icon*/, bool /*on*/) override {}
    void AddUnitStatusBits(uint32_t /*bits*/) override {}
    void ReloadWeaponIcon(int /*which*/) override {}
    void PlaySound(int /*number*/, const Vec3* /*at*/) override {}
    void StopSound(int /*number*/) override {}
    void AddSystemMessage(const char* /*text*/, uint32_t /*colour*/, int /*lineKind*/) override {}
    // Stays false after SetCharacterMode(true); a fake that tests the switch must keep the mode
    // itself.
    bool CharacterMode() override { return false; }
    bool EngineSkillOn() override { return false; }
    void SetBoosterGauge(float /*remaining*/, float /*capacity*/) override {}
    void SetSpeedGauge(float /*speed*/, float /*minimum*/, float /*boostBase*/) override {}
    bool HasStatusBar() override { return false; }
    void SetStatusGauge(Gauge /*gauge*/, float /*current*/, float /*maximum*/) override {}
    void SetSelectSlotSummary(const CharacterSummary& /*summary*/) override {}
    void SendGameEnd() override {}
    void AddEffectAt(int /*number*/, const Vec3& /*at*/) override {}
    void StartBoosterEffect() override {}
    void EndGroundEffects() override {}
    void ChangeGroundEffects(int /*contact*/, float /*height*/) override {}
    void RequestObjectEvent(int /*objectNumber*/) override {}
    void RequestDeparture(int /*kind*/) override {}
    void RaiseMoveSendCountdown(float /*seconds*/) override {}
    // A frame of no length: whatever a caller multiplies by it comes out as zero, so a test of
    // movement or countdowns must supply its own frame time.
    float FrameSeconds() override { return 0.0f; }
    // False leaves the key array as the caller had it, not cleared. The 256 in the parameter is
    // not enforced by the compiler, since an array parameter is a plain pointer; an override has
    // to keep to that size itself.
    bool ReadKeys(uint8_t /*keys*/[256]) override { return false; }
    bool CursorPoint(int* /*x*/, int* /*y*/) override { return false; }
    // There is no result to refuse with, so both numbers are always written and both pointers must
    // be valid. A test that works out screen positions can count on 800 by 600, with the centre at
    // 400, 300.
    void ScreenSize(int* width, int* height) override
    {
        *width = 800;
        *height = 600;
    }
    void CenterCursor() override {}
    void MoveCursorTo(int x, int y) override
    {
        (void)x;
        (void)y;
    }
    // False means there is no camera; neither matrix is set to identity, so a test that projects
    // or picks must fill both and return true.
    bool CameraMatrices(Mat4* view, Mat4* projection) override
    {
        (void)view;
        (void)projection;
        return false;
    }
    bool TextEntryActive() override { return false; }
    bool ChatMode() override { return false; }
    bool QuestHelpPageShown() override { return false; }
    // A fixed number where most numeric answers here are zero; a test of another state overrides
    // it.
    int GameState() override { return 7; }
    int AutoLevelOption() override { return 0; }
    bool MainWindowActive() override { return true; }
    const TerrainData* Terrain() override { return nullptr; }
    // Asks the virtual Terrain(), so a fake that supplies terrain there gets true here without a
    // second override. Overriding this one alone to true would leave Terrain() null.
    bool MapHasTerrain() override { return Terrain() != nullptr; }
    float WaterLevel() override { return 0.0f; }
    // A limit of zero would leave no height below it, hence a real number here.
    float SceneHeightLimit() override { return 1600.0f; }
    bool SceneLoaded() override { return true; }
    // The normal is not written on a miss. An override must accept a null normal, because
    // RayMapObjectsAroundShip passes one.
    float RayMapObjects(MapObjectRay /*kind*/, const Vec3& /*origin*/, const Vec3& /*direction*/, Vec3* /*normal*/) override { return kNoRayHit; }
    // Casts six rays from one origin and returns the nearest hit that lies within its own ray's
    // length, or kNoRayHit when there is none. With all lengths 10 and hits at 12, 7 and 4, the 12
    // is too far, 7 becomes the best and 4 replaces it, so 4 is returned. The arrays are passed by
    // reference, so the compiler accepts exactly six entries.
    float RayMapObjectsAroundShip(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6]) override
    {
        float best = kNoRayHit;
        for (int i = 0; i < 6; ++i) {
            const float hit = RayMapObjects(MapObjectRay::Any, origin, directions[i], nullptr);
            // Both comparisons are strict: a hit exactly at the ray's length does not count.
            if (hit < lengths[i] && hit < best)
                best = hit;
        }
        return best;
    }
    // Stands apart from RayMapObjects: a fake that puts a monster in the way overrides this one,
    // and then also has to fill the normal and the client index where they are wanted.
    float RayMonsters(const Vec3& /*origin*/, const Vec3 (&/*directions*/)[6], const float (&/*lengths*/)[6], Vec3* /*normal*/, int32_t* /*clientIndex*/) override { return kNoRayHit; }
    void CameraShake() override {}
    void CameraCollisionJolt() override {}
    void CameraSetView(const Vec3& /*eye*/, const Vec3& /*direction*/, float /*angle*/, float /*distance*/) override {}
    void SetupCamera() override {}
    // Neither CameraTogglePersonView nor CameraSetPersonView changes this answer.
    bool CameraFirstPerson() override { return false; }
    void CameraTogglePersonView() override {}
    void CameraSetPersonView(bool /*firstPerson*/) override {}
    bool CameraFreeLook() override { return false; }
    bool CameraEye(Vec3* /*eye*/) override { return false; }
    bool WorldToScreen(const Vec3& /*point*/, int* /*x*/, int* /*y*/, int* /*depth*/) override { return false; }
    void AddSpark(const Vec3& /*at*/, bool /*terrainHit*/) override {}
    void CloseAllPanels() override {}
    void CloseOpenBuilding() override {}
    bool InterfaceHoldsKeyboard() override { return false; }
    bool TutorialActive() override { return false; }
    void SaveOptions() override {}
    void SetLastSentPosition(const Vec3& /*position*/) override {}
    void ClearChatMode() override {}
    // -1 keeps a unit that was not found apart from index 0.
    int CharacterIndexOf(const void* /*unit*/) override { return -1; }
    void AddMessageBox(const char* /*text*/, int /*kind*/, uint32_t /*param1*/, uint32_t /*param2*/) override {}
    int MapKindNumber() override { return 0; }
    void DrawCraftModel(int /*model*/, const Mat4& /*world*/) override {}
    bool DrawPreviewModel(int /*model*/, const Mat4& /*world*/) override { return false; }
    void DrawEffectSlotMesh(void* /*mesh*/, const Mat4& /*world*/) override {}
    bool DrawPreviewMesh(const char*, const Mat4&) override { return false; }
    const ItemInfo* ShopPreviewArmour() override { return nullptr; }
    void WriteShadowQuad(const Vec3 /*corners*/[4]) override {}
    bool InventoryWindowShown() override { return false; }
    // No texture is handed out, which is why ReleaseTexture has nothing to free. A fake that
    // returns a real one here must override both to keep them paired.
    void* LoadSelectTexture(const char*) override { return nullptr; }
    void ReleaseTexture(void*) override {}
    // Still 0 after SetCursorKind, so a test that checks the cursor has to record the kind in its
    // own override.
    int CursorKind() override { return 0; }
    void SetCursorKind(int kind) override { (void)kind; }
    bool InterfaceHoldsCursor() override { return false; }
    bool IsFormationFlight() override { return false; }
    int FormationRole() override { return 0; }
    void LeaveFormationFlight() override {}
    bool AltHeld() override { return false; }
    int TutorialLesson() override { return -1; }
    void SetTutorialWeaponFired(bool secondary) override { (void)secondary; }
    // The clock stands still: the difference between two readings is 0, so a wait measured with it
    // does not run out until a fake moves the time on.
    uint32_t MilliTime() override { return 0; }
    bool IsPkMap() override { return false; }
    bool WarpGateWithin(const Vec3& at, float radius) override
    {
        (void)at;
        (void)radius;
        return false;
    }
    void UseInventoryItem(uint64_t uniqueNumber) override { (void)uniqueNumber; }
    bool MessageBoxOpen() override { return false; }
    bool LeaveCountdownRunning() override { return false; }
    void ShowMapEdgeNotice() override {}
    bool CharacterNear(const Vec3& at, float radius) override
    {
        (void)at;
        (void)radius;
        return false;
    }
    int TutorialMode() override { return 0; }
    int TutorialStep() override { return 0; }
    void MarkTutorialRoll(bool left) override { (void)left; }
    void MarkTutorialRestartDone() override {}
    void SetCameraLookAround(bool on) override { (void)on; }
    void CameraAddPitch(int delta) override { (void)delta; }
    void CameraSetYawOffset(int delta) override { (void)delta; }
    // Both coordinates are input and output; leaving them alone hands the point back unmirrored.
    void MirrorPoint(int* x, int* y) override
    {
        (void)x;
        (void)y;
    }
    void TalkKey(bool down, uint32_t lParam) override
    {
        (void)down;
        (void)lParam;
    }
    bool HasMapObjectMeshes() override { return false; }
    bool TouchedEventObject(float distance, EventObjectView* out) override
    {
        (void)distance;
        (void)out;
        return false;
    }
    uint16_t EventObjectPathNumber(const void* handle) override
    {
        (void)handle;
        return 0;
    }
    bool EventObjectByIndex(int eventIndex, EventObjectView* out) override
    {
        (void)eventIndex;
        (void)out;
        return false;
    }
    void AttachCraftEffect(int number) override { (void)number; }
    void PlayPrologue(int objectNumber) override { (void)objectNumber; }
    void MarkTutorialGateLessonDone() override {}
    void ReachTutorialCheckpoint(const Vec3& at) override { (void)at; }
    // False already at index 0, so a loop that asks for quests until the first false ends at once.
    bool QuestAt(int i, uint32_t* number, uint8_t* state) override
    {
        (void)i;
        (void)number;
        (void)state;
        return false;
    }
    void SetQuestState(uint32_t number, uint8_t state) override
    {
        (void)number;
        (void)state;
    }
    void ClampMapObjectClocks(float ceiling) override { (void)ceiling; }
    // The count is written without a null check, so the caller must pass a valid pointer. Null
    // with a count of 0 is an empty list: a loop bounded by the count does not touch the null
    // pointer.
    const MonsterPlacementRecord* MonsterPlacements(size_t* count) override
    {
        *count = 0;
        return nullptr;
    }
    // Goes with MonsterAt: a fake with monsters overrides both, since a count above zero alone
    // would lead callers to the null that MonsterAt returns.
    size_t MonsterCount() override { return 0; }
    CMonsterUnit* MonsterAt(size_t i) override { (void)i; return nullptr; }
    // The pointer is neither kept nor deleted here, so after the false the monster is still the
    // caller's to free.
    bool AddTrainingMonster(CMonsterUnit* monster) override
    {
        (void)monster;
        return false;
    }
    CCinemaTrack* CreateCinemaTrack(const char* name) override
    {
        (void)name;
        return nullptr;
    }
    void CameraSetLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) override
    {
        (void)eye;
        (void)direction;
        (void)up;
    }
    bool DescribeEventObject(const void* handle, EventObjectView* out) override
    {
        (void)handle;
        (void)out;
        return false;
    }
    // The event object searches from here on do not call one another; a fake that places an object
    // must override each search its test reaches, and fill `out` before returning true.
    bool FindNearestEventObject(const Vec3& at, int eventIndex, EventObjectView* out) override
    {
        (void)at;
        (void)eventIndex;
        (void)out;
        return false;
    }
    bool FindEventObjectInRange(int eventType, const Vec3& at, float radius, EventObjectView* out) override
    {
        (void)eventType;
        (void)at;
        (void)radius;
        (void)out;
        return false;
    }
    bool FindNearestWarpGate(const Vec3& at, float radius, EventObjectView* out) override
    {
        (void)at;
        (void)radius;
        (void)out;
        return false;
    }
    bool LastEventObjectOfType1(EventObjectView* out) override
    {
        (void)out;
        return false;
    }
    void AddMapObjectBodyCondition(const void* handle, uint32_t low, uint32_t high) override
    {
        (void)handle;
        (void)low;
        (void)high;
    }
    void AddEffectOnObject(int number, const void* handle) override
    {
        (void)number;
        (void)handle;
    }
    bool PendingQuestMapMove(uint32_t* questIndex) override
    {
        (void)questIndex;
        return false;
    }
    int AwayFromHomeCity(uint8_t influence, uint16_t mapIndex) override
    {
        (void)influence;
        (void)mapIndex;
        return 0;
    }
    // The remaining actions leave no trace, so a test that expects one of them must override it
    // and record the call.
    void ClearDeadNotify() override {}
    void SendMoveReportNow() override {}
    void ShowHelpTip(int page, int x, int y) override
    {
        (void)page;
        (void)x;
        (void)y;
    }
    bool PickEventObjectOfType(int eventType, bool random, EventObjectView* out) override
    {
        (void)eventType;
        (void)random;
        (void)out;
        return false;
    }
    void StartScreenFade(int mode, float seconds, uint32_t colour) override
    {
        (void)mode;
        (void)seconds;
        (void)colour;
    }
    void PlaceAvatar(const Vec3& at) override { (void)at; }
    void SetCharacterMode(bool on) override { (void)on; }
    void ResetAvatar() override {}
};
