// The private shops in the live client: the handler host's shop operations over the
// private-shop window the interface root holds, the root's shop hooks over the scene and
// the own shop skill, and the host every new shop window gets (the main interface's
// canvas, drag and tooltip, the item store, the message boxes and the field socket). Also
// the field's other notices of the family: server time, shutdown and question boxes.
#include "core/hosts/GameAppHandlerHost.h"

#include "core/services/DateTime.h"
#include "core/services/DebugTrace.h"
#include "core/app/GameApp.h"
#include "core/services/SoundSystem.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "interface/TextBalloon.h"
#include "units/OtherCharacter.h"
#include "units/OtherUnitReports.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"
#include "net/FieldWinSocket.h"
#include "world/Scene.h"

#include <cstring>

namespace
{
constexpr int kPrivateShopFront = 3;
// The drag kind tells what the main interface's untyped drag pointer refers to: with this kind
// draggedItem reads it as an InventoryCell.
constexpr int kInventoryDragKind = 1;
// Marks a drag begun by setDragEntry, whose pointer is a CItemInstance and not a cell, so
// draggedItem answers null for it.
constexpr int kShopEntryDragKind = 6;

// Shared lookup of the hooks below. No scene, an unknown index and a null entry all give null,
// which the hooks turn into 0, false or no action.
COtherCharacter* ShopCharacter(const CGameApp& app, uint16_t index)
{
    if (app.scene == nullptr)
        return nullptr;
    auto found = app.scene->characters.find(index);
    return found != app.scene->characters.end() ? found->second : nullptr;
}

// The own running shop skill (parameter code 163 or 164), null when none runs.
CSkillInstance* RunningShopSkill(const CGameApp& app)
{
    CSkillManager* skills = app.ship != nullptr ? app.ship->skills : nullptr;
    if (skills == nullptr)
        return nullptr;
    for (CSkillInstance* skill : skills->inUse)
        if ((skill->HasOption(163) || skill->HasOption(164)) && skill->state < kSkillEnding)
            return skill;
    return nullptr;
}
}  // namespace

// ---- Handler host ----

void CGameAppHandlerHost::BazaarWindowEvent(BazaarEvent event, const uint8_t* body, size_t length)
{
    // The window is asked for anew on every event, as it can close between two answers of the
    // server. An event that finds no window is dropped.
    CPrivateShopWindow* shop = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->ShopWindow() : nullptr;
    if (shop == nullptr)
        return;
    // There is no default branch, so a new BazaarEvent value does nothing until it gets its own
    // case. StartOk is the one event that passes no body on.
    switch (event) {
    case BazaarEvent::StartOk: shop->OnStartOk(); break;
    case BazaarEvent::SellPutItemOk: shop->OnSellPutItemOk(body, length); break;
    case BazaarEvent::SellCancelItemOk: shop->OnSellCancelItemOk(body, length); break;
    case BazaarEvent::SellBuyItemOk: shop->OnSellBuyItemOk(body, length); break;
    case BazaarEvent::BuySellItemOk: shop->OnBuySellItemOk(body, length); break;
    case BazaarEvent::BuyPutItemOk: shop->OnBuyPutItemOk(body, length); break;
    case BazaarEvent::BuyCancelItemOk: shop->OnBuyCancelItemOk(body, length); break;
    case BazaarEvent::CustomerInfoOk: shop->OnCustomerInfoOk(body, length); break;
    }
}

void CGameAppHandlerHost::OpenVisitedBazaar()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->OpenVisitedBazaar(nullptr, 0);
}

void CGameAppHandlerHost::BazaarAddSellOffer(const uint8_t* record)
{
    // The record is passed on as a bare pointer without a length, so the caller must make sure it
    // is complete. Without an open shop window the offer is dropped.
    if (CPrivateShopWindow* shop = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->ShopWindow() : nullptr)
        shop->AddSellOffer(record);
}

void CGameAppHandlerHost::BazaarAddBuyOffer(const uint8_t* record)
{
    if (CPrivateShopWindow* shop = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->ShopWindow() : nullptr)
        shop->AddBuyOffer(record);
}

