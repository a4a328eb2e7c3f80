// The inventory window's hooks on the application: the own item store and the game-info
// cache, the field link through the interface root, the system messages, the own
// character's stats and weapons, the craft's preview, the skill cancels of a weapon kind
// and the mouse. Also the craft's and the weapons' questions about the window, and the
// box answers it carries out (throwing away, forgetting, the enchant wait values).
#include "core/app/GameApp.h"

#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/SystemMessageSink.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "windows/items/InventoryWindow.h"

#include <cstring>
#include <utility>

namespace {

CInventoryWindow* OwnInventoryWindow()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->inventoryWindow.get() : nullptr;
}

}  // namespace

CInventoryWindow* CGameApp::InventoryWindow() const
{
    return OwnInventoryWindow();
}

void CGameApp::BindInventoryWindow()
{
    auto bindEarlier = std::move(g_bindInventoryWindow);
    g_bindInventoryWindow = [this, bindEarlier](CInventoryWindow* window) {
        if (bindEarlier)
            bindEarlier(window);
        CInventoryWindow::Host& h = window->host;
        h.itemStore = [this] { return ship != nullptr ? ship->itemStore.get() : nullptr; };
        h.itemInfo = [](uint32_t number) { return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(number) : nullptr; };
        // Requests go through the root's field link; a failed write leaves the input ready.
        h.send = [this](uint16_t type, const void* body, size_t length) {
            return interfaceRoot != nullptr && interfaceRoot->writeFieldMessage &&
                   interfaceRoot->writeFieldMessage(type, body, length) != 0;
        };
        h.printLine = [this](const char* text, uint32_t colour) {
            if (messageSink != nullptr)
                messageSink->AddMessage(text, colour, 0, nullptr, 0);
        };
        h.cursorPoint = [this](int* x, int* y) {
            POINT point{0, 0};
            if (mainWindow != nullptr && GetCursorPos(&point))
                ScreenToClient(mainWindow, &point);
            *x = point.x;
            *y = point.y;
        };
        h.privateShopOpen = [this] {
            return interfaceRoot != nullptr && (interfaceRoot->ownShop != nullptr || interfaceRoot->visitedShop != nullptr)
                       ? 1
                       : 0;
        };
        // The random box blocks everything but mouse moves until the server answers.
        h.clearInputReady = [this] {
            waitMarkHidden = 0;
            waitMarkSeconds = 0.0f;
        };
        h.clientIndex = [this] { return ship != nullptr ? ship->character.clientIndex : uint16_t(0); };
        h.characterNumber = [this] { return ship != nullptr ? ship->character.characterUniqueNumber : 0u; };
        h.ownStats = [this](int16_t stats[6]) {
            for (int i = 0; i < 6; ++i)
                stats[i] = ship != nullptr ? int16_t(ship->character.totalStats.values[i]) : int16_t(0);
        };
        h.carryCapacity = [this] {
            if (ship == nullptr)
                return 0;
            const StatBlock& s = ship->character.totalStats;
            const CharacterStatParts parts{int16_t(s.values[0]), int16_t(s.values[1]), int16_t(s.values[2]),
                                           int16_t(s.values[3]), int16_t(s.values[4]), int16_t(s.values[5])};
            return int(CarryCapacity(parts));
        };
        h.extendedCapacity = [this] { return int(ExtendedCapacity()); };
        h.hasWeapon = [this](int secondary) {
            if (ship == nullptr)
                return 0;
            return (secondary != 0 ? ship->secondaryWeapon : ship->primaryWeapon) != nullptr ? 1 : 0;
        };
        // The preview turns about the vertical axis (yaw) and tilts about the side axis.
        h.turnPreview = [this](float turn, float tilt) {
            if (ship != nullptr) {
                ship->previewYaw += turn;
                ship->previewPitch += tilt;
            }
        };
        h.setPreviewAngles = [this](float turn, float tilt) {
            if (ship != nullptr) {
                ship->previewYaw = turn;
                ship->previewPitch = tilt;
            }
        };
        // The field layout shows the craft too: its drawing enables the preview, since the
        // building layout's flag alone, cleared at every change of building, would leave
        // the field's panel without its craft.
        h.drawCraftPreview = [this] {
            if (ship == nullptr)
                return;
            ship->previewEnabled = 1;
            ship->SetEngineEffects();
        };
        h.setInBuildingPreview = [this] {
            if (ship != nullptr)
                ship->previewEnabled = 1;
        };
        h.cancelSkillsForWeapon = [this](uint8_t kind) {
            if (ship != nullptr && ship->skills != nullptr)
                ship->skills->CancelSkillsForWeapon(kind);
        };
        CheckHooksBound(h.itemStore, h.hudCanvas, h.itemInfo, h.send, h.printLine, h.addBox, h.isBoxOpen, h.closeBox,
                        h.clearChoices, h.addChoice, h.showItemTooltip, h.hideItemTooltip, h.setTextTooltip, h.setDrag,
                        h.draggedCell, h.quickSlotDragKind, h.pointOnQuickSlots, h.bringPanelsToFront, h.panelTop,
                        h.setPanelTop, h.setPanelFrameFlag, h.drawBuildingFrame, h.screenWidth, h.screenHeight,
                        h.frameSeconds, h.mirrorPoint, h.cursorPoint, h.tradeInProgress, h.buildingKind,
                        h.privateShopOpen, h.clearInputReady, h.clientIndex, h.characterNumber, h.ownStats,
                        h.carryCapacity, h.extendedCapacity, h.hasWeapon, h.turnPreview, h.setPreviewAngles,
                        h.drawCraftPreview, h.setInBuildingPreview, h.cancelSkillsForWeapon, h.openCommunityPage2,
                        h.setTargetChoice, h.drawIcon);
    };

    // The box answers the inventory carries out.
    interfaceRoot->ChainAnswerCall([](const AnswerCallRecord& call) {
        CInventoryWindow* window = OwnInventoryWindow();
        switch (call.call) {
        case AnswerCall::InventoryThrowAway:
            if (window != nullptr)
                window->SendThrowAwayItem(int32_t(call.a));
            return true;
        case AnswerCall::InventoryForgetPending:
            if (window != nullptr)
                window->ForgetPendingThrowAway();
            return true;
        case AnswerCall::InventoryClearWaitValues:
            if (window != nullptr)
                window->ClearEnchantWaitValues();
            return true;
        default:
            return false;
        }
    });
}

