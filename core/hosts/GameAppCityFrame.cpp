// The city frame's hooks the application answers: the field and IM sockets, the own
// character's record and equipment, the info cache's building records, the message boxes
// and system menu of the main interface, and the root's background and close-building
// calls that reach the frame.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppWindowHost.h"

#include "core/services/SoundSystem.h"
#include "frontend/SystemMenu.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/WinSocket.h"
#include "units/PlayerShip.h"
#include "windows/community/WarpWindow.h"
#include "windows/community/ChatWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemShopWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/TradeWindow.h"
#include "core/services/KeyboardInput.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "gamedata/ItemInstance.h"
#include "interface/TargetIndicator.h"

#include <cstring>

namespace
{
constexpr int kEnginePosition = 6;
constexpr uint16_t kVoiceRequestWithdrawal = 0xD0FF;
constexpr uint32_t kVoiceWithdrawalWord = 4100;
constexpr uint16_t kDuelReject = 0x3111;
constexpr uint16_t kDeadGameStart = 0x322F;
constexpr int kInventoryDragKind = 1;   // the main interface holds an inventory cell
constexpr int kInsideBuilding = 8;
constexpr uint8_t kAnyWeaponKind = 40;

// The chat bar's facility shortcut opens building 9999 (the cash shop) from anywhere once
// the city frame lists it: the entry takes the building's record from the info cache, the
// panels close, the game goes inside the building and the frame opens it; input waits for
// the building's answers (the cash shop gives it back once its list and balance are in).
// False while the frame does not list the building yet.
bool OpenFacility(CGameApp& app)
{
    CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
    BuildingEntry* entry = frame != nullptr ? frame->FindBuildingEntry(CCityFrame::kCashShopBuilding) : nullptr;
    if (entry == nullptr)
        return false;
    if (app.infoCache != nullptr)
        if (const BuildingNpcInfo* record = app.infoCache->GetBuildingNpcInfo(entry->info.buildingIndex))
            entry->info = *record;
    if (g_pMainInterface != nullptr)
        g_pMainInterface->CloseAllPanels();
    app.SetGameState(kInsideBuilding);
    frame->selected = entry;
    frame->BuildingAction(0);
    app.waitMarkHidden = 0;
    return true;
}

// A skill on the own craft (target type 0) of a skill kind other than 0 that needs a
// weapon kind (not 40, any) no equipment position holds cannot be used now: its use
// would be refused for the missing weapon.
bool SkillCannotBeUsedNow(const CGameApp& app, uint32_t number)
{
    CSkillManager* skills = app.ship != nullptr ? app.ship->skills : nullptr;
    const ItemInfo* record = skills != nullptr ? skills->GetSkillInfo(number) : nullptr;
    if (record == nullptr)
        return false;
    return record->skillTargetType == 0 && record->targetKind != kAnyWeaponKind &&
           !skills->HasEquippedOfKind(record->targetKind) && record->skillKind != 0;
}
}  // namespace

