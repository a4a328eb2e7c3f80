#pragma once
// The trade window: the left panel of type 2, with the inventory below it. It runs one
// direct trade with another character: the request and its answer, the two lists of
// offered items and SPI, the confirmation by both sides and the cancellation. Items come
// from the inventory by drag and drop, SPI through the SPI field's count box; every change
// is a request whose confirmation the trade handlers apply here.
//
// `tradeInProgress` is the client's one trade flag: the box manager, the interface root
// and the main interface read it. The window draws through the main interface's canvas
// and reaches everything else through its host hooks, so the logic runs natively.
// Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;
class CItemInstance;
class CItemStore;

class CTradeWindow : public CTracedWindow
{
public:
    static constexpr int kMaxOwnOffers = 11;
    static constexpr int kColumns = 6;
    static constexpr uint32_t kSpiItem = 7000022;
    static constexpr uint8_t kSpiKind = 18;
    enum ButtonState { kHover = 0, kPressed = 1, kNormal = 3 };
    // Canvas text slots: partner name, own name, partner SPI, own SPI, then one per offer
    // count (own offers first).
    static constexpr int kTextSlotBase = 7600;

    explicit CTradeWindow(CNodeBase* parent = nullptr);
    ~CTradeWindow() override;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- Requests and the answers of boxes 17-20 and 28 ----
    void SendRequest(const char* name);
    void OnTradeRequest(const char* name, uint32_t number);
    void SendAccept();
    void SendReject();
    void SetPartner(const char* name, uint32_t number);
    void SendCancel();
    void SendOk();
    void SendTransItem(int32_t count);
    // Box 0: the completion question, 1: the cancel question.
    void ConfirmTrade(int which);

    // ---- The handlers' operations ----
    void OnTradeDone();
    void OnTradeCancelled();
    // Takes over the instance (kept in a list or deleted); own = 1 for the player's side.
    void ApplyTradeItem(std::unique_ptr<CItemInstance> item, int own);
    void AddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber);
    CItemInstance* FindOwnItem(uint64_t uniqueNumber) const;
    // The partner number alone (a request refused for the reject list).
    void SetPartnerNumber(uint32_t number) { partnerNumber = number; }

    // A release beside the name box of kinds 11 and 17: the name of the character drawn
    // nearest to the point goes into the box's input with the text cursor; 1 when found.
    int PickPartnerFromScreen(std::string& input, int x, int y);

    static bool IsCountableKind(uint8_t kind);

    struct Host {
        CHook<CHudCanvas*()> canvas{"TradeWindow.canvas"};
        CHook<int()> panelTop{"TradeWindow.panelTop"};
        CHook<void(int* x, int* y)> mirrorPoint{"TradeWindow.mirrorPoint"};
        // A request on the field connection; false when it was not written.
        CHook<bool(uint16_t type, const void* body, size_t length)> send{"TradeWindow.send"};
        // A message box (second parameter the count maximum, sender for the close refusal).
        CHook<void(const char* text, int kind, uint32_t param2, const char* sender)> addBox{"TradeWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"TradeWindow.isBoxOpen"};
        CHook<void(int kind)> closeBox{"TradeWindow.closeBox"};
        CHook<void(int type)> bringToFront{"TradeWindow.bringToFront"};
        CHook<void()> showInterface{"TradeWindow.showInterface"};
        // The left panel of the main interface.
        CHook<int()> leftPanelType{"TradeWindow.leftPanelType"};
        CHook<void(int open, int type)> openLeftPanel{"TradeWindow.openLeftPanel"};
        // The inventory item carried by the drag of kind 1 (null: none).
        CHook<CItemInstance*()> draggedItem{"TradeWindow.draggedItem"};
        // The item information window for an offer (null hides it).
        CHook<void(CItemInstance* item, int x, int y)> showItem{"TradeWindow.showItem"};
        CHook<void(const char* icon, int x, int y)> drawIcon{"TradeWindow.drawIcon"};
        // The own character and its store.
        CHook<CItemStore*()> itemStore{"TradeWindow.itemStore"};
        CHook<uint32_t()> ownCharacterNumber{"TradeWindow.ownCharacterNumber"};
        CHook<std::string()> ownName{"TradeWindow.ownName"};
        CHook<int64_t()> spiAmount{"TradeWindow.spiAmount"};
        CHook<void(int64_t amount)> setSpiAmount{"TradeWindow.setSpiAmount"};
        CHook<uint64_t()> spiUnique{"TradeWindow.spiUnique"};
        // The own craft's inventory numbering and values, then the inventory grid.
        CHook<void()> refreshOwnCraft{"TradeWindow.refreshOwnCraft"};
        CHook<void()> refreshInventoryGrid{"TradeWindow.refreshInventoryGrid"};
        // The name of the scene's character drawn nearest the point, within 50 pixels.
        CHook<std::string(int x, int y)> characterNameAt{"TradeWindow.characterNameAt"};
    } host;

    // State (public for the main interface, the handlers and tests).
    int tradeInProgress = 0;
    char partnerName[20] = {};
    uint32_t partnerNumber = 0;
    // The own store item whose count box 28 asks (by unique number), 0 while SPI is asked.
    uint64_t pendingUnique = 0;
    std::vector<std::unique_ptr<CItemInstance>> ownOffers;
    std::vector<std::unique_ptr<CItemInstance>> partnerOffers;
    int32_t ownSpi = 0;
    int32_t partnerSpi = 0;
    int okState = kNormal;
    int cancelState = kNormal;

private:
    int Top() const;
    void Send(uint16_t type, const void* body, size_t length);
    void SendItem(uint64_t unique, uint32_t itemNumber, int32_t count);
    void ClearTrade();
    void HideItem();
    void DrawOffers(CHudCanvas& canvas, const std::vector<std::unique_ptr<CItemInstance>>& offers, int top,
                    int slotBase);
    int OfferAt(int x, int y, int areaTop) const;
    int OnMouseMove(int x, int y);
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    void DropItem(CItemInstance* item);
    void ApplyOwnItem(std::unique_ptr<CItemInstance> item);
    void ApplyPartnerItem(std::unique_ptr<CItemInstance> item);
};

// Called when the main interface has made its trade window, so that the application binds
// the hooks over the item store, the own character, the link and the scene.
extern std::function<void(CTradeWindow*)> g_bindTradeWindow;
