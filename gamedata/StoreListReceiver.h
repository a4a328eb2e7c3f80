// The store list: the inventory (or the open warehouse's content) that the field server
// sends as T_FC_STORE_PUT_ITEM_HEADER, any number of T_FC_STORE_PUT_ITEM and
// T_FC_STORE_PUT_ITEM_DONE. The application's handlers pass the bodies here with their
// list-target byte. Portable: no Windows header.
#pragma once

#include "core/services/ParamFactorRules.h"

#include <cstddef>
#include <cstdint>

class CItemStore;

// What the list handlers reach besides the item store.
class CStoreListHost {
public:
    virtual ~CStoreListHost() = default;

    // The open warehouse window's add (the length it took), or 0 when none is open.
    virtual size_t AddWarehouseItem(const uint8_t* record) = 0;
    virtual bool WarehouseOpen() = 0;
    virtual void RefreshWarehouseList() = 0;
    // Ends the wait for the server's answer (input accepted again).
    virtual void EndServerWait() = 0;
    virtual void RefreshInventory() = 0;
    virtual void RecalcParameter(int kind) = 0;
    virtual bool HasMainInterface() = 0;
    virtual void RefreshInventoryGrid() = 0;
    virtual void RefreshSkillList() = 0;
    virtual void LoadQuickSlots() = 0;
    virtual CharacterStatParts OwnStats() = 0;
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind) = 0;
};

constexpr const char* kStoreItemSizeErrorText = "Receiving store Item Size(-) error";

// T_FC_STORE_PUT_ITEM_HEADER: the list target for the records that follow.
void OnStorePutItemHeader(uint8_t& listTarget, const uint8_t* body, size_t length);

// T_FC_STORE_PUT_ITEM: hands each record to the store (target 0) or the open warehouse.
// Each record needs its whole length (96, or 48 for a skill) within both the body's
// byte count and the bytes that arrived; a shorter rest shows the size error and ends
// the list. Returns the number of records handed on.
int OnStorePutItem(uint8_t listTarget, const uint8_t* body, size_t length, CItemStore* store,
                   CStoreListHost& host);

// T_FC_STORE_PUT_ITEM_DONE: ends the wait, refreshes what shows the list and warns
// about the craft's load.
void OnStorePutItemDone(uint8_t listTarget, const uint8_t* body, size_t length, CItemStore* store,
                        CStoreListHost& host);