void CGameApp::BindCityFrame()
{
    BindQuickSlotBar();
    interfaceRoot->cityBackground = [this] {
        if (CCityFrame* frame = interfaceRoot->cityFrame) {
            frame->RenderBackground();
            frame->RenderBottomBand();
        }
    };
    // The craft's map reset and the shutdown leave flight close the open building.
    interfaceRoot->closeOpenBuilding = [this] {
        if (interfaceRoot->cityFrame != nullptr)
            interfaceRoot->cityFrame->BuildingAction(2);
    };

    // The chat window's facility shortcut opens building 9999 (the cash shop) when the city
    // frame lists it.
    auto bindMainInterface = std::move(g_bindMainInterface);
    g_bindMainInterface = [this, bindMainInterface](CMainInterface* hud) {
        if (bindMainInterface)
            bindMainInterface(hud);
        hud->chatWindow->host.openFacility = [this] { return OpenFacility(*this); };
    };
    // A warp from the gate building leaves the building first.
    auto bindWarpWindow = std::move(g_bindWarpWindow);
    g_bindWarpWindow = [this, bindWarpWindow](CWarpWindow* window) {
        if (bindWarpWindow)
            bindWarpWindow(window);
        window->host.leaveBuilding = [this] {
            if (CCityFrame* frame = interfaceRoot->cityFrame)
                frame->ChangeBuilding(frame->currentBuilding, -1);
        };
    };

    g_bindCityFrame = [this](CCityFrame* frame) {
        CCityFrame::Host& h = frame->host;
        h.gameState = [this] { return gameState; };
        h.ownLevel = [this] { return ship != nullptr ? int(ship->character.level) : 1; };
        h.ownMapIndex = [this] { return ship != nullptr ? int(ship->character.mapIndex) : 0; };
        h.ownClientIndex = [this] { return ship != nullptr ? ship->character.clientIndex : uint16_t(0); };
        h.ownRecordWords = [this](uint32_t* word24, uint32_t* word48) {
            if (ship == nullptr)
                return;
            const uint8_t* record = reinterpret_cast<const uint8_t*>(&ship->character);
            std::memcpy(word24, record + 24, 4);
            std::memcpy(word48, record + 48, 4);
        };
        h.writeField = [this](uint16_t type, const void* body, size_t length) {
            return fieldSocket != nullptr ? fieldSocket->WriteMessage(type, body, int(length)) : 0;
        };
        h.setInputReady = [this](int ready) {
            waitMarkHidden = ready;
            if (ready)
                waitMarkPhase = -4.0f;
        };
        h.playSound = [this](int number) {
            if (sound != nullptr && ship != nullptr)
                sound->PlaySound(number, ship->position[0], ship->position[1], ship->position[2], 0);
        };
        h.printNotice = [this](const char* text, uint32_t colour) {
            if (interfaceRoot->printLine)
                interfaceRoot->printLine(text, colour, 0);
        };
        h.buildingInfo = [this](uint32_t building) -> const BuildingNpcInfo* {
            return infoCache != nullptr ? infoCache->GetBuildingNpcInfo(building) : nullptr;
        };
        h.engineEquipped = [this] {
            return ship != nullptr && ship->itemStore != nullptr &&
                   ship->itemStore->ItemAtPosition(kEnginePosition) != nullptr;
        };
        h.openBox = [](int kind, const char* text) {
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                g_pMainInterface->messageBoxes->AddBox(text, kind, 0, 0, 0, 0, 0, "");
        };
        h.openBoxKinds = [] {
            std::vector<int> kinds;
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                for (const CMessageBox* box : g_pMainInterface->messageBoxes->boxes)
                    kinds.push_back(box->kind);
            return kinds;
        };
        h.onBoxClosing = [this](int kind) { CloseBoxForCity(kind); };
        h.stopLeaveCountdown = [] {
            CSystemMenu* menu = g_pMainInterface != nullptr ? g_pMainInterface->systemMenu.get() : nullptr;
            if (menu == nullptr)
                return 1;
            const int logOff = menu->countdown.isLogOff;
            menu->StopLeaveCountdown();
            return logOff;
        };
        h.removeBoxes = [](bool keepChatBox) {
            if (g_pMainInterface == nullptr || !g_pMainInterface->messageBoxes)
                return;
            CMessageBoxManager& manager = *g_pMainInterface->messageBoxes;
            std::vector<int> closing;
            for (const CMessageBox* box : manager.boxes)
                if (box->kind != 91 && !(keepChatBox && box->kind == 72))
                    closing.push_back(box->kind);
            for (int kind : closing)
                manager.CloseBox(kind);
        };
        h.chatKeepsBox72 = [] {
            const CMainInterface* hud = g_pMainInterface;
            return hud != nullptr && hud->chatWindow && hud->chatWindow->facilityPending == 1;
        };
        h.clearTextInput = [this] { textInputActive = FALSE; };
        h.closeSidePanels = [] {
            if (g_pMainInterface != nullptr) {
                g_pMainInterface->OpenRightPanel(0, g_pMainInterface->right.type);
                g_pMainInterface->OpenLeftPanel(0, g_pMainInterface->left.type);
            }
        };
        h.closeAllPanels = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->CloseAllPanels();
        };
        h.endItemDrag = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->SetDragItem(nullptr, "", 0, 0, 0);
        };
        h.hideItemTooltip = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->SetTextTooltip(0, 0, "");
        };
        h.setBuildingKind = [this](uint8_t kind) { interfaceRoot->SetCurrentBuildingKind(kind); };
        // The panel-frame flag is the box manager's wide form of the left panel, which the
        // inventory's building layout (426 pixels wide) sets while it draws.
        h.clearPanelFrameFlag = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->LeftFrameWide() = 0;
        };
        h.clearInBuildingPreview = [this] {
            if (ship != nullptr)
                ship->previewEnabled = 0;
        };
        h.drawBoxFrame = [](int x, int y, int width, int height) {
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                g_pMainInterface->messageBoxes->DrawBoxFrame(x, y, width, height, 0);
        };
        h.renderInventoryInCity = [this] {
            if (CInventoryWindow* inventory = InventoryWindow())
                inventory->RenderInCity();
        };
        h.inventoryCityWndProc = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            CInventoryWindow* inventory = InventoryWindow();
            return inventory != nullptr ? inventory->CityWndProc(message, wParam, lParam) : 1;
        };
        h.drawSpiAmount = [this](int x, int y) {
            if (CInventoryWindow* inventory = InventoryWindow())
                inventory->DrawSpiAmount(x, y);
        };
        h.renderSkillPanel = [] {
            if (g_pMainInterface != nullptr && g_pMainInterface->characterInfoWindow)
                g_pMainInterface->characterInfoWindow->RenderCitySkillPanel();
        };
        h.skillPanelWndProc = [](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            if (g_pMainInterface == nullptr || !g_pMainInterface->characterInfoWindow)
                return 1;
            return g_pMainInterface->characterInfoWindow->CitySkillPanelWndProc(message, wParam, lParam);
        };
        h.buildNpcQuestList = [this](uint32_t npcIndex) {
            if (quests != nullptr)
                quests->BuildNpcQuestList(int32_t(npcIndex));
        };
        h.requestWarpTargets = [this](int mapIndex) {
            const uint32_t body = uint32_t(mapIndex);
            if (fieldSocket != nullptr)
                fieldSocket->WriteMessage(0x3614, &body, int(sizeof body));
        };
        // The framework's web window: this client makes none, so its flag stays clear and
        // the cash shop always shows its own window.
        h.webPageShown = [this] { return webWindowShown ? 1 : 0; };
        h.hideWebPage = [this] { HideWebWindow(); };
        h.mirrorPoint = [this](int* x, int* y) {
            if (interfaceRoot->mirrorPoint)
                interfaceRoot->mirrorPoint(x, y);
        };
        h.cursorPoint = [this](int* x, int* y) { return WindowCursorPoint(*this, x, y); };
        // The item shops and the warp window, on the main interface with its canvas.
        h.makeWindow = [](int kind, const BuildingNpcInfo* record) -> CUiWindow* {
            CUiWindow* window = nullptr;
            if (kind == 5) {
                window = new CWarpWindow(g_pMainInterface);
            } else if ((kind >= 0 && kind <= 4) || kind == 17) {
                CItemShopWindow::Building building;
                building.index = record != nullptr ? record->buildingIndex : 0;
                building.kind = uint8_t(kind);
                auto* shop = new CItemShopWindow(g_pMainInterface, building);
                shop->canvas = MainHudCanvas();
                window = shop;
            }
            if (window != nullptr && g_bindBuildingWindow)
                g_bindBuildingWindow(window, kind);
            return window;
        };
        h.resetItemShop = [](CUiWindow* window, int kind, const BuildingNpcInfo* record) {
            auto* shop = static_cast<CItemShopWindow*>(window);
            if (record != nullptr) {
                CItemShopWindow::Building building;
                building.index = record->buildingIndex;
                building.kind = uint8_t(kind);
                shop->SetBuilding(building);
            }
            if (kind == 17)
                shop->BuildColorShopList();
            else
                shop->ResetShop();
        };
        CheckHooksBound(h.gameState, h.ownLevel, h.ownMapIndex, h.ownClientIndex, h.ownRecordWords, h.writeField,
                        h.setInputReady, h.playSound, h.printNotice, h.buildingInfo, h.engineEquipped, h.openBox,
                        h.openBoxKinds, h.onBoxClosing, h.stopLeaveCountdown, h.removeBoxes, h.chatKeepsBox72,
                        h.clearTextInput, h.closeSidePanels, h.closeAllPanels, h.endItemDrag, h.hideItemTooltip,
                        h.setBuildingKind, h.clearPanelFrameFlag, h.clearInBuildingPreview, h.drawBoxFrame,
                        h.renderInventoryInCity, h.inventoryCityWndProc, h.drawSpiAmount, h.renderSkillPanel,
                        h.skillPanelWndProc, h.buildNpcQuestList, h.requestWarpTargets, h.webPageShown,
                        h.hideWebPage, h.mirrorPoint, h.cursorPoint, h.makeWindow, h.resetItemShop);
    };
}