void CGameAppHandlerHost::BazaarAddOfferEnchant(uint64_t uniqueNumber, uint32_t enchantItem)
{
    // The unique number ties the enchant to its offer, and the call has no effect while no shop
    // window is open.
    if (CPrivateShopWindow* shop = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->ShopWindow() : nullptr)
        shop->AddOfferEnchant(uniqueNumber, enchantItem);
}

void CGameAppHandlerHost::SetOtherBazaarTitle(const uint8_t* body, int length)
{
    if (m_app.scene == nullptr)
        return;
    // Just the character map is filled in, and it points at the scene's own map, so the title
    // lands on the live character. The other members keep their defaults.
    UnitMaps maps;
    maps.characters = &m_app.scene->characters;
    SetBazaarTitle(maps, body, length);
}

bool CGameAppHandlerHost::RareItemName(uint32_t itemNumber, uint32_t prefix, uint32_t suffix, char (&out)[128]) const
{
    // The item must be known to the cache before its name is put together. On false the buffer is
    // left untouched, so the caller must not read it.
    if (g_pInfoCache == nullptr || g_pInfoCache->GetItemInfo(itemNumber) == nullptr)
        return false;
    g_pInfoCache->FormatRareItemName(out, sizeof out, itemNumber, int(prefix), int(suffix));
    // Ends the text at index 127 whatever the formatter wrote, so the buffer can be read as a C
    // string even when a long name fills it.
    out[sizeof out - 1] = '\0';
    return true;
}

bool CGameAppHandlerHost::ShutdownCountdownRunning() const
{
    // Without an interface root the answer is false, and StartShutdownCountdown then does nothing
    // either.
    return m_app.interfaceRoot != nullptr && m_app.interfaceRoot->shutdownRunning != 0;
}

void CGameAppHandlerHost::StartShutdownCountdown()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->OnServerShutdownNotice();
}

void CGameAppHandlerHost::SetServerDateTime(const WireDateTime& time)
{
    CDateTime serverTime;
    serverTime.Set(time.year, time.month, time.day, time.hour, time.minute, time.second);
    // The local tick count is read while the notice is being handled and handed over together with
    // the server's time, so the two belong to the same moment. Work put between them would pull
    // them apart.
    SetServerTime(serverTime, GetClockTicks());
}

void CGameAppHandlerHost::AddQuestionBox(const char* text, int kind, uint32_t param1, uint32_t param2, int seconds,
                                         uint32_t param3)
{
    // A null text or a missing box manager drops the question, and the caller is not told. The
    // last two arguments of AddBox are not open to callers of this method.
    if (g_pMessageBoxManager != nullptr && text != nullptr)
        g_pMessageBoxManager->AddBox(text, kind, param1, param2, seconds, param3, 0, "");
}

void CGameAppHandlerHost::CloseBazaar(int notifyVisited)
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->CloseBazaar(notifyVisited);
}

void CGameAppHandlerHost::RefreshVisitedBazaar()
{
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->RefreshVisitedBazaar();
}

bool CGameAppHandlerHost::VisitingBazaarOf(uint16_t clientIndex) const
{
    const CInterfaceRoot* root = m_app.interfaceRoot;
    // The window is tested along with the index, so a number still standing in visitedShopClient
    // does not count as a visit when no visited shop is open.
    return root != nullptr && root->visitedShop != nullptr && root->visitedShopClient == clientIndex;
}

int CGameAppHandlerHost::PrivateShopKind()
{
    const CInterfaceRoot* root = m_app.interfaceRoot;
    if (root == nullptr)
        return 0;
    // 1 stands for the own shop, 2 for a visited one, 0 for none. The own shop is tested first and
    // wins if both pointers are set.
    return root->ownShop != nullptr ? 1 : root->visitedShop != nullptr ? 2 : 0;
}

IHandlerHost::HeldItem CGameAppHandlerHost::PrivateShopListedItem(uint64_t uniqueNumber)
{
    HeldItem held;
    CPrivateShopWindow* shop = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->ShopWindow() : nullptr;
    CItemInstance* item = shop != nullptr ? shop->GetListedItem(uniqueNumber) : nullptr;
    // With no window or no such item the default HeldItem goes back, so callers should test its
    // held flag before using the other fields.
    if (item == nullptr)
        return held;
    held.held = true;
    held.kind = item->kind;
    held.itemNumber = item->itemNumber;
    held.count = item->count;
    // The record is whatever the item itself returns, while kind, number and count are taken over
    // as values of this moment and do not follow later changes.
    held.record = item->GetItemInfo();
    return held;
}

