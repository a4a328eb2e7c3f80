#include "frontend/SelectCharacterPanel.h"

#include "interface/HudCanvas.h"

int SelectGaugeWidth(float, int32_t) { return 0; }

CSelectCharacterPanel::CSelectCharacterPanel(ISelectScreenOwner* o) : owner(o) {}
CSelectCharacterPanel::~CSelectCharacterPanel() = default;
int32_t CSelectCharacterPanel::InitDeviceObjects() { return 0; }
int32_t CSelectCharacterPanel::RestoreDeviceObjects() { return 0; }
int32_t CSelectCharacterPanel::InvalidateDeviceObjects() { return 0; }
int32_t CSelectCharacterPanel::DeleteDeviceObjects() { return 0; }
void CSelectCharacterPanel::Render() {}
int CSelectCharacterPanel::WndProc(uint32_t, uintptr_t, intptr_t) { return kPassed; }
int CSelectCharacterPanel::OnButton(int) { return kConsumed; }
void CSelectCharacterPanel::LayOut(uint32_t, uint32_t) {}
bool CSelectCharacterPanel::InsideButton(int, int32_t, int32_t) const { return false; }
void CSelectCharacterPanel::DrawRecord(const CharacterRecord&, uint32_t, uint32_t) {}