// The craft draws its preview only while the inventory shows: the left panel of type 1
// (or 2, the trade with the inventory below it) has settled open, or a city building
// shows the building layout.
bool CGameAppOwnCraftHost::InventoryWindowShown()
{
    const CMainInterface* hud = g_pMainInterface;
    if (hud == nullptr || !hud->inventoryWindow)
        return false;
    if (m_app.gameState == 8)
        return true;
    return (hud->left.type == 1 || hud->left.type == 2) && hud->left.sliding == 0;
}

// An empty weapon offers its matching ammunition to the inventory's item use.
void CGameAppOwnCraftHost::UseInventoryItem(uint64_t uniqueNumber)
{
    CInventoryWindow* window = OwnInventoryWindow();
    CItemStore* store = m_app.ship != nullptr ? m_app.ship->itemStore.get() : nullptr;
    CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    if (window != nullptr && item != nullptr)
        window->UseItem(item);
}

// The craft's picture of the select archive (resource folder 4), a texture made from the
// entry in memory; null when the archive or the entry is missing.
void* CGameAppOwnCraftHost::LoadSelectTexture(const char* entryName)
{
    char path[MAX_PATH] = {};
    m_app.LoadResourcePath(path, sizeof path, 4, "select.tex");
    CGameData archive;
    if (g_pD3DDevice == nullptr || entryName == nullptr || !archive.SetFile(path, 0, nullptr, 0, 1))
        return nullptr;
    CGameDataEntry* entry = archive.Find(entryName);
    IDirect3DTexture9* texture = nullptr;
    if (entry == nullptr || entry->data == nullptr ||
        FAILED(D3DXCreateTextureFromFileInMemory(g_pD3DDevice, entry->data, entry->size, &texture)))
        return nullptr;
    return texture;
}

void CGameAppOwnCraftHost::ReleaseTexture(void* texture)
{
    if (texture != nullptr)
        static_cast<IDirect3DTexture9*>(texture)->Release();
}
