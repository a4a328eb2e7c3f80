// The main interface's item services: the item tooltip that every item window shows
// through ShowItemTooltip, child 11 (the item icon cache) and the drag picture.
#include "interface/MainInterface.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"

namespace {

bool IsSkillKind(uint8_t kind)
{
    return kind >= 50 && kind <= 53;
}

} // namespace

// The tooltip draws with the HUD's canvas and reads the own character and craft through
// this interface's hooks; the icon cache is a Direct3D node the application makes.
void CMainInterface::MakeItemTooltipChildren()
{
    CItemInfoWindow& window = *itemInfoWindow;
    window.canvas = canvas.get();
    window.textureFolder = textureFolder;
    // Passed on as they are: the client checks them where it binds them.
    window.host.ownCharacter = tooltipHost.ownCharacter;
    window.host.craftParamFactor = tooltipHost.craftParamFactor;
    window.InitDeviceObjects();
    if (tooltipHost.makeItemIcons) {
        itemIcons.reset(tooltipHost.makeItemIcons());
        if (itemIcons)
            itemIcons->InitDeviceObjects();
    }
}

void CMainInterface::ShowItemTooltip(uint32_t uniqueLow, uint32_t uniqueHigh, uint32_t itemNumber, int x, int y,
                                     int count)
{
    if (!itemInfoWindow)
        return;
    CItemInfoWindow& window = *itemInfoWindow;
    const ItemInfo* record = itemNumber != 0 && host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
    if (record == nullptr) {
        window.SetItemInfo(nullptr, x, y, 0, 0);
        return;
    }
    const uint64_t unique = uint64_t(uniqueHigh) << 32 | uniqueLow;
    if (unique != 0 && !IsSkillKind(record->kind)) {
        CItemInstance* item = g_pItemStore != nullptr ? g_pItemStore->FindByUniqueNumber(unique) : nullptr;
        if (item != nullptr)
            window.SetItem(item, x, y);
        return;
    }
    window.SetItemInfo(record, x, y, unique == 0 ? 1 : 0, count);
}

void CMainInterface::DrawItemIcon(const char* iconName, int x, int y, float scale)
{
    if (itemIcons && iconName != nullptr && tooltipHost.drawItemIcon)
        tooltipHost.drawItemIcon(itemIcons.get(), iconName, x, y, scale);
}

void CMainInterface::SetDragPicture(const char* iconName, int offsetX, int offsetY)
{
    dragPicture = iconName != nullptr ? iconName : "";
    dragPictureOffsetX = offsetX;
    dragPictureOffsetY = offsetY;
}

void CMainInterface::RenderDragPicture()
{
    if (dragPicture.empty() || !tooltipHost.cursorPoint)
        return;
    int x = 0, y = 0;
    tooltipHost.cursorPoint(&x, &y);
    DrawItemIcon(dragPicture.c_str(), x - dragPictureOffsetX, y - dragPictureOffsetY, 1.0f);
}
