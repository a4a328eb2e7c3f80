// The own craft's cockpit effect slots natively: the table's scan order, duplicates and the
// full answer, clearing, and the inventory preview drawing each kept mesh at its attachment
// matrix.
#include "OwnCraftTestHost.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

int meshes[8];   // stand-ins for effect meshes: only their addresses are kept
void* Mesh(int i) { return &meshes[i]; }

class SlotHost : public RecordingCraftHost {
public:
    bool modelLoaded = true;
    std::vector<std::pair<void*, Mat4>> slotDraws;
    int state = 7;

    bool InventoryWindowShown() override { return true; }
    int GameState() override { return state; }
    bool DrawPreviewModel(int, const Mat4&) override { return modelLoaded; }
    void DrawEffectSlotMesh(void* mesh, const Mat4& world) override { slotDraws.emplace_back(mesh, world); }
};

}  // namespace

TEST(PlayerShipEffectSlots, AddKeepsEachPairOnceInTheFirstFreeSlotAndAnswersSixWhenFull)
{
    CPlayerShip ship;
    for (const CPlayerShip::EffectSlot& slot : ship.effectSlots) {
        EXPECT_EQ(slot.value, nullptr);
        EXPECT_EQ(slot.key, -1);
    }
    struct Step {
        int key;
        int mesh;   // -1: no mesh
        int expected;
    } steps[] = {
        {0, 0, 0},    // first free slot
        {1, 1, 1},
        {0, 0, 0},    // the same pair again: its slot, nothing stored
        {1, 0, 2},    // the same mesh at another point is another pair
        {0, 1, 3},
        {2, 2, 4},
        {3, 3, 5},    // the sixth pair fills the table
        {3, 4, 6},    // full: nothing stored
        {3, 3, 5},    // a kept pair is still found when full
        {2, -1, 6},   // no mesh: nothing to keep
    };
    for (const Step& s : steps)
        EXPECT_EQ(ship.AddEffectSlot(s.key, s.mesh < 0 ? nullptr : Mesh(s.mesh)), s.expected)
            << "key " << s.key << " mesh " << s.mesh;
    const std::pair<int, int> kept[6] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}, {3, 3}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ship.effectSlots[i].value, Mesh(kept[i].second)) << i;
        EXPECT_EQ(ship.effectSlots[i].key, kept[i].first) << i;
    }

    ship.ClearEffectSlots();
    for (const CPlayerShip::EffectSlot& slot : ship.effectSlots) {
        EXPECT_EQ(slot.value, nullptr);
        EXPECT_EQ(slot.key, -1);
    }
    EXPECT_EQ(ship.AddEffectSlot(3, Mesh(4)), 0) << "cleared: the first slot is free again";

    // Rebuilding a weapon mount frees the slots too.
    ship.RefreshWeaponMount(0, 1);
    EXPECT_EQ(ship.effectSlots[0].value, nullptr);
}

TEST(PlayerShipEffectSlots, ThePreviewDrawsEachKeptMeshAtItsAttachmentMatrix)
{
    SlotHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.previewEnabled = 1;
    ship.craftModel = 12010100;
    for (int k = 0; k < 4; ++k)
        ship.attachSource[k] = MatTranslation(float(k + 1), 0.0f, 0.0f);
    ship.AddEffectSlot(2, Mesh(0));
    ship.AddEffectSlot(0, Mesh(1));
    ship.effectSlots[2] = {Mesh(2), 7};   // a key without an attachment point

    host.modelLoaded = false;
    ship.SetEngineEffects();
    EXPECT_TRUE(host.slotDraws.empty()) << "the model is not loaded: nothing of the preview";

    host.modelLoaded = true;
    ship.SetEngineEffects();
    ASSERT_EQ(host.slotDraws.size(), 2u);
    EXPECT_EQ(host.slotDraws[0].first, Mesh(0));
    EXPECT_EQ(std::memcmp(&host.slotDraws[0].second, &ship.previewAttachMatrices[2], sizeof(Mat4)), 0);
    EXPECT_EQ(host.slotDraws[1].first, Mesh(1));
    EXPECT_EQ(std::memcmp(&host.slotDraws[1].second, &ship.previewAttachMatrices[0], sizeof(Mat4)), 0);
    // The matrices are the preview's: the model's point moved by the preview's world.
    const Mat4 expected = MatMultiply(ship.attachSource[2], ship.previewWorld);
    EXPECT_EQ(std::memcmp(&host.slotDraws[0].second, &expected, sizeof(Mat4)), 0);

    // Without the window's preview nothing is drawn.
    host.slotDraws.clear();
    ship.previewEnabled = 0;
    ship.SetEngineEffects();
    EXPECT_TRUE(host.slotDraws.empty());
    ship.host = nullptr;
}

TEST(PlayerShipEffectSlots, TheCraftOwnsASkillEffectListAndNoCockpitOverlayAtFirst)
{
    CPlayerShip ship;
    ASSERT_NE(ship.skillEffects, nullptr);
    EXPECT_EQ(ship.skillEffects->owner, &ship) << "the craft's skill list is its own, as every unit's";
    EXPECT_TRUE(ship.skillEffects->entries.empty());
    EXPECT_EQ(ship.cockpitOverlay, 0);
    const Mat4 identity = MatIdentity();
    EXPECT_EQ(std::memcmp(&ship.cockpitMatrix, &identity, sizeof(Mat4)), 0);

    // The craft's tick ticks the list: a skill whose effects have played out leaves it.
    RecordingCraftHost host;
    ship.host = &host;
    ship.skillEffects->entries.push_back({7010120, new CBodyConditionEffectSet});
    ship.Tick(0.05f);
    EXPECT_TRUE(ship.skillEffects->entries.empty());
    // Also while the craft is not placed (state -1), when nothing else of the step runs.
    ship.SetState(-1);
    ship.skillEffects->entries.push_back({7010130, new CBodyConditionEffectSet});
    ship.Tick(0.05f);
    EXPECT_TRUE(ship.skillEffects->entries.empty()) << "the skill effects tick in state -1";
    ship.host = nullptr;
}
