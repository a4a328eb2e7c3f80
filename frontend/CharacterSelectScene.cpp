#include "frontend/CharacterSelectScene.h"

SelectSceneDeviceHooks g_selectSceneDevice;

CEffectObject* CreateAttachedEffect(const Mat4*, int32_t, int32_t, uint64_t) { return nullptr; }

CCharacterSelectScene::CCharacterSelectScene(ISelectScreenOwner* o) : owner(o) {}
CCharacterSelectScene::~CCharacterSelectScene() = default;
int32_t CCharacterSelectScene::InitDeviceObjects() { return 0; }
int32_t CCharacterSelectScene::RestoreDeviceObjects() { return 0; }
int32_t CCharacterSelectScene::InvalidateDeviceObjects() { return 0; }
int32_t CCharacterSelectScene::DeleteDeviceObjects() { return 0; }
void CCharacterSelectScene::Render() {}
void CCharacterSelectScene::Tick() {}
void CCharacterSelectScene::TickBy(float) {}
int CCharacterSelectScene::WndProc(uint32_t, uintptr_t, intptr_t) { return 1; }
void CCharacterSelectScene::SetMode(int count) { unitCount = count; }
void CCharacterSelectScene::SelectSlot(int index) { selectedIndex = index; }
int CCharacterSelectScene::PickUnit(intptr_t) { return -1; }
int CCharacterSelectScene::PickUnitAt(int32_t, int32_t, const Mat4&, const Mat4&) { return -1; }
uint16_t CCharacterSelectScene::GetSelectedGearMask() const { return static_cast<uint16_t>(1u << (4 * selectedIndex)); }
void CCharacterSelectScene::RenderCreateUnits() {}
void CCharacterSelectScene::RenderSelectUnits() {}
Vec3 CCharacterSelectScene::UnitPosition(int) const { return Vec3(); }
