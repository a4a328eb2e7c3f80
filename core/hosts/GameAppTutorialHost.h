#pragma once
// The tutorial's host over the application: the own craft, the scene's monsters and map
// objects, the keyboard, the screen fade, the sounds and the field socket. Installed on the
// application's tutorial manager at start-up, with the interface's calls into the manager.
#include "frontend/TutorialHost.h"

class CGameApp;

class CGameAppTutorialHost : public ITutorialHost {
public:
    explicit CGameAppTutorialHost(CGameApp& app) : m_app(app) {}

    // --- the own ship ---
    TutorialVec3 ShipPosition() override;
    TutorialVec3 ShipHeading() override;
    TutorialVec3 ShipSide() override;
    void PlaceShip(const TutorialVec3& position, const TutorialVec3& heading, const TutorialVec3& up) override;
    void LandShipForOpening() override;
    void StartOpeningClimb() override;
    int ShipFlightState() override;
    void RunShipFullUpdate(float t) override;
    void StepShip(float t) override;
    void ResetShipToCourse(float t) override;
    void HoldShipSteady() override;
    void SetBaseSpeed(bool second) override;
    void EnsureCruiseBody() override;
    void ClearShipStopWord() override;
    void UpdateFlightAttitude(float t) override;
    void FollowTrack(uint32_t track) override;
    bool ShipFollowsTrack() override;
    void PlaceEffectAhead(uint32_t effect) override;
    void ClearEffectObjects() override;
    bool ShipHasTarget() override;
    void ClearShipTarget() override;

    // --- the scene ---
    void UpdateVisibleObjects() override;
    void ReactivateCheckpoints() override;
    int ActiveCheckpointCount() override;
    std::vector<uint16_t> SceneMonsterIndices() override;
    std::vector<TutorialVec3> SceneUnitPositions() override;
    void TargetFirstIdleMonster() override;
    void TickTrainingMonsters() override;
    void PointAtWorldPosition(const TutorialVec3& at) override;

    // --- the application ---
    uint16_t OwnClientIndex() override;
    void SendFieldMessage(uint16_t type, const void* body, int length) override;
    bool KeyDown(int virtualKey) override;
    void FadeFromBlack() override;
    void PlaySoundAtShip(int sound) override;
    void StopSound(int sound) override;

    // --- the manager's own ---
    int ScreenWidth() override;
    int ScreenHeight() override;
    float ScreenFadeProgress() override;
    void MirrorPoint(int* x, int* y) override;
    void ClearShipMouseHeld() override;
    void ClearShipRollInput() override;
    void RunShipFrame(float t) override;
    void ProbeShipTerrain() override;
    int LeftPanelTop() override;
    int RightPanelTop() override;
    void CheckpointReached(const TutorialVec3& at) override;
    std::string TextureFolder() override;
    void Trace(const char* line) override;

private:
    CGameApp& m_app;
};

// Installs the host on the application's tutorial and binds the interface root's tutorial
// draw and the target indicators' point; once, after the interface root exists.
void BindTutorial(CGameApp& app);