// What closing a box of these kinds means besides its going: the refusal or withdrawal the
// asking side waits for.
void CGameApp::CloseBoxForCity(int kind)
{
    CMessageBoxManager* manager =
        g_pMainInterface != nullptr && g_pMainInterface->messageBoxes ? g_pMainInterface->messageBoxes.get() : nullptr;
    const CMessageBox* box = nullptr;
    if (manager != nullptr)
        for (const CMessageBox* open : manager->boxes)
            if (open->kind == kind)
                box = open;
    switch (kind) {
    case 30: {
        const uint32_t body[2] = {kVoiceWithdrawalWord, voiceChat.callWord};
        if (imSocket != nullptr)
            imSocket->WriteMessage(kVoiceRequestWithdrawal, body, int(sizeof body));
        voiceChat.initiator = 0;
        voiceChat.callWord = 0;
        break;
    }
    case 33: {
        uint8_t raw[4] = {};
        const uint16_t type = kDuelReject;
        const uint16_t requester = box != nullptr ? uint16_t(box->param1) : 0;
        std::memcpy(raw, &type, 2);
        std::memcpy(raw + 2, &requester, 2);
        if (fieldSocket != nullptr)
            fieldSocket->Write(raw, int(sizeof raw));
        break;
    }
    case 32:
    case 76:
    case 77:
        if (ship != nullptr && (uint64_t(ship->GetBodyCondition()) & 0x1008) != 0) {
            uint8_t raw[14] = {};
            const uint16_t type = kDeadGameStart;
            const uint16_t index = ship->character.clientIndex;
            uint32_t word48 = 0;
            std::memcpy(&word48, reinterpret_cast<const uint8_t*>(&ship->character) + 48, 4);
            std::memcpy(raw, &type, 2);
            std::memcpy(raw + 2, &index, 2);
            std::memcpy(raw + 6, &word48, 4);
            if (fieldSocket != nullptr)
                fieldSocket->Write(raw, int(sizeof raw));
        }
        break;
    default:
        break;
    }
}

