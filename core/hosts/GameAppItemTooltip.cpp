// The item tooltip, the item icons and the drag picture of the main interface as the
// client binds them: the own character and craft, the Direct3D item icon cache (child 11)
// and the large item pictures.
#include "core/app/GameApp.h"
#include "interface/MainInterface.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "windows/items/ItemIconCache.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/ItemPictureImage.h"

#include <utility>

void CGameApp::BindItemTooltip()
{
    g_itemPictureFactory = CItemPictureImage::Make;
    auto earlier = std::move(g_bindMainInterface);
    g_bindMainInterface = [this, earlier](CMainInterface* hud) {
        if (earlier)
            earlier(hud);
        hud->tooltipHost.ownCharacter = [this](TooltipCharacter& own) {
            if (ship == nullptr)
                return false;
            const CharacterRecord& c = ship->character;
            own.race = c.race;
            own.unitKind = c.unitKind;
            for (int i = 0; i < 6; ++i)
                own.stats[i] = int16_t(c.totalStats.values[i]);
            own.level = c.level;
            own.skillPoints = c.spMax;
            own.value170 = c.itemInfoWord;
            return true;
        };
        hud->tooltipHost.craftParamFactor = [this]() -> const ParamFactor* {
            return ship != nullptr ? &ship->paramFactor : nullptr;
        };
        hud->tooltipHost.makeItemIcons = []() -> CNodeBase* { return new CItemIconCache; };
        // Through the HUD's canvas: a window drawing its icons inside a canvas batch draws
        // them all from the icon atlas in its sprite pass.
        hud->tooltipHost.drawItemIcon = [hud](CNodeBase* icons, const char* name, int x, int y, float scale) {
            static_cast<CItemIconCache*>(icons)->Draw(hud->canvas.get(), name, x, y, scale);
        };
        hud->tooltipHost.cursorPoint = [](int* x, int* y) {
            const POINT point = UiCursorPoint();
            *x = point.x;
            *y = point.y;
        };
        // The item information window takes the own character and craft hooks from here.
        const auto& t = hud->tooltipHost;
        CheckHooksBound(t.ownCharacter, t.craftParamFactor, t.makeItemIcons, t.drawItemIcon, t.cursorPoint);
    };
}
