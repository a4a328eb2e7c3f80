// The frame benchmark's private-shop scenario (see FrameStepBench.cpp for how to run it): the
// owner window of a selling shop with 16 entries, showing its trade log of 200 lines, beside
// the inventory in its building layout, over the city base (top and bottom bands, building
// bar, city status bar, main interface); against the same city base without a building
// window on the same device in the same run.
#include "tests/core/FrameBenchInterface.h"
#include "tests/core/FrameBenchUi.h"

#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/MainInterface.h"
#include "interface/StatusBar.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemIconCache.h"
#include "windows/items/PrivateShopOwnerWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace framebench {
namespace {

constexpr int kHeldItems = 40;

// The shop's 16 rows, registered with the server, each a copy of a held item as the window
// keeps them; and its trade log filled to its 200 lines.
void FillShop(CPrivateShopOwnerWindow& shop, CItemStore& store) {
    for (int i = 0; i < CPrivateShopOwnerWindow::kMaxEntries; ++i) {
        CItemInstance* held = store.FindByUniqueNumber(5000 + uint64_t(i));
        if (held == nullptr)
            continue;
        PrivateShopEntry entry;
        entry.item = new CItemInstance(held->ToRecord());
        entry.count = held->count;
        entry.price = 1000 * (i + 1);
        entry.total = entry.count * entry.price;
        entry.registered = 1;
        shop.entries.push_back(entry);
    }
    std::snprintf(shop.shopName, sizeof shop.shopName, "Lyra's wares");
    shop.started = 1;
    shop.UpdateShopTotal();
    // The log tab chosen, as its click leaves the window: twelve rows seen.
    shop.view = 1;
    shop.visibleRows = CPrivateShopOwnerWindow::kLogRows;
    char line[128];
    for (int i = 0; i < CPrivateShopOwnerWindow::kLogLines; ++i) {
        std::snprintf(line, sizeof line, "[12:%02d:%02d] Pilot%02d bought Sample Item %d x 1 for %d SPI", i / 60 % 60,
                      i % 60, i % 40, i % 16, 1000 * (i % 16 + 1));
        shop.AddLogLine(line, i % 2 ? 0xFFFFFFu : 0x6DFF33u);
    }
}

}  // namespace

int RunOwnerShop(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;

    // Items of every kind in the store, the ones a shop may list among them.
    BenchItems items;
    items.Fill(kHeldItems, 0x2000, BenchIconPictures());
    CItemStore& store = items.store;

    // The city base twice: once against the owner window, once against the inventory alone.
    Measure city, cityBesideInventory, inventoryOnly, shopFrame;
    size_t entries = 0, logLines = 0;
    {
        HudShell hud(ui);
        CMainInterface& main = hud.main;
        main.host.itemInfo = items.Lookup();
        BindBenchItemIcons(main);
        if (!hud.Start(folder, [](const CMainInterface& m) { return m.inventoryWindow != nullptr; })) return 1;
        CInventoryWindow& inventoryWindow = *main.inventoryWindow;
        items.BindInventory(inventoryWindow);
        inventoryWindow.RefreshGrid();

        // The city base: its building bar of six buildings, no building entered.
        CCityFrame cityFrame;
        cityFrame.canvas = main.canvas.get();
        cityFrame.host.gameState = [] { return 9; };
        cityFrame.host.buildingInfo = [](uint32_t) -> const BuildingNpcInfo* { return nullptr; };
        for (uint8_t kind : {0, 1, 2, 3, 4, 5})
            cityFrame.AddBuilding(1080u + kind, kind);

        CPrivateShopWindow::Host shopHost;
        shopHost.canvas = [&main] { return main.canvas.get(); };
        shopHost.itemInfo = items.Lookup();
        shopHost.itemStore = [&] { return &store; };
        shopHost.endDrag = [] {};
        shopHost.renderInventory = [&inventoryWindow] { inventoryWindow.RenderInCity(); };
        shopHost.drawIcon = [&main](const char* icon, int x, int y) { main.DrawItemIcon(icon, x, y, 1.0f); };
        CPrivateShopOwnerWindow shop(shopHost, CPrivateShopWindow::kSellingShop);
        shop.InitDeviceObjects();
        shop.RestoreDeviceObjects();
        FillShop(shop, store);
        entries = shop.entries.size();
        logLines = shop.tradeLog.size();

        // 0 the city base alone, 1 with the inventory in its building layout only (what the
        // shop window draws beside itself), 2 with the whole owner window.
        auto frame = [&](int layer) {
            hud.Step();
            DrawFrame(device, [&] {
                cityFrame.RenderBackground();
                cityFrame.RenderBottomBand();
                hud.bar->RenderCity();
                cityFrame.Render();
                main.Render();
                if (layer == 1)
                    inventoryWindow.RenderInCity();
                else if (layer == 2)
                    shop.Render();
            });
        };
        // Each layer is measured against the city base in alternating blocks of frames, so
        // that a change in the machine's load weighs on both sides of a ratio alike.
        const auto nothingToSwitch = [](bool) {};
        RunAlternating(
            frames, [&](bool withShop) { frame(withShop ? 2 : 0); }, nothingToSwitch, &city, &shopFrame);
        RunAlternating(
            frames, [&](bool inventory) { frame(inventory ? 1 : 0); }, nothingToSwitch, &cityBesideInventory,
            &inventoryOnly);
        std::printf("owner window: %zu entries, log view %s with %zu lines (rows %d to %d shown), shop total %d\n",
                    entries, shop.view == 1 ? "shown" : "hidden", logLines, shop.firstRow,
                    shop.firstRow + shop.visibleRows - 1, shop.shopTotal);
        const auto* icons = static_cast<const CItemIconCache*>(main.itemIcons.get());
        std::printf("item icons: %zu in the cache, %d atlas page(s)\n", icons != nullptr ? icons->Count() : size_t(0),
                    icons != nullptr ? icons->AtlasPages() : 0);
        shop.InvalidateDeviceObjects();
        shop.DeleteDeviceObjects();
    }
    PrintFloor(frames, floor);
    PrintMeasure("city base without a building window", city);
    PrintMeasure("city base with the inventory in its building layout alone", inventoryOnly);
    PrintMeasure("owner window (16 entries, log view of 200 lines) beside the inventory", shopFrame);
    PrintRatio("owner window/city base", shopFrame, city, " (bound 1.5)");
    PrintRatio("inventory alone/city base", inventoryOnly, cityBesideInventory, "");
    return 0;
}

}  // namespace framebench
