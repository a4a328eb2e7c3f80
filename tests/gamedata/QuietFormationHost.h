// A formation manager's world for benchmarks, tests and fuzzers: the own pilot Lyra (2001)
// on map 3001, channel 1, no units in the scene, and every other operation doing nothing.
// A user derives from it and overrides only what it measures, records or fills.
#pragma once

#include "gamedata/FormationManager.h"
#include "tests/support/FormationHostDefaults.h"

class CQuietFormationHostBase : public CFormationHostDefaults
{
public:
    uint32_t OwnNumber() override { return 2001; }
    const char* OwnName() override { return "Lyra"; }
    uint16_t OwnMapIndex() override { return 3001; }
    uint16_t OwnChannel() override { return 1; }
    FormationOwnPose* OwnPose() override { return &pose; }
    FormationUnit* FindUnit(uint32_t) override { return nullptr; }
    FormationUnit* FindUnitByClientIndex(uint16_t) override { return nullptr; }
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void WriteImMessage(uint16_t, const void*, size_t) override {}
    void AddSystemMessage(const char*, uint32_t, int) override {}
    bool IsOnRejectList(const char*) override { return false; }
    void AskJoinFormation(const char*, uint32_t, uint32_t) override {}
    void SetFormationWindowShown(int) override {}
    void TickFormationWindow(float) override {}
    void OpenFormationPage() override {}
    void CloseFormationVoiceChat() override {}
    void SetOwnEnemyFlag(int32_t) override {}
    int32_t OwnEnemyFlag() override { return 0; }
    void ClearFightFlags() override {}
    void ChangeEquipment(FormationUnit*, uint8_t, uint32_t, uint32_t) override {}
    const char* ItemName(uint32_t, uint8_t&) override { return nullptr; }

    FormationOwnPose pose;
};
