#pragma once
// The private-shop window of the shop's owner (opened by the owner's private-shop skill).
// So far it keeps what the interface root reads of it and takes part in every pass,
// drawing nothing; the goods and their prices come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstddef>
#include <cstdint>

class CGameData;
class CInterfaceRoot;

class CPrivateShopOwnerWindow : public CTracedWindow
{
public:
    CPrivateShopOwnerWindow(CInterfaceRoot* root, CGameData* archive, int kind);
    ~CPrivateShopOwnerWindow() override;

    // A newly arrived item list of the shop.
    virtual void TakeItemList(const void* body, size_t length);

    CInterfaceRoot* root;
    int kind;
    int closeRequest = 0;     // set by the window; the root closes the shop on its next tick
    int inventoryShown = 1;   // the inventory takes part in the shop's input
    int itemLists = 0;        // item lists taken so far
};
