#pragma once
// The private-shop window of a visitor: the offers of another character's selling shop
// (the visitor buys) or buying shop (the visitor sells). The root creates it with the
// first item list and empties it for a new one; the visitor picks an offer, types a
// quantity, asks (box 94 or 95) and the confirmed answer sends the trade. Portable.
#include "windows/items/PrivateShopWindow.h"
#include "windows/items/TextFitCache.h"

#include <vector>

class CPrivateShopVisitorWindow : public CPrivateShopWindow
{
public:
    static constexpr size_t kSellRecordSize = 40;
    static constexpr size_t kBuyRecordSize = 16;
    // One text slot per line of a shown row (name, count, price, quantity): rows sharing a
    // slot would render their lines again at every frame. The trade total's slot follows.
    static constexpr int kRowTextSlots = 7900;
    static constexpr int kTotalTextSlot = kRowTextSlots + 4 * kRows;

    CPrivateShopVisitorWindow(const Host& host, int kind, uint16_t ownerClientIndex);
    ~CPrivateShopVisitorWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void ConfirmTrade(int confirmed) override;
    void AddSellOffer(const uint8_t* record) override;
    void AddOfferEnchant(uint64_t uniqueNumber, uint32_t enchantItem) override;
    void OnSellBuyItemOk(const uint8_t* body, size_t length) override;
    void OnBuySellItemOk(const uint8_t* body, size_t length) override;
    void AddBuyOffer(const uint8_t* record) override;
    void ClearOffers() override;

    // The display name of an offer, with rare names and colour escapes.
    void FormatOfferName(PrivateShopOffer& offer);
    // The number typed into the selected offer's quantity.
    void TypeQuantity(uint8_t ch);
    int FindByUnique(uint64_t uniqueNumber) const;
    int FindByWanted(uint32_t wantedNumber) const;

    int32_t exitState = kNormal;
    int32_t tradeTotal = 0;
    int32_t editFocus = 0;          // 2: the selected offer's quantity
    std::vector<PrivateShopOffer> offers;

    // What the open question (box 94 or 95) asked about: the answer acts on this, not
    // on whatever is selected when it comes.
    struct PendingTrade
    {
        int32_t open = 0;
        uint64_t uniqueNumber = 0;
        uint32_t itemNumber = 0;
        uint32_t wantedNumber = 0;
        int32_t quantity = 0;
    } pending;

private:
    void RemoveOffer(int index);
    void SoldOut();
    int32_t HeldCount(uint32_t itemNumber) const;
    CItemInstance* HeldItem(uint32_t itemNumber) const;
    int OnMove(int x, int y);
    int OnPress(int x, int y);
    int OnRelease(int x, int y);
    int OnKindPress(int x, int y);
    int OnKindRelease(int x, int y);
    void RenderRow(int index, int r);

    // Widths of the rows' texts, measured when they change.
    CTextFitCache textFit_;
};
