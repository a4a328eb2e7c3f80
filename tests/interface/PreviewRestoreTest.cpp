// The shops' equipment preview: the main interface saves the worn items and the armour
// colour, and the root's next in-game tick puts them back, the armour with its colour.
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

TEST(PreviewRestore, CaptureSavesTheWornItemsAndTheArmourColour)
{
    const struct {
        uint32_t colour;
        uint32_t saved;
    } colours[] = {{0, 1}, {200, 1}, {7, 7}, {1234, 34}};
    for (const auto& row : colours) {
        CMainInterface hud;
        hud.host.equippedUnique = [](int position) { return position == 1 ? 0 : uint64_t(1000 + position); };
        hud.host.armourColour = [&] { return row.colour; };
        hud.CapturePreviewEquipment();
        EXPECT_EQ(1, hud.previewRestore);
        EXPECT_EQ(row.saved, hud.previewSavedColour) << row.colour;
        EXPECT_EQ(1000u, hud.previewSaved[0]);
        EXPECT_EQ(0u, hud.previewSaved[1]);
        EXPECT_EQ(1008u, hud.previewSaved[8]);
        hud.ClearPreviewItem(-1);
        for (uint64_t saved : hud.previewSaved)
            EXPECT_EQ(0u, saved);
    }
}

TEST(PreviewRestore, TheRootPutsTheArmourBackWithItsColour)
{
    const struct {
        uint32_t value;
        uint32_t colour;
    } rows[] = {{0, 1}, {300, 1}, {1257, 57}, {42, 42}};
    for (const auto& row : rows) {
        CInterfaceRoot root;
        root.gameState = [] { return 7; };
        int pending = 1;
        std::vector<std::pair<int, uint64_t>> reapplied;
        std::vector<uint64_t> asked;
        std::vector<uint32_t> set;
        root.previewRestorePending = [&] { return pending; };
        root.previewSavedUnique = [](int position) { return position == 2 || position == 5 ? uint64_t(50 + position) : 0; };
        root.reapplyEquipment = [&](int position, uint64_t unique) { reapplied.push_back({position, unique}); };
        root.itemColourValue = [&](uint64_t unique) {
            asked.push_back(unique);
            return row.value;
        };
        root.setArmourColour = [&](uint32_t colour) { set.push_back(colour); };
        root.clearPreview = [&] { pending = 0; };
        root.Tick();
        EXPECT_EQ(reapplied, (std::vector<std::pair<int, uint64_t>>{{2, 52}, {5, 55}}));
        EXPECT_EQ(asked, std::vector<uint64_t>{55}) << "only the armour's colour is looked up";
        EXPECT_EQ(set, std::vector<uint32_t>{row.colour}) << row.value;
        EXPECT_EQ(0, pending);
        root.Tick();
        EXPECT_EQ(2u, reapplied.size()) << "once";
    }
}
