// The handler host's operations on the cash shop (its goods list and balance), the
// character window's skill grid and other characters' walking mode in the scene.
#include "core/hosts/GameAppHandlerHost.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppCharacterWindows.h"
#include "interface/MainInterface.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/ShopItem.h"
#include "world/Scene.h"

#include <cstring>

void CGameAppHandlerHost::AddCashShopItem(const uint8_t* record)
{
    CCashShopWindow* shop = CashShopWindowOf(m_app);
    if (shop == nullptr || record == nullptr)
        return;
    ShopItem item;
    std::memcpy(&item, record, sizeof item);
    shop->AddShopItem(&item);
}

void CGameAppHandlerHost::FinishCashShopList()
{
    if (CCashShopWindow* shop = CashShopWindowOf(m_app))
        shop->FinishShopList();
}

void CGameAppHandlerHost::SetCashBalance(uint32_t first, uint32_t second)
{
    if (CCashShopWindow* shop = CashShopWindowOf(m_app))
        shop->SetBalance(first, second);
}

void CGameAppHandlerHost::RefreshSkillList()
{
    if (g_pMainInterface != nullptr && g_pMainInterface->characterInfoWindow)
        g_pMainInterface->characterInfoWindow->RefreshSkillList();
}

void CGameAppHandlerHost::ChangeOtherCharacterMode(const uint8_t* body, size_t length)
{
    if (m_app.scene != nullptr)
        m_app.scene->ChangeCharacterMode(body, length);
}
