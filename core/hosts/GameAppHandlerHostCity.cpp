// The handlers' host on the city frame (the building list, entering and leaving buildings,
// the building windows the other handlers ask about) and on the quick slots the server
// keeps for the character.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "frontend/TutorialManager.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/CharacterEnv.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "windows/items/CityFrame.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/QuickSlotBar.h"

namespace
{
// The frame is looked up through the interface root at every call and never stored, so the
// operations below follow it when it is made or goes away. Null means there is no root or no
// frame, and the operations then do nothing.
CCityFrame* HostCityFrame(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}
}  // namespace

bool CGameAppHandlerHost::HasCityFrame() const
{
    return HostCityFrame(m_app) != nullptr;
}

// The application's cash-shop-disabled flag: no server message sets it, so the cash shop
// building stays in the list unless the flag is set on purpose.
bool CGameAppHandlerHost::CashShopDisabled() const
{
    return m_app.cashShopDisabled != 0;
}

void CGameAppHandlerHost::MarkBuildingsForLevel(int level)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->MarkBuildingsForLevel(level);
}

void CGameAppHandlerHost::CityBuildingAction(int action)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->BuildingAction(action);
}

// A window counts as open when the frame has one for that kind. Without a city frame the answer is
// false for every kind.
bool CGameAppHandlerHost::IsBuildingWindowOpen(int kind) const
{
    const CCityFrame* frame = HostCityFrame(m_app);
    return frame != nullptr && frame->GetBuildingWindow(kind) != nullptr;
}

void CGameAppHandlerHost::ForwardToResupplyWindow(int flag)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->ForwardToResupplyWindow(flag);
}

void CGameAppHandlerHost::LaboratoryReturnItems(int kind)
{
    CCityFrame* frame = HostCityFrame(m_app);
    // The window is cast to the laboratory's class without a check, so the caller may pass only a
    // kind whose window really is a CLaboratoryWindow. A window that is not there is skipped.
    if (CUiWindow* window = frame != nullptr ? frame->GetBuildingWindow(kind) : nullptr)
        static_cast<CLaboratoryWindow*>(window)->ReturnItems();
}

// The take-off's warp request from the city gate building.
void CGameAppHandlerHost::RequestCityWarp()
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->RequestWarp();
}

void CGameAppHandlerHost::CityAddBuilding(uint32_t building, uint8_t kind)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->AddBuilding(building, kind);
}

void CGameAppHandlerHost::CityEnterBuilding(const uint8_t* body, size_t length)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->OnEnterBuilding(body, length);
}

void CGameAppHandlerHost::CityEnterBuildingOk(uint32_t building, float tax)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->OnEnterBuildingOk(building, tax);
}

void CGameAppHandlerHost::CityLeaveBuildingOk()
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->OnLeaveBuildingOk();
}

void CGameAppHandlerHost::CityChangeBuilding(int32_t from, int32_t to)
{
    if (CCityFrame* frame = HostCityFrame(m_app))
        frame->ChangeBuilding(from, to);
}

void CGameAppHandlerHost::CapturePreviewEquipment()
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->CapturePreviewEquipment();
}

// Without a tutorial the flag reads as 0, so the caller sees no mission waiting. Reading does not
// clear it; ClearTutorialMissionFlag does.
int CGameAppHandlerHost::TutorialMissionFlag() const
{
    return m_app.tutorial != nullptr ? int(m_app.tutorial->showMissionAfterTutorial) : 0;
}

void CGameAppHandlerHost::ClearTutorialMissionFlag()
{
    if (m_app.tutorial != nullptr)
        m_app.tutorial->showMissionAfterTutorial = 0;
}

void CGameAppHandlerHost::SetQuickSlotNumber(int slot, int32_t number)
{
    // The slot may come from outside, so it is tested against the 24 entries: 0 and 23 are stored,
    // -1 and 24 are ignored without a report.
    if (g_pCharacterEnv != nullptr && slot >= 0 && slot < 24)
        g_pCharacterEnv->slotNumber[slot] = number;
}

// Turns an item number into the unique number of an item the own craft holds. On false the output
// is left untouched, so the caller must test the result before using it.
bool CGameAppHandlerHost::InventoryUniqueOfNumber(uint32_t number, uint64_t* unique) const
{
    // The store is borrowed from the craft, which keeps owning it. A missing craft, a missing
    // store and an unknown item all end in the same false.
    CItemStore* store = m_app.ship != nullptr ? m_app.ship->itemStore.get() : nullptr;
    const CItemInstance* item = store != nullptr ? store->FindByItemNumber(number) : nullptr;
    if (item == nullptr)
        return false;
    *unique = item->uniqueNumber;
    return true;
}

// The counterpart for skills, with the same rule: the output is written only when the skill is
// found.
bool CGameAppHandlerHost::SkillUniqueOfNumber(uint32_t number, uint64_t* unique) const
{
    CSkillManager* skills = m_app.ship != nullptr ? m_app.ship->skills : nullptr;
    const CSkillInstance* skill = skills != nullptr ? skills->FindSkill(number) : nullptr;
    if (skill == nullptr)
        return false;
    *unique = skill->unique;
    return true;
}

void CGameAppHandlerHost::SetQuickSlotUnique(int slot, uint64_t unique)
{
    // Uses the same range as SetQuickSlotNumber, since both arrays share the slot index and must
    // describe the same slot.
    if (g_pCharacterEnv != nullptr && slot >= 0 && slot < 24)
        g_pCharacterEnv->slotUnique[slot] = unique;
}

// The two slot setters write only to the character's environment. The bar is given their values by
// this call, so it comes after the last slot has been set.
void CGameAppHandlerHost::LoadQuickSlotBar()
{
    if (g_pQuickSlotBar != nullptr && g_pCharacterEnv != nullptr)
        g_pQuickSlotBar->LoadSlots(*g_pCharacterEnv);
}
