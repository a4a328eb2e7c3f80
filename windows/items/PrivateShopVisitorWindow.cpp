#include "windows/items/PrivateShopVisitorWindow.h"

CPrivateShopVisitorWindow::CPrivateShopVisitorWindow(CInterfaceRoot* root, CGameData* archive,
                                                     int visitedKind, uint16_t clientIndex)
    : CTracedWindow("CPrivateShopVisitorWindow", nullptr), root(root), visitedKind(visitedKind),
      clientIndex(clientIndex)
{
    SetArchive(archive);
}

CPrivateShopVisitorWindow::~CPrivateShopVisitorWindow() = default;

void CPrivateShopVisitorWindow::TakeItemList(const void*, size_t)
{
    ++itemLists;
}

void CPrivateShopVisitorWindow::Confirm(int confirmed)
{
    if (confirmed == 1)
        ++confirmations;
}
