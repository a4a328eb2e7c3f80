// Another character's mounted equipment in the running application against the stand-in
// under Wine: the weapon its render information names is mounted on it as effect objects
// of the application's effect list, and their barrels are drawn on the character, moving
// with it, until the stand-in tells that its weapon is gone. Captures are saved as BMPs
// beside the test log.
#include "tests/units/HeldUnitsClient.h"
#include "tests/core/BackBufferCapture.h"

#include "core/app/GameApp.h"
#include "tools/databuilder/Painter.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>


namespace {

using namespace units_client;

// A small cyan pilot craft, so the barrels stand out of it, and the magenta monster.
bool WriteSmallPilotBoxes(const std::string& folderWindows)
{
    return WriteBoxModel(folderWindows, kPilotModel, 0xFF00FFFF, 1.0f) &&
           WriteBoxModel(folderWindows, kMonsterModel, 0xFFFF00FF, 9.0f);
}

// The barrels' glow: near white, the three channels alike.
bool IsBarrel(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 190 && g >= 190 && b >= 190 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}

int BarrelPixelsNear(const std::vector<uint32_t>& p, int cx, int cy, int half)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += IsBarrel(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

}  // namespace

// The pilot carries primary weapon 7000010: its two primary mounts are the barrels (boxes that
// glow near white). The pilot's own body is a small box here, so the barrels stand out
// of it: near the pilot there are barrel pixels while the mounts are on and none once
// the weapon is gone, and none near the monster. The name tags (white too) are left out of
// the frames, and each frame is judged where the units stand in it (the camera moves).
TEST(UnitMountsClient, AnotherCharactersWeaponBarrelsAreDrawnOnIt)
{
    const std::string units = Unix("units-mounts.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-25,0,90,0,20,\n"
                            "monster,10001,2000100,,,,,,,,,35,0,130,0,20,\n";
    // Once the test says so, the stand-in takes the own craft's Vulcan (unique 1000000001,
    // worn at position 2) into the grid, as its answer to the inventory's move would, and
    // later tells that the pilot's weapon is gone (position 2 without an item).
    const std::string ownWeaponOff = "send,own-unarmed,0x3909,u32:1000000001,u32:0,u32:130,u8:0,u8:0,u16:0,u32:0,u32:0,"
                                     "u32:0,u32:0\n";
    const std::string script = "field wait-file pilot-unarmed\n"
                               "field send T_FC_ITEM_UPDATE_ITEM_POS 3c00 0200 00000000 00000000\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-mounts", units, &why, WriteSmallPilotBoxes, script,
                             {{"YVEX_STANDIN_ITEMS", client.WritePlayFile("units-mounts-items.csv", ownWeaponOff)}}))
        << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->modelNumber == kPilotModel &&
                                              client.Pilot()->Mount(kMountPrimary) != nullptr &&
                                              client.Monster() != nullptr && client.Monster()->record != nullptr; },
                                 20000))
        << "pilot " << (client.Pilot() != nullptr) << ", monster " << (client.Monster() != nullptr);
    for (int i = 0; i < 20; ++i)
        client.Step();
    COtherCharacter* pilot = client.Pilot();
    ASSERT_NE(pilot, nullptr);
    CEffectObject* barrel = pilot->Mount(kMountPrimary);
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->effectNumber, 7100010);
    EXPECT_EQ(barrel->parent, pilot);
    ASSERT_NE(pilot->Mount(kMountPrimary, 1), nullptr);
    EXPECT_EQ(pilot->Mount(kMountPrimary, 1)->effectNumber, 7100011);

    // The own craft wears the same barrels; as it drifts they can come into view anywhere,
    // also beside the monster, so its weapon goes into the grid first.
    ASSERT_NE(g_pPlayerShip, nullptr);
    client.GoOn("own-unarmed");
    ASSERT_TRUE(client.StepUntil([] { return g_pPlayerShip->Mount(kMountPrimary) == nullptr; }, 10000)) << client.Log();
    CNodeBase* const pilotTag = pilot->nameTag;
    CNodeBase* const monsterTag = client.Monster()->nameTag;
    pilot->nameTag = nullptr;
    client.Monster()->nameTag = nullptr;
    // The barrels near the pilot and near the monster in the frame drawn now.
    auto frame = [&](const char* name, int* atPilot, int* atMonster) {
        client.Step();
        int px = 0, py = 0, mx = 0, my = 0;
        ASSERT_TRUE(client.Project(pilot->position, &px, &py));
        ASSERT_TRUE(client.Project(client.Monster()->position, &mx, &my));
        const std::vector<uint32_t> pixels = client.Capture(name);
        *atPilot = BarrelPixelsNear(pixels, px, py, 40);
        *atMonster = BarrelPixelsNear(pixels, mx, my, 40);
    };
    int mountedPilot = 0, mountedMonster = 0, barePilot = 0, bareMonster = 0;
    frame("units-mounts-on", &mountedPilot, &mountedMonster);
    client.GoOn("pilot-unarmed");
    ASSERT_TRUE(client.StepUntil([&] { return pilot->Mount(kMountPrimary) == nullptr; }, 10000)) << client.Log();
    frame("units-mounts-off", &barePilot, &bareMonster);
    pilot->nameTag = pilotTag;
    client.Monster()->nameTag = monsterTag;

    EXPECT_GT(mountedPilot, 10) << "the barrels on the pilot";
    EXPECT_LT(barePilot, 3) << "no barrels once the mounts are gone";
    EXPECT_LT(mountedMonster, 3);
    EXPECT_LT(bareMonster, 3);
}