// The quick-slot bar of every main interface: the item store and skills of the own craft,
// the keyboard, and what stops the number keys.
void CGameApp::BindQuickSlotBar()
{
    auto bindMainInterface = std::move(g_bindMainInterface);
    g_bindMainInterface = [this, bindMainInterface](CMainInterface* hud) {
        if (bindMainInterface)
            bindMainInterface(hud);
        CQuickSlotBar::Host& h = hud->quickSlotBar->host;
        auto store = [this]() -> CItemStore* { return ship != nullptr ? ship->itemStore.get() : nullptr; };
        h.itemInfo = [this](uint32_t number) -> const ItemInfo* {
            return infoCache != nullptr ? infoCache->GetItemInfo(number) : nullptr;
        };
        h.storeHolds = [store](uint64_t unique) { return store() != nullptr && store()->FindByUniqueNumber(unique) != nullptr; };
        h.storeCount = [store](uint64_t unique) {
            const CItemInstance* item = store() != nullptr ? store()->FindByUniqueNumber(unique) : nullptr;
            return item != nullptr ? int(item->count) : 0;
        };
        h.storeFirstOfNumber = [store](uint32_t number, uint64_t* unique) {
            const CItemInstance* item = store() != nullptr ? store()->FindByItemNumber(number) : nullptr;
            if (item == nullptr)
                return false;
            *unique = item->uniqueNumber;
            return true;
        };
        h.skillOwned = [this](uint32_t number) {
            return ship != nullptr && ship->skills != nullptr && ship->skills->FindSkill(number) != nullptr;
        };
        h.skillRemaining = [this](uint32_t number, float* remainingMs) {
            const CSkillInstance* used =
                ship != nullptr && ship->skills != nullptr ? ship->skills->FindUsedSkill(number) : nullptr;
            if (used == nullptr)
                return false;
            *remainingMs = used->activeLeft > 0.0f ? used->activeLeft : used->reuseLeft;
            return *remainingMs > 0.0f;
        };
        h.skillBlocked = [this](uint32_t number) { return SkillCannotBeUsedNow(*this, number); };
        h.useSkill = [this](uint32_t number) {
            if (ship != nullptr && ship->skills != nullptr)
                ship->skills->UseSkill(number);
        };
        h.keyHeld = [this](int scanCode) { return keyboard != nullptr && (keyboard->GetKeyState(scanCode) & 0x80) != 0; };
        h.frameSeconds = [this] { return elapsedTime; };
        h.buildingOpen = [this] {
            const CCityFrame* frame = interfaceRoot->cityFrame;
            return frame != nullptr && frame->currentBuilding != -1;
        };
        h.cityFrameExists = [this] { return interfaceRoot->cityFrame != nullptr; };
        h.tradeInProgress = [hud] { return hud->tradeWindow && hud->tradeWindow->tradeInProgress != 0; };
        h.textFocus = [this] { return textInputActive != FALSE || chatMode != 0; };
        // Only a flying state stops the keys: a move state the craft does not know (-1) is
        // not one.
        h.flyingState = [this] { return ship != nullptr && ship->IsFlyingState() == 1; };
        h.privateShopOpen = [this] { return interfaceRoot->ownShop != nullptr || interfaceRoot->visitedShop != nullptr; };
        h.sidePanelOpen = [hud] { return hud->left.type != 0 || hud->right.type != 0; };
        h.textTooltip = [hud](int x, int y, const char* text) { hud->SetTextTooltip(x, y, text); };
        h.mirrorPoint = [this](int* x, int* y) {
            if (interfaceRoot->mirrorPoint)
                interfaceRoot->mirrorPoint(x, y);
        };
        // A slot's item is used as a double click in the inventory uses it; an item no
        // longer held does nothing.
        h.useItem = [hud, store](uint64_t unique, uint32_t) {
            CItemInstance* item = store() != nullptr ? store()->FindByUniqueNumber(unique) : nullptr;
            if (item != nullptr && hud->inventoryWindow)
                hud->inventoryWindow->UseItem(item);
        };
        h.drawIcon = [hud](const char* icon, int x, int y) { hud->DrawItemIcon(icon, x, y, 1.0f); };
        BindQuickSlotDrag(hud);
        CheckHooksBound(h.itemInfo, h.storeHolds, h.storeCount, h.storeFirstOfNumber, h.skillOwned, h.skillRemaining,
                        h.skillBlocked, h.useItem, h.useSkill, h.keyHeld, h.frameSeconds, h.buildingOpen,
                        h.cityFrameExists, h.tradeInProgress, h.textFocus, h.flyingState, h.privateShopOpen,
                        h.sidePanelOpen, h.drawIcon, h.textTooltip, h.mirrorPoint, h.mainDragKind, h.draggedEntry,
                        h.startDrag, h.endDrag, h.dragFromEquipment, h.dragPicture, h.cursorPoint);
    };
}