int32_t CGameAppHandlerHost::PrivateShopListedCount(uint64_t uniqueNumber)
{
    CPrivateShopWindow* shop = m_app.interfaceRoot != nullptr ? m_app.interfaceRoot->ShopWindow() : nullptr;
    // 0 is also the answer when no shop window is open, so it does not prove that the item is
    // missing from a shop.
    return shop != nullptr ? shop->GetListedCount(uniqueNumber) : 0;
}

// ---- The interface root's shop hooks and the shop windows' host ----

void CGameApp::BindPrivateShops()
{
    // The interface root must exist before this runs, since it is used without a test. The hooks
    // capture the application and read ship, scene and sockets at the time of each call, so they
    // follow replaced objects, but the application must outlive them.
    CInterfaceRoot& root = *interfaceRoot;
    root.bazaar.characterExists = [this](uint16_t index) { return ShopCharacter(*this, index) != nullptr ? 1 : 0; };
    // 0 is the answer for a character that is not in the scene, so the caller cannot tell it from
    // one whose bazaarKind is 0.
    root.bazaar.shopKindOf = [this](uint16_t index) {
        const COtherCharacter* character = ShopCharacter(*this, index);
        return character != nullptr ? character->bazaarKind : uint8_t(0);
    };
    root.bazaar.clearShopTitle = [this](uint16_t index) {
        if (COtherCharacter* character = ShopCharacter(*this, index))
            character->ClearBazaarTitle();
    };
    root.bazaar.ownShopSkillRunning = [this] { return RunningShopSkill(*this) != nullptr ? 1 : 0; };
    // Ending the running shop skill sends its cancel request, which closes the window.
    root.bazaar.cancelOwnShopSkill = [this] {
        // Goes through ChangeState, unlike the hook below, because the state change has to have
        // its side effects here.
        if (CSkillInstance* skill = RunningShopSkill(*this))
            skill->ChangeState(kSkillEnding);
    };
    // The server goes down: the skill ends with it, no cancel request goes out.
    root.bazaar.markShopSkillStopping = [this] {
        // The field is written directly, bypassing ChangeState and with it the cancel request.
        // Replacing this with ChangeState would make the two hooks the same.
        if (CSkillInstance* skill = RunningShopSkill(*this))
            skill->state = kSkillEnding;
    };

    // The host is filled in place in the root, where new shop windows get it from, so the binding
    // has to come before the first shop is opened.
    CPrivateShopWindow::Host& h = root.shopHost;
    h.canvas = [] { return MainHudCanvas(); };
    // The windows measure the screen by the canvas; these answer while there is none.
    h.screenWidth = [this] { return int(backBufferDesc.Width); };
    h.screenHeight = [this] { return int(backBufferDesc.Height); };
    h.itemInfo = [](uint32_t number) { return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(number) : nullptr; };
    // The store stays owned by the ship. The raw pointer is null without a ship and should be
    // fetched again rather than kept across a change of ship.
    h.itemStore = [this] { return ship != nullptr ? ship->itemStore.get() : nullptr; };
    h.spiHeld = [] {
        const CInventoryWindow* inventory = g_pMainInterface != nullptr ? g_pMainInterface->inventoryWindow.get() : nullptr;
        // The amount is the one the inventory window holds, so it reads 0 while that window does
        // not exist. The explicit int64_t keeps both branches of one type.
        return inventory != nullptr ? inventory->spiAmount : int64_t(0);
    };
    h.refreshInventory = [this] {
        if (ship != nullptr) {
            // The ship's inventory and parameters are brought up to date before the grid is
            // refreshed below. The grid has its own test and is refreshed even without a ship.
            ship->RefreshInventory();
            ship->RecalcParameter(5);
        }
        if (g_pMainInterface != nullptr && g_pMainInterface->inventoryWindow)
            g_pMainInterface->inventoryWindow->RefreshGrid();
    };
    h.addBox = [](const char* text, int kind) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->AddBox(text, kind, 0, 0, 0, 0, 0, "");
    };
    h.closeBox = [](int kind) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->CloseBox(kind);
    };
    h.addMessage = [this](const char* text, uint32_t colour, int lineKind) {
        if (messageSink != nullptr)
            messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
    };
    h.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
        // Without a field socket nothing is sent and the result is 0. The length is narrowed to
        // int for WriteMessage, so bodies must stay within that range.
        return fieldSocket != nullptr ? fieldSocket->WriteMessage(type, body, int(length)) : 0;
    };
    h.setInputReady = [this](int ready) {
        // The root's own hook may still be unbound, so it is tested at each call. As it is looked
        // up then and not copied here, it can also be bound after this method has run. The edit,
        // chat reset and mirror hooks below work the same way.
        if (interfaceRoot->setInputAllowed)
            interfaceRoot->setInputAllowed(ready);
    };
    h.chatInputMode = [this] { return chatMode; };
    // Sets the same flag that fieldEditing reads back, turning any non-zero value into TRUE.
    h.setFieldEdit = [this](int editing) { textInputActive = editing != 0 ? TRUE : FALSE; };
    h.fieldEditing = [this] { return textInputActive ? 1 : 0; };
    // The shop name types through the application's text edit, as the chat line does.
    h.editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return interfaceRoot->editMessage ? interfaceRoot->editMessage(message, wParam, lParam) : std::string();
    };
    h.setEditText = [this](const std::string& text) {
        if (interfaceRoot->setEditText)
            interfaceRoot->setEditText(text);
    };
    h.playSound = [this](int number) {
        // The sound is placed at the ship's position, so without a ship none is played.
        if (sound != nullptr && ship != nullptr)
            sound->PlaySound(number, ship->position[0], ship->position[1], ship->position[2], 0);
    };
    h.resetChatInput = [this] {
        if (interfaceRoot->resetChatInput)
            interfaceRoot->resetChatInput();
    };
    h.characterName = [this](uint16_t index, std::string* name) {
        const COtherCharacter* character = ShopCharacter(*this, index);
        // On false the caller's string is left as it was. A null name is allowed and makes the
        // call a plain test for the character.
        if (character == nullptr)
            return false;
        // The length is capped at the size of the array, so a name that fills it without a
        // terminating zero is still read within bounds.
        if (name != nullptr)
            *name = std::string(character->info.name, strnlen(character->info.name, sizeof character->info.name));
        return true;
    };
    // Takes over the hook as it stands now, so this line must come after
    // root.bazaar.clearShopTitle is assigned above. A later change of that one would not reach the
    // windows.
    h.clearShopTitle = root.bazaar.clearShopTitle;
    // The own shop's title hangs over the walking avatar while the shop is open; an empty
    // text takes it down.
    h.setAvatarTitle = [this](const char* text, uint32_t colour) {
        if (avatar == nullptr)
            return;
        // The old label goes before the text is looked at, so an empty text simply removes the
        // title and a new one never leaves the previous balloon behind.
        avatar->ReleaseLabel();
        if (text == nullptr || text[0] == '\0')
            return;
        avatar->label = new CTextBalloon(nullptr, text, colour, 11, 500, 32, 240, 1, 1);
        // The balloon is created outside the usual device set-up, so its device objects are made
        // here, Init before Restore, before it is drawn.
        avatar->label->InitDeviceObjects();
        avatar->label->RestoreDeviceObjects();
    };
    h.ownName = [this] {
        // Read with the same cap as the other characters' names, and empty while there is no ship.
        return ship != nullptr ? std::string(ship->character.name, strnlen(ship->character.name, sizeof ship->character.name))
                               : std::string();
    };
    h.timeStamp = [] {
        CDateTime now;
        now.SetNow(0);
        char text[32];
        // The text is copied into the returned string before the local buffer goes out of scope.
        return std::string(now.FormatTo(text, sizeof text, 1));
    };
    // The text goes in as an argument and not as the format, so a percent sign in a shop or item
    // name is printed as it is.
    h.trace = [](const char* text) { DbgOut("%s\r\n", text); };
    h.showTooltip = [](CItemInstance* item, int x, int y) {
        if (g_pMainInterface == nullptr)
            return;
        // The tooltip is hidden for a null item, and also when there is an item but no info window
        // to show it.
        if (item != nullptr && g_pMainInterface->itemInfoWindow)
            g_pMainInterface->itemInfoWindow->SetItem(item, x, y);
        else
            g_pMainInterface->HideItemTooltip();
    };
    // The pointer is tested as well as the kind, so with nothing being dragged the answer is 0
    // whatever dragKind still holds.
    h.dragKind = [] { return g_pMainInterface != nullptr && g_pMainInterface->dragItem != nullptr ? g_pMainInterface->dragKind : 0; };
    h.draggedItem = []() -> CItemInstance* {
        // This test must come before the cast below. The drag pointer carries no type, and a shop
        // entry of kind 6 read as an InventoryCell would give a meaningless item pointer.
        if (g_pMainInterface == nullptr || g_pMainInterface->dragKind != kInventoryDragKind)
            return nullptr;
        const auto* cell = static_cast<const InventoryCell*>(g_pMainInterface->dragItem);
        return cell != nullptr ? cell->item : nullptr;
    };
    h.setDragEntry = [](const char* icon, CItemInstance* item, int x, int y) {
        // SetDragItem takes the item before the icon, the reverse of this hook's own order.
        if (g_pMainInterface != nullptr)
            g_pMainInterface->SetDragItem(item, icon, x, y, kShopEntryDragKind);
    };
    h.endDrag = [] {
        // Clears pointer and kind together, after which dragKind answers 0 and draggedItem null.
        if (g_pMainInterface != nullptr)
            g_pMainInterface->SetDragItem(nullptr, nullptr, 0, 0, 0);
    };
    h.renderInventory = [] {
        if (g_pMainInterface != nullptr && g_pMainInterface->inventoryWindow)
            g_pMainInterface->inventoryWindow->RenderInCity();
    };
    h.drawIcon = [](const char* icon, int x, int y) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->DrawItemIcon(icon, x, y, 1.0f);
    };
    h.mirrorPoint = [this](int* x, int* y) {
        if (interfaceRoot->mirrorPoint)
            interfaceRoot->mirrorPoint(x, y);
    };
    h.cursorPoint = [this](int* x, int* y) {
        POINT point{0, 0};
        // With no main window, or when the cursor cannot be read, the result is false and the
        // caller's x and y stay as they were.
        if (mainWindow == nullptr || !GetCursorPos(&point))
            return false;
        // The cursor comes in screen coordinates and the windows need client ones. With the client
        // area starting at 100, 50 on the screen, a cursor at 340, 250 becomes 240, 200.
        ScreenToClient(mainWindow, &point);
        *x = point.x;
        *y = point.y;
        return true;
    };
    h.bringToFront = [this] { interfaceRoot->BringWindowToFront(kPrivateShopFront); };
    h.wantedItems = [](uint8_t kind) {
        std::vector<CPrivateShopWindow::Choice> choices;
        // Without the cache the list is empty, which looks to the window just like a kind with no
        // matching items.
        if (g_pInfoCache == nullptr)
            return choices;
        std::vector<const ItemInfo*> records;
        g_pInfoCache->CollectItemsOfKind(records, kind);
        for (const ItemInfo* record : records)
            if (record != nullptr && (record->shortAnswerValue200 & 0x2000) != 0)
                choices.push_back(CPrivateShopWindow::Choice{int32_t(record->itemNumber),
                                                             std::string(record->name, strnlen(record->name, sizeof record->name))});
        return choices;
    };
    // Must stay behind the last assignment, since it looks at the hooks as they are now. A hook
    // newly added to the host has to be bound above and added to this list too, or it goes
    // unchecked.
    CheckHooksBound(h.canvas, h.screenWidth, h.screenHeight, h.itemInfo, h.itemStore, h.spiHeld, h.refreshInventory,
                    h.addBox, h.closeBox, h.addMessage, h.writeFieldMessage, h.setInputReady, h.chatInputMode,
                    h.setFieldEdit, h.resetChatInput, h.fieldEditing, h.editMessage, h.setEditText, h.characterName,
                    h.clearShopTitle, h.ownName, h.setAvatarTitle, h.timeStamp, h.trace, h.showTooltip, h.dragKind,
                    h.draggedItem, h.setDragEntry, h.endDrag, h.renderInventory, h.drawIcon, h.mirrorPoint,
                    h.cursorPoint, h.bringToFront, h.playSound, h.wantedItems);
}
