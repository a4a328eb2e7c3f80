#include "windows/items/PrivateShopOwnerWindow.h"

CPrivateShopOwnerWindow::CPrivateShopOwnerWindow(CInterfaceRoot* root, CGameData* archive, int kind)
    : CTracedWindow("CPrivateShopOwnerWindow", nullptr), root(root), kind(kind)
{
    SetArchive(archive);
}

CPrivateShopOwnerWindow::~CPrivateShopOwnerWindow() = default;

void CPrivateShopOwnerWindow::TakeItemList(const void*, size_t)
{
    ++itemLists;
}