// The bar's drags go through the main interface's one drag: an item of the inventory
// (kind 1, its cell) dropped on a slot, or a slot carried off the bar (kind 3, the bar's
// drag record), whose picture the root draws as its window type 12.
void CGameApp::BindQuickSlotDrag(CMainInterface* hud)
{
    CQuickSlotBar::Host& h = hud->quickSlotBar->host;
    h.mainDragKind = [hud] { return hud->dragItem != nullptr ? hud->dragKind : 0; };
    h.draggedEntry = [hud](QuickSlotEntry* entry) {
        if (hud->dragItem == nullptr)
            return false;
        if (hud->dragKind == CMainInterface::kQuickSlotDragKind || hud->dragKind == CMainInterface::kSkillDragKind) {
            *entry = static_cast<const QuickSlotDragRecord*>(hud->dragItem)->entry;
            return entry->number != 0;
        }
        const CItemInstance* item =
            hud->dragKind == kInventoryDragKind ? static_cast<const InventoryCell*>(hud->dragItem)->item : nullptr;
        if (item == nullptr)
            return false;
        entry->kind = uint8_t(item->kind);
        entry->unique = item->uniqueNumber;
        entry->number = int32_t(item->itemNumber);
        return true;
    };
    h.startDrag = [hud](const QuickSlotDragRecord* record) {
        hud->SetDragItem(record, record->iconName, 0, 0, CMainInterface::kQuickSlotDragKind);
    };
    // A drop on the bar ends the inventory's drag too: the inventory left the drop to the
    // bar with its drop mark set, which would otherwise keep taking the next press.
    h.endDrag = [hud] {
        hud->SetDragItem(nullptr, nullptr, 0, 0, 0);
        if (hud->inventoryWindow) {
            hud->inventoryWindow->dropPending = 0;
            hud->inventoryWindow->dragFromEquipment = 0;
        }
    };
    h.dragFromEquipment = [hud] {
        return hud->inventoryWindow && hud->dragKind == kInventoryDragKind && hud->inventoryWindow->dragFromEquipment != 0;
    };
    h.dragPicture = [hud](int shown, int x, int y) {
        hud->slotDragShown = shown;
        hud->slotDragX = x;
        hud->slotDragY = y;
    };
    h.cursorPoint = [hud](int* x, int* y) {
        if (hud->tooltipHost.cursorPoint)
            hud->tooltipHost.cursorPoint(x, y);
    };
    if (interfaceRoot != nullptr)
        interfaceRoot->windows.renderDraggedSlot = [this] {
            if (interfaceRoot->mainInterface != nullptr)
                interfaceRoot->mainInterface->RenderDraggedSlot();
        };
}

void CGameApp::BindDragState()
{
    if (interfaceRoot == nullptr || interfaceRoot->targetIndicator == nullptr)
        return;
    interfaceRoot->targetIndicator->dragging = [this] {
        const CMainInterface* hud = interfaceRoot->mainInterface;
        return hud != nullptr && hud->dragItem != nullptr ? 1 : 0;
    };
}

// A building record the server sent: the city frame's entry of that building takes it and
// shows its talk.
void CGameApp::UpdateCityBuilding(const uint8_t* body, int length)
{
    if (interfaceRoot == nullptr || interfaceRoot->cityFrame == nullptr || body == nullptr ||
        length < int(sizeof(BuildingNpcInfo)))
        return;
    BuildingNpcInfo info;
    std::memcpy(&info, body, sizeof info);
    interfaceRoot->cityFrame->UpdateBuildingInfo(info);
}
