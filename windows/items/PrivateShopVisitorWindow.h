#pragma once
// The private-shop window of a visitor: the goods another character sells or buys.
// So far it keeps what the interface root and the message-box answers use of it and takes
// part in every pass, drawing nothing; the goods come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstddef>
#include <cstdint>

class CGameData;
class CInterfaceRoot;

class CPrivateShopVisitorWindow : public CTracedWindow
{
public:
    CPrivateShopVisitorWindow(CInterfaceRoot* root, CGameData* archive, int visitedKind,
                              uint16_t clientIndex);
    ~CPrivateShopVisitorWindow() override;

    // A newly arrived item list of the visited shop.
    virtual void TakeItemList(const void* body, size_t length);
    // The purchase (box 94) or sale (box 95) was confirmed with 1.
    virtual void Confirm(int confirmed);

    CInterfaceRoot* root;
    int visitedKind;
    uint16_t clientIndex;     // the shop owner's client index
    int closeRequest = 0;
    int inventoryShown = 1;
    int itemLists = 0;
    int confirmations = 0;
};
